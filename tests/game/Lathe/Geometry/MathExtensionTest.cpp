/*
 * Pins down the conversion between float positions and integer points, at 4096 steps to the unit,
 * and the unit vector turned a quarter counter-clockwise. The conversion tests cover truncation,
 * both signs, the edge of the usable range and values with no integer form. The tests share no
 * state and can run in any order.
 */
#include "game/Lathe/Geometry/MathExtension.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace ww {
namespace {

struct ToIntCase {
    float value;
    std::int64_t expected;
};

TEST(MathExtension, ToVector2iTruncatesTowardZero) {
    const ToIntCase cases[] = {
        {0.1f, 409},    {-0.1f, -409}, {0.5f, 2048},  {-1.0f, -4096}, {0.9f, 3686}, {1.1f, 4505},
        {-2.1f, -8601}, {0.0f, 0},     {0.00012f, 0}, {-0.00012f, 0},  // under one step either way stays 0
    };
    for (const ToIntCase& c : cases) {
        SCOPED_TRACE(c.value);
        // Negating y makes each row check both signs: 0.1 * 4096 = 409.6 gives 409 and -0.1 gives
        // -409, where flooring would give -410.
        EXPECT_EQ(MathExtension::ToVector2i(glm::vec2(c.value, -c.value)), (IntPoint{c.expected, -c.expected}));
    }
}

TEST(MathExtension, OutOfRangeInputIsClampedNotUndefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::int64_t max = MathExtension::MaxCoordinate;
    // Conversion and usability are checked separately because unusable input still yields a
    // defined point. Components convert independently: NaN becomes 0 while the 0.5 beside it still
    // becomes 2048.
    const struct {
        glm::vec2 in;
        IntPoint expected;
        bool usable;
    } cases[] = {
        {{1e30f, -1e30f}, {max, -max}, false}, {{inf, -inf}, {max, -max}, false},
        {{nan, 0.5f}, {0, 2048}, false},       {{262143.0f, -262143.0f}, {262143 * 4096, -262143 * 4096}, true},
        {{262144.0f, 0.0f}, {max, 0}, false},  {{-0.5f, -1.0f}, {-2048, -4096}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y);
        EXPECT_EQ(MathExtension::ToVector2i(c.in), c.expected);
        EXPECT_EQ(MathExtension::IsUsable(c.in), c.usable);
    }
}

TEST(MathExtension, ThreeDimensionalPointsIgnoreZ) {
    EXPECT_EQ(MathExtension::ToVector2i(glm::vec3(0.1f, -0.5f, 123.0f)), (IntPoint{409, -2048}));
    // Exact comparison works because dividing a small integer by 4096, a power of two, loses
    // nothing in a float.
    EXPECT_EQ(MathExtension::ToVector3(IntPoint{2048, -409}), glm::vec3(0.5f, -409.0f / 4096.0f, 0.0f));
}

TEST(MathExtension, ToVector2DividesBySteps) {
    EXPECT_EQ(MathExtension::ToVector2(IntPoint{-2048, -4096}), glm::vec2(-0.5f, -1.0f));
    EXPECT_EQ(MathExtension::ToVector2(IntPoint{409, 0}), glm::vec2(409.0f / 4096.0f, 0.0f));
}

TEST(MathExtension, CrossWithNormalizationTurnsAQuarterCounterClockwise) {
    EXPECT_EQ(MathExtension::CrossWithNormalization({1.0f, 0.0f}), glm::vec2(0.0f, 1.0f));
    // The vector has length 5, so turning it to (-4, 3) and dividing gives (-0.8, 0.6).
    const glm::vec2 n = MathExtension::CrossWithNormalization({3.0f, 4.0f});
    EXPECT_FLOAT_EQ(n.x, -0.8f);
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    // At and below the length limit the direction is unknown: zero, not NaN.
    EXPECT_EQ(MathExtension::CrossWithNormalization({0.00001f, 0.0f}), glm::vec2(0.0f));
    EXPECT_EQ(MathExtension::CrossWithNormalization({0.0f, 0.0f}), glm::vec2(0.0f));
}

}  // namespace
}  // namespace ww
