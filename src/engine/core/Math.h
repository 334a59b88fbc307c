#pragma once
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

namespace ww {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length

    [[nodiscard]] glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Amounts the game counts in ints (gold, prices, money) stay ints on disk and on screen: a sum
// past the int limits stops at the limit instead of wrapping around to the other sign.
[[nodiscard]] inline int SaturatedInt(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

}  // namespace ww
