#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending in log space keeps the result between the two ratios in a way that treats
    // doubling and halving alike.
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::ScaleFactor() const {
    const Screen& s = engine().screen();
    return ScaleFor({static_cast<float>(s.width), static_cast<float>(s.height)}, referenceResolution,
                    matchWidthOrHeight);
}

glm::vec2 Canvas::Size() const {
    const Screen& s = engine().screen();
    return glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / ScaleFactor();
}

void Canvas::Report(nlohmann::json& out) const {
    out["sortOrder"] = sortOrder;
}

}  // namespace ww
