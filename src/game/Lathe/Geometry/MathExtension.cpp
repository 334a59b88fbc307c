#include "game/Lathe/Geometry/MathExtension.h"

#include <cmath>

namespace ww {

IntPoint MathExtension::ToVector2i(glm::vec2 p) {
    // The conversion of a float to an integer truncates toward zero, which is the rule here.
    const float x = p.x * CliperLibRatio;
    const float y = p.y * CliperLibRatio;
    return IntPoint{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)};
}

IntPoint MathExtension::ToVector2i(const glm::vec3& p) {
    return ToVector2i(glm::vec2(p.x, p.y));
}

glm::vec2 MathExtension::ToVector2(IntPoint p) {
    return {static_cast<float>(p.X) / CliperLibRatio, static_cast<float>(p.Y) / CliperLibRatio};
}

glm::vec3 MathExtension::ToVector3(IntPoint p) {
    const glm::vec2 v = ToVector2(p);
    return {v.x, v.y, 0.0f};
}

glm::vec2 MathExtension::CrossWithNormalization(glm::vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.00001f) return {-v.y / length, v.x / length};
    return {0.0f, 0.0f};
}

}  // namespace ww
