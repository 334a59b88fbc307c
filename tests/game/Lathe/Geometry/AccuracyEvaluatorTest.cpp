#include "game/Lathe/Geometry/AccuracyEvaluator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ww {
namespace {

using Line = std::vector<glm::vec2>;

const Line kPattern{{-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}};

// Runs right, turns back to x = 0.1, drops straight down there, then runs right again.
const Line kUndercutWithStep{{-0.5f, 1.0f}, {0.3f, 1.0f}, {0.4f, 0.9f}, {0.1f, 0.8f}, {0.1f, 0.6f}, {0.5f, 0.6f}};

struct ScoreCase {
    const char* name;
    Line src;
    Line dst;
    float tolerance;
    float expected;
};

// Every point strictly inside the other line's span adds 1 - min(e, t) / t; all points count in
// the divisor.
TEST(AccuracyEvaluator, EachPointAddsItsFitFromBothSides) {
    const ScoreCase cases[] = {
        // No blank point lies inside the pattern's span; the pattern lies 0.2..0.5 below it.
        {"whole blank over a valley", {{-0.5f, 1.0f}, {0.5f, 1.0f}}, kPattern, 0.1f, 0.0f},
        {"whole blank, wide tolerance", {{-0.5f, 1.0f}, {0.5f, 1.0f}}, kPattern, 1.0f, (0.8f + 0.5f + 0.8f) / 5.0f},
        // The profile through the pattern: its one point inside the span and all three pattern
        // points fit exactly; the profile's ends lie outside the span and count all the same.
        {"profile through the pattern",
         {{-0.5f, 1.0f}, {-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}, {0.5f, 1.0f}},
         kPattern,
         0.1f,
         4.0f / 8.0f},
        // Points exactly on the other line's first or last x add nothing.
        {"points on the span ends", {{-0.4f, 0.5f}, {0.4f, 0.5f}}, kPattern, 1.0f, 1.0f / 5.0f},
        // At x = 0.2 the pattern is at 0.65: e = 0.1, half the tolerance.
        {"vertical distance at the point's x", {{0.2f, 0.75f}}, kPattern, 0.2f, 0.5f / 4.0f},
        {"distance beyond the tolerance adds 0", {{0.2f, 0.95f}}, kPattern, 0.2f, 0.0f},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(c.src, c.dst, c.tolerance), c.expected, 1e-6f);
    }
}

TEST(AccuracyEvaluator, LinesThatTurnBackOrStandUprightStayInBoundsAndScoreSensibly) {
    const ScoreCase cases[] = {
        {"both empty", {}, {}, 1.0f, 0.0f},
        {"pattern of one point: no span", {{0.0f, 1.0f}}, {{0.0f, 0.5f}}, 1.0f, 0.0f},
        {"empty pattern", {{-0.5f, 1.0f}, {0.5f, 1.0f}}, {}, 1.0f, 0.0f},
        {"profile of one point against a pattern", {{0.0f, 0.5f}}, kPattern, 1.0f, 1.0f / 4.0f},
        // The profile turns back in x (an overhang): its point at -0.2 has no segment ahead of
        // the walk and adds nothing, instead of the walk reading past the pattern's end; the
        // pattern's last point is measured on the profile's segment that runs right again.
        {"overhang in the profile",
         {{-0.5f, 1.0f}, {0.3f, 0.8f}, {-0.2f, 0.6f}, {0.5f, 1.0f}},
         kPattern,
         1.0f,
         (4.0f - (0.075f + 0.175f + 0.375f + 1.0f / 7.0f)) / 7.0f},
        {"overhang in the pattern",
         {{-0.5f, 0.8f}, {0.0f, 0.8f}, {0.5f, 0.8f}},
         {{-0.4f, 0.8f}, {0.3f, 0.7f}, {-0.2f, 0.8f}, {0.4f, 0.8f}},
         1.0f,
         ((1.0f - 0.4f / 7.0f) + 1.0f + 0.9f + 0.0f + 1.0f) / 7.0f},
        // A point at the x of an upright segment is measured on the segment after it.
        {"upright segment at the point's x", {{0.35f, 0.95f}, {0.1f, 0.7f}}, kUndercutWithStep, 1.0f, 1.9f / 8.0f},
        {"upright segment ending the line",
         {{0.0f, 0.5f}},
         {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.2f}},
         1.0f,
         1.0f / 4.0f},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(c.src, c.dst, c.tolerance), c.expected, 1e-6f);
    }
}

TEST(AccuracyEvaluator, NoInputScoresOutsideZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Line hostile[] = {
        {{0.0f, nan}},
        {{nan, 0.5f}},
        {{-inf, 0.5f}, {inf, 0.5f}},
        {{-0.5f, 1e30f}, {0.0f, -1e30f}, {0.5f, 1e30f}},
        {{-0.5f, -3.0f}, {0.5f, -3.0f}},
        {{0.5f, 1.0f}, {-0.5f, 1.0f}},
    };
    for (const Line& src : hostile) {
        for (const float t : {0.05f, 1.0f, 1e30f}) {
            const float a = AccuracyEvaluator::CalculateAccuracy(src, kPattern, t);
            const float b = AccuracyEvaluator::CalculateAccuracy(kPattern, src, t);
            EXPECT_TRUE(a >= 0.0f && a <= 1.0f) << a;
            EXPECT_TRUE(b >= 0.0f && b <= 1.0f) << b;
        }
    }
    for (const float t : {0.0f, -1.0f, nan, inf})
        EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(kPattern, kPattern, t), 0.0f);
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(Line{{0.0f, nan}}, kPattern, 1.0f), 0.0f);
}

