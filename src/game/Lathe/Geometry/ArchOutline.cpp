/*
 * Samples a half circle in whole-degree steps, then closes it with two base corners.
 */
#include "game/Lathe/Geometry/ArchOutline.h"

#include <cmath>

namespace ww {

void BuildArchOutline(glm::vec2 offset, int segment, float width, float height, std::vector<glm::vec2>& out) {
    const int steps = segment > 0 ? segment : 0;
    // Integer division drops the remainder: 7 segments give 25-degree steps, so the arc ends at
    // 175 degrees.
    const int stepDegrees = steps > 0 ? 180 / steps : 0;
    const float R = width * 0.5f;
    out.clear();
    for (int i = 0; i <= steps; ++i) {
        const float a = static_cast<float>(stepDegrees * i) * 0.017453292f;
        out.emplace_back(offset.x + R * std::cos(a), offset.y + (height + R * std::sin(a)));
    }
    out.emplace_back(-R, 0.0f);
    out.emplace_back(R, 0.0f);
}

}  // namespace ww
