/*
 * Checks the points BuildArchOutline writes: a half circle from right to left in whole-degree
 * steps, then the two base corners. A positive segment count n gives n + 1 arc points, so 4
 * segments make 7 points in all.
 */
#include "game/Lathe/Geometry/ArchOutline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ww {
namespace {

void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST(ArchOutline, HalfCircleThenTheTwoBaseCorners) {
    std::vector<glm::vec2> out;
    BuildArchOutline({0.0f, 0.0f}, 4, 2.0f, 1.0f, out);
    ASSERT_EQ(out.size(), 7u);
    const float h = std::sqrt(0.5f);
    ExpectNear(out[0], {1.0f, 1.0f});
    ExpectNear(out[1], {h, 1.0f + h});
    ExpectNear(out[2], {0.0f, 2.0f});
    ExpectNear(out[3], {-h, 1.0f + h});
    ExpectNear(out[4], {-1.0f, 1.0f});
    EXPECT_EQ(out[5], glm::vec2(-1.0f, 0.0f));
    EXPECT_EQ(out[6], glm::vec2(1.0f, 0.0f));
}

TEST(ArchOutline, WholeDegreeStepsEndShortAndCornersIgnoreOffset) {
    std::vector<glm::vec2> out;
    BuildArchOutline({0.5f, 0.25f}, 7, 2.0f, 1.0f, out);
    ASSERT_EQ(out.size(), 10u);
    const float last = 175.0f * 0.017453292f;  // 180 div 7 = 25 degrees per step
    // The eighth arc point stops at 7 * 25 = 175 degrees. The offset moves only the arc; the
    // corners stay at half the width, x = -1 and 1.
    ExpectNear(out[7], {0.5f + std::cos(last), 0.25f + 1.0f + std::sin(last)});
    EXPECT_EQ(out[8], glm::vec2(-1.0f, 0.0f));
    EXPECT_EQ(out[9], glm::vec2(1.0f, 0.0f));
}

TEST(ArchOutline, NoSegmentsGivesOneArcPointInsteadOfDividingByZero) {
    // The old point must be cleared, or the size would be 4 instead of 3.
    std::vector<glm::vec2> out{{9.0f, 9.0f}};
    BuildArchOutline({0.0f, 0.0f}, 0, 2.0f, 1.0f, out);
    ASSERT_EQ(out.size(), 3u);
    ExpectNear(out[0], {1.0f, 1.0f});
    BuildArchOutline({0.0f, 0.0f}, -3, 2.0f, 1.0f, out);
    EXPECT_EQ(out.size(), 3u);
}

}  // namespace
}  // namespace ww
