#pragma once
// Conversions between scene coordinates and the integer coordinates of the lathe profile.

#include "game/Lathe/Geometry/IntPoint.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace ww {

class MathExtension {
public:
    // Integer steps per scene unit, everywhere in the lathe mode.
    static constexpr float CliperLibRatio = 4096.0f;
    // The largest integer coordinate a conversion gives (2^30 - 1 steps, about 262,000 scene
    // units). Every product and difference of two coordinates then fits 64 bits, and the
    // clipping library keeps to its fast integer range.
    static constexpr std::int64_t MaxCoordinate = (std::int64_t{1} << 30) - 1;

    // Each coordinate times 4096 in single precision, truncated toward zero (0.1 -> 409).
    // Coordinates beyond MaxCoordinate are clamped to it and NaN becomes 0, so no conversion is
    // ever undefined; callers that must not act on such input check IsUsable first.
    [[nodiscard]] static IntPoint ToVector2i(glm::vec2 p);
    // As above; z is ignored.
    [[nodiscard]] static IntPoint ToVector2i(const glm::vec3& p);
    // Each 64-bit coordinate converted to single precision, then divided by 4096.
    [[nodiscard]] static glm::vec2 ToVector2(IntPoint p);
    [[nodiscard]] static glm::vec3 ToVector3(IntPoint p);
    // Finite and within the range a conversion keeps exactly (|x|, |y| * 4096 <= MaxCoordinate).
    [[nodiscard]] static bool IsUsable(glm::vec2 p);
    // The unit vector a quarter turn counter-clockwise from v; (0, 0) for |v| <= 0.00001.
    [[nodiscard]] static glm::vec2 CrossWithNormalization(glm::vec2 v);
};

}  // namespace ww
