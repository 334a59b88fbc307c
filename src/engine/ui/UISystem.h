#pragma once
// The UI's place in the frame. BeginFrame (right after the engine applied this frame's pointer
// events) turns the primary pointer into button presses and clicks; Render lays out every
// active canvas and submits its geometry to Overlay2D::Of(engine), canvases by sort order, each
// in hierarchy order. Add it before the renderer: the renderer draws (and drops) the overlay in
// its own Render, so batches submitted after it would never be seen. That mistake is logged.

#include "engine/core/Engine.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Button.h"

#include <vector>

namespace ww {

class UISystem final : public EngineSystem {
public:
    void BeginFrame(Engine& engine) override;
    void Render(Engine& engine) override;

    // This frame's UI geometry without submitting it. `seconds` advances the buttons' press
    // animation.
    [[nodiscard]] static std::vector<ScreenBatch> BuildBatches(Engine& engine, float seconds = 0.0f);

    // The button held down by the primary pointer, if any.
    [[nodiscard]] Button* PressedButton() const { return pressed_.Get(); }

private:
    void PointerDown(Engine& engine, glm::vec2 pixel);
    void PointerHeld(Engine& engine, glm::vec2 pixel);
    void PointerUp(Engine& engine, glm::vec2 pixel);

    Handle<Button> pressed_;
    std::int64_t framesDrawnAtBegin_ = -1;  // of Renderer::Current(), to notice a wrong system order
    bool warnedOrder_ = false;
};

}  // namespace ww
