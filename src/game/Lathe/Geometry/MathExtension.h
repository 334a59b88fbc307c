#pragma once
// Conversions between scene coordinates and the integer coordinates of the lathe profile.

#include "game/Lathe/Geometry/IntPoint.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ww {

class MathExtension {
public:
    // Integer steps per scene unit, everywhere in the lathe mode.
    static constexpr float CliperLibRatio = 4096.0f;

    // Each coordinate times 4096 in single precision, truncated toward zero (0.1 -> 409).
    [[nodiscard]] static IntPoint ToVector2i(glm::vec2 p);
    // As above; z is ignored.
    [[nodiscard]] static IntPoint ToVector2i(const glm::vec3& p);
    // Each 64-bit coordinate converted to single precision, then divided by 4096.
    [[nodiscard]] static glm::vec2 ToVector2(IntPoint p);
    [[nodiscard]] static glm::vec3 ToVector3(IntPoint p);
    // The unit vector a quarter turn counter-clockwise from v; (0, 0) for |v| <= 0.00001.
    [[nodiscard]] static glm::vec2 CrossWithNormalization(glm::vec2 v);
};

}  // namespace ww
