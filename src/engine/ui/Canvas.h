#pragma once
// The root of a screen-space UI tree. Its rectangle is the whole screen, measured in reference
// pixels: the screen is scaled from the reference resolution by a blend of the width and height
// ratios, so a layout made for 1080 x 1920 keeps its proportions on every phone.
// Canvases draw in increasing sort order (ties: scene order); a canvas is shown and hidden by
// activating its scene object. A Canvas below another canvas's object is part of that canvas.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace ww {

class Canvas : public Component {
public:
    int sortOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // 0: scale by the width ratio, 1: by the height ratio, between: a logarithmic blend.
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per reference pixel for the engine's current screen.
    [[nodiscard]] float ScaleFactor() const;
    // The canvas rectangle in reference pixels.
    [[nodiscard]] glm::vec2 Size() const;

    // Scale for a screen of width x height pixels (exposed for layout maths and tests).
    [[nodiscard]] static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);

    std::string TypeName() const override { return "Canvas"; }
    void Report(nlohmann::json& out) const override;
};

}  // namespace ww
