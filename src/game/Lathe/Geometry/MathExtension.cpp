#include "game/Lathe/Geometry/MathExtension.h"

#include <cmath>

namespace ww {

namespace {
constexpr float kMaxScaled = static_cast<float>(MathExtension::MaxCoordinate);  // rounds to 2^30

std::int64_t ToStep(float scaled) {
    // A float-to-integer conversion out of range (NaN included) is undefined; clamp first.
    // The conversion itself truncates toward zero, which is the rule here.
    if (!(scaled == scaled)) return 0;
    if (scaled >= kMaxScaled) return MathExtension::MaxCoordinate;
    if (scaled <= -kMaxScaled) return -MathExtension::MaxCoordinate;
    return static_cast<std::int64_t>(scaled);
}
}  // namespace

IntPoint MathExtension::ToVector2i(glm::vec2 p) {
    return IntPoint{ToStep(p.x * CliperLibRatio), ToStep(p.y * CliperLibRatio)};
}

bool MathExtension::IsUsable(glm::vec2 p) {
    const auto inRange = [](float v) { return std::isfinite(v) && std::fabs(v * CliperLibRatio) < kMaxScaled; };
    return inRange(p.x) && inRange(p.y);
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
