#pragma once
// The third step: every tap stamps the selected decal, untinted. A copy of the colour paint is
// kept so that a reset takes the stamps off again.

#include "engine/core/Object.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PlayState.h"

#include <memory>

namespace ww {

class PaintingController;
class RenderTexture;
class SceneObject;
class Texture;

class DecalPaintingState : public PlayState {
public:
    DecalPaintingState(PlaySystem& owner, PaintingController* target, Painter* painter, SceneObject* targetTransform);
    ~DecalPaintingState() override;

    void Enter() override;
    void Exit() override;
    void Update() override;
    void Reset() override;
    [[nodiscard]] std::string_view Name() const override { return "DecalPainting"; }

    void ChangeDecalTexture(std::shared_ptr<Texture> texture);
    [[nodiscard]] Painter* GetPainter() const { return painter.Get(); }

private:
    void ReleaseColorTexture();

    Handle<PaintingController> target;
    Handle<Painter> painter;
    Handle<SceneObject> targetTransform;
    std::shared_ptr<RenderTexture> colorTexture;  // owned: the paint as colour painting left it
};

}  // namespace ww