// A vase shape and profiles cut toward it, sampled as densely as a cut surface is.
class CutQuality : public ::testing::Test {
protected:
    static float Radius(float x) { return 0.6f + 0.2f * std::cos(6.0f * x); }
    // The surface from end to end, `off` above the pattern, alternating by +-`wobble`.
    static Line Cut(float off, float wobble) {
        Line line;
        for (int i = 0; i <= 60; ++i) {
            const float x = -0.5f + static_cast<float>(i) / 60.0f;
            line.emplace_back(x, Radius(x) + off + ((i % 2) ? wobble : -wobble));
        }
        return line;
    }
    void SetUp() override {
        for (int i = 0; i <= 18; ++i) {
            const float x = -0.45f + 0.05f * static_cast<float>(i);
            pattern.points.emplace_back(x, Radius(x));
        }
    }
    PatternShape pattern;
};

TEST_F(CutQuality, UncutBlankScoresBelowACarelessCutBelowACarefulOne) {
    const float blank = AccuracyEvaluator::CalculateAccuracy(Line{{-0.5f, 1.0f}, {0.5f, 1.0f}}, &pattern);
    const float careless = AccuracyEvaluator::CalculateAccuracy(Cut(0.06f, 0.02f), &pattern);
    const float careful = AccuracyEvaluator::CalculateAccuracy(Cut(0.004f, 0.003f), &pattern);
    EXPECT_LT(blank, careless);
    EXPECT_LT(careless, careful);
    // The level passes above 0.2.
    EXPECT_LE(blank, 0.2f);
    EXPECT_LE(careless, 0.2f);
    EXPECT_GT(careful, 0.2f);
    EXPECT_LE(careful, 1.0f);
}

TEST_F(CutQuality, ToleranceIsInThePatternsOwnUnits) {
    // The same shape drawn at half height and scaled up: the tolerance scales with it.
    PatternShape half = pattern;
    for (glm::vec2& p : half.points) p.y *= 0.5f;
    half.scale = {1.0f, 2.0f};
    half.tolerance = pattern.tolerance / 2.0f;
    const Line cut = Cut(0.02f, 0.01f);
    EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(cut, &half), AccuracyEvaluator::CalculateAccuracy(cut, &pattern),
                1e-5f);
}

TEST_F(CutQuality, ToleranceThatIsNoPositiveNumberIsASetUpError) {
    pattern.tolerance = 0.0f;
    LogCapture log;
    SetLogToStderr(false);
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(Cut(0.0f, 0.0f), &pattern), 0.0f);
    SetLogToStderr(true);
    EXPECT_EQ(log.CountContaining("tolerance"), 1);
}

class CurrentPatternTest : public ::testing::Test {
protected:
    Engine engine;  // the run the current pattern and the target hook belong to
    PatternShape pattern{.offset = {0.0f, 0.0f}, .scale = {1.0f, 1.0f}, .points = kPattern, .tolerance = 0.1f};
};

TEST_F(CurrentPatternTest, ScoresTheTargetAgainstTheCurrentPattern) {
    PatternShape::Run().Current = &pattern;
    AccuracyEvaluator::Run().targetPoints = [] {
        return std::optional<Line>(Line{{-0.5f, 1.0f}, {-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}, {0.5f, 1.0f}});
    };
    EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(), 0.5f, 1e-6f);
}

TEST_F(CurrentPatternTest, MissingPatternTargetOrProfileScoresZero) {
    AccuracyEvaluator::Run().targetPoints = [] { return std::optional<Line>(Line{{-0.5f, 1.0f}, {0.5f, 1.0f}}); };
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.0f);  // no current pattern

    PatternShape::Run().Current = &pattern;
    AccuracyEvaluator::Run().targetPoints = AccuracyEvaluator::PointsSource{};
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.0f);  // no piece anywhere

    AccuracyEvaluator::Run().targetPoints = [] { return std::optional<Line>(); };
    EXPECT_EQ(AccuracyEvaluator::CalculateAccuracy(), 0.0f);  // the profile is empty
}

TEST(AccuracyEvaluatorRuns, PatternAndTargetHookDoNotOutliveTheirRun) {
    static PatternShape pattern{.points = kPattern};
    {
        Engine first;
        PatternShape::Run().Current = &pattern;
        AccuracyEvaluator::Run().targetPoints = [] { return std::optional<Line>(kPattern); };
        EXPECT_EQ(PatternShape::Run().Current, &pattern);
    }
    Engine second;
    EXPECT_EQ(PatternShape::Run().Current, nullptr);
    EXPECT_FALSE(AccuracyEvaluator::Run().targetPoints);
}

}  // namespace
}  // namespace ww
