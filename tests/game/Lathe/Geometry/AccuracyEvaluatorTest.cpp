#include "game/Lathe/Geometry/AccuracyEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ww {
namespace {

using Line = std::vector<glm::vec2>;

const Line kPattern{{-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}};

// Runs right, turns back to x = 0.1, drops straight down there, then runs right again.
const Line kUndercutWithStep{{-0.5f, 1.0f}, {0.3f, 1.0f}, {0.4f, 0.9f}, {0.1f, 0.8f}, {0.1f, 0.6f}, {0.5f, 0.6f}};

float Score(const Line& src, const Line& dst) {
    return AccuracyEvaluator::CalculateAccuracy(src, dst, 10.0f);
}

TEST(AccuracyEvaluator, WholeBlankAgainstAValley) {
    // No blank point lies strictly inside the pattern's span; the pattern points lie 0.2, 0.5
    // and 0.2 below the surface and add their scaled distances.
    EXPECT_NEAR(Score({{-0.5f, 1.0f}, {0.5f, 1.0f}}, kPattern), 0.09f / 5.0f, 1e-6f);
}

TEST(AccuracyEvaluator, ProfileFollowingThePattern) {
    EXPECT_NEAR(Score({{-0.5f, 1.0f}, {-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}, {0.5f, 1.0f}}, kPattern), 1.0f / 8.0f,
                1e-6f);
}

TEST(AccuracyEvaluator, PointsOnTheSpanEndsAddNothing) {
    // Both src points sit exactly on the pattern's first and last x; the pattern's middle
    // point lies 0.5 from the straight profile.
    EXPECT_NEAR(Score({{-0.4f, 1.0f}, {0.4f, 1.0f}}, kPattern), (0.5f / 10.0f) / 5.0f, 1e-6f);
}

TEST(AccuracyEvaluator, DistancesAreVerticalAtEachPointsX) {
    // src point at x = 0.2 lies 0.1 above the pattern's segment (0, 0.5) -> (0.4, 0.8) at 0.65.
    const float expected = (1.0f - 0.1f / 10.0f) / 4.0f;
    EXPECT_NEAR(Score({{0.2f, 0.75f}}, kPattern), expected, 1e-6f);
}

struct UndefinedCase {
    const char* name;
    Line src;
    Line dst;
    float expected;
};

TEST(AccuracyEvaluator, CasesOutsideTheFormulaStayFiniteAndInBounds) {
    const UndefinedCase cases[] = {
        {"both empty", {}, {}, 0.0f},
        {"pattern of one point: no span", {{0.0f, 1.0f}}, {{0.0f, 0.5f}}, 0.0f},
        {"empty pattern", {{-0.5f, 1.0f}, {0.5f, 1.0f}}, {}, 0.0f},
        {"profile of one point against a pattern", {{0.0f, 0.5f}}, kPattern, 1.0f / 4.0f},
        // The profile turns back in x (an undercut): its point at -0.2 has no pattern segment
        // ahead of the walk and adds nothing, instead of the walk reading past the pattern.
        {"undercut in the profile",
         {{-0.5f, 1.0f}, {0.3f, 0.8f}, {-0.2f, 0.6f}, {0.5f, 1.0f}},
         kPattern,
         ((1.0f - 0.075f / 10.0f) + 0.175f / 10.0f + 0.375f / 10.0f + (1.0f / 7.0f) / 10.0f) / 7.0f},
        {"undercut in the pattern",
         {{-0.5f, 0.8f}, {0.0f, 0.8f}, {0.5f, 0.8f}},
         {{-0.4f, 0.8f}, {0.3f, 0.7f}, {-0.2f, 0.8f}, {0.4f, 0.8f}},
         ((1.0f - (0.4f / 7.0f) / 10.0f) + 0.0f + 0.1f / 10.0f + 0.0f) / 7.0f},
        // After an undercut the walk can stand on a segment of zero length along x at the point's
        // x; its vertical extent is then the polyline there.
        {"zero-length along x, within it", {{0.35f, 0.95f}, {0.1f, 0.7f}}, kUndercutWithStep, 2.0f / 8.0f},
        {"zero-length along x, above it",
         {{0.35f, 0.95f}, {0.1f, 0.9f}},
         kUndercutWithStep,
         (1.0f + (1.0f - 0.1f / 10.0f)) / 8.0f},
    };
    for (const UndefinedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float score = Score(c.src, c.dst);
        EXPECT_TRUE(std::isfinite(score));
        EXPECT_NEAR(score, c.expected, 1e-6f);
    }
}

TEST(AccuracyEvaluator, NonFiniteInputScoresZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Score({{0.0f, nan}}, kPattern), 0.0f);
    EXPECT_EQ(Score({{nan, 0.5f}}, kPattern), 0.0f);
}

class CurrentPatternTest : public ::testing::Test {
protected:
    void TearDown() override {
        PatternShape::Current = nullptr;
        AccuracyEvaluator::targetPoints = nullptr;
    }
    PatternShape pattern{.offset = {0.0f, 0.0f}, .scale = {1.0f, 1.0f}, .points = kPattern};
};

TEST_F(CurrentPatternTest, ScoresTheTargetAgainstTheCurrentPattern) {
    PatternShape::Current = &pattern;
    AccuracyEvaluator::targetPoints = [] {
        return std::optional<Line>(Line{{-0.5f, 1.0f}, {-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}, {0.5f, 1.0f}});
    };
    EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(), 0.125f, 1e-6f);
}

TEST_F(CurrentPatternTest, MissingPatternTargetOrProfileScoresZero) {
    AccuracyEvaluator::targetPoints = [] { return std::optional<Line>(Line{{-0.5f, 1.0f}, {0.5f, 1.0f}}); };
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.0f);  // no current pattern

    PatternShape::Current = &pattern;
    AccuracyEvaluator::targetPoints = nullptr;
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.0f);  // no piece anywhere

    AccuracyEvaluator::targetPoints = [] { return std::optional<Line>(); };
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.0f);  // the profile is empty
}

}  // namespace
}  // namespace ww
