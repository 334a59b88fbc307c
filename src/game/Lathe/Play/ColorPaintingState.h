#pragma once
// The second step: the piece moves from the lathe to the painting place, then the player paints
// it with the colour of the selected button for as long as the finger is down.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PlayState.h"

#include <glm/vec4.hpp>

namespace ww {

class PaintingController;
class SceneObject;

class ColorPaintingState : public PlayState {
public:
    static constexpr const char* kTransition = "TurningToPainting";

    ColorPaintingState(PlaySystem& owner, PaintingController* target, Painter* painter, SceneObject* targetTransform);
    ~ColorPaintingState() override;

    void Enter() override;
    void Exit() override;
    void Update() override;
    void Reset() override;
    [[nodiscard]] std::string_view Name() const override { return "ColorPainting"; }
    // Busy until the transition has ended and painting has begun.
    [[nodiscard]] bool AcceptsSteps() const override { return entered_; }

    void ChangePainterColor(const glm::vec4& color);
    [[nodiscard]] Painter* GetPainter() const { return painter.Get(); }

private:
    Routine Transition();

    Handle<PaintingController> target;
    Handle<Painter> painter;
    Handle<SceneObject> targetTransform;
    RoutineId routine_ = 0;
    bool entered_ = false;  // touches paint only from here on
};

}  // namespace ww
