#include "game/Lathe/Geometry/PolygonDifference.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

struct NormalizeCase {
    const char* name;
    IntPolygon input;
    IntPolygon expected;  // empty: the polygon is dropped
};

TEST(NormalizeBoundary, BringsAnyRingIntoTheProfileForm) {
    const IntPolygon square{{0, 0}, {0, -10}, {10, -10}, {10, 0}};
    const NormalizeCase cases[] = {
        {"already in form", square, square},
        {"clockwise", {{10, 0}, {10, -10}, {0, -10}, {0, 0}}, square},
        {"rotated", {{10, -10}, {10, 0}, {0, 0}, {0, -10}}, square},
        {"repeated points, also across the seam",
         {{0, 0}, {0, 0}, {0, -10}, {10, -10}, {10, -10}, {10, 0}, {0, 0}},
         square},
        {"collinear middle points", {{0, 0}, {0, -5}, {0, -10}, {5, -10}, {10, -10}, {10, 0}, {5, 0}}, square},
        {"collinear run across the seam", {{5, 0}, {0, 0}, {0, -10}, {10, -10}, {10, 0}, {7, 0}}, square},
        {"zero-width spike", {{0, 0}, {0, -10}, {5, -10}, {5, -20}, {5, -10}, {10, -10}, {10, 0}}, square},
        {"top vertex of smallest X wins among equals", {{10, 0}, {0, 0}, {0, -10}, {10, -10}}, square},
        {"clockwise with a single top vertex",
         {{10, 0}, {5, -10}, {0, 0}, {5, 5}},
         {{5, 5}, {0, 0}, {5, -10}, {10, 0}}},
        {"two points", {{0, 0}, {5, 5}}, {}},
        {"all collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}},
        {"one point repeated", {{4, 4}, {4, 4}, {4, 4}}, {}},
        {"empty", {}, {}},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntPolygon p = c.input;
        EXPECT_EQ(NormalizeBoundary(p), !c.expected.empty());
        EXPECT_EQ(p, c.expected);
    }
}

TEST(NormalizeBoundary, CrossProductsOfLargeCoordinatesDoNotOverflow) {
    // Differences near 2^62 would overflow a 64-bit cross product and misjudge collinearity.
    const std::int64_t big = std::int64_t{1} << 61;
    IntPolygon p{{-big, big}, {-big, -big}, {big, -big}, {big, big}, {0, big}};
    ASSERT_TRUE(NormalizeBoundary(p));
    EXPECT_EQ(p, (IntPolygon{{-big, big}, {-big, -big}, {big, -big}, {big, big}}));
}

class PolygonDifferenceTest : public ::testing::Test {
protected:
    PolygonDifference difference;
    PolygonList result;
    const IntPolygon blank{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, 0}};
};

TEST_F(PolygonDifferenceTest, NotchGivesOneNormalisedBoundary) {
    const IntPolygon notch{{-409, -4505}, {409, -4505}, {409, -3686}, {-409, -3686}};
    ASSERT_TRUE(difference.Compute(blank, notch, result));
    ASSERT_EQ(result.Size(), 1u);
    const IntPolygon expected{{-2048, 0},   {-2048, -4096}, {-409, -4096}, {-409, -3686},
                              {409, -3686}, {409, -4096},   {2048, -4096}, {2048, 0}};
    EXPECT_EQ(result[0], expected);
}

TEST_F(PolygonDifferenceTest, ClockwiseClipCutsTheSameWithNonZeroFill) {
    const IntPolygon notch{{-409, -3686}, {409, -3686}, {409, -4505}, {-409, -4505}};  // clockwise
    ASSERT_TRUE(difference.Compute(blank, notch, result));
    ASSERT_EQ(result.Size(), 1u);
    EXPECT_EQ(result[0].size(), 8u);
    EXPECT_GT(DoubleArea(result[0]), 0);
}

TEST_F(PolygonDifferenceTest, ClipWhollyInsideDropsTheHole) {
    const IntPolygon inside{{-100, -2000}, {100, -2000}, {100, -1000}, {-100, -1000}};
    ASSERT_TRUE(difference.Compute(blank, inside, result));
    ASSERT_EQ(result.Size(), 1u);
    EXPECT_EQ(result[0], blank);
}

TEST_F(PolygonDifferenceTest, DegenerateClipRemovesNothing) {
    const IntPolygon line{{-3000, -2000}, {3000, -2000}, {0, -2000}};
    ASSERT_TRUE(difference.Compute(blank, line, result));
    ASSERT_EQ(result.Size(), 1u);
    EXPECT_EQ(result[0], blank);
}

TEST_F(PolygonDifferenceTest, ClipCoveringEverythingLeavesNoBoundary) {
    const IntPolygon all{{-5000, 1000}, {-5000, -5000}, {5000, -5000}, {5000, 1000}};
    ASSERT_TRUE(difference.Compute(blank, all, result));
    EXPECT_TRUE(result.Empty());
}

TEST_F(PolygonDifferenceTest, RefusedInputIsReportedAndTheObjectStaysUsable) {
    LogCapture log;
    SetLogToStderr(false);
    const std::int64_t huge = std::int64_t{1} << 62;  // beyond the library's coordinate range
    const IntPolygon far{{-huge, 0}, {-huge, -huge}, {huge, -huge}};
    EXPECT_FALSE(difference.Compute(blank, far, result));
    SetLogToStderr(true);
    EXPECT_TRUE(result.Empty());
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.CountContaining("PolygonDifference"), 1);

    const IntPolygon notch{{-409, -4505}, {409, -4505}, {409, -3686}, {-409, -3686}};
    ASSERT_TRUE(difference.Compute(blank, notch, result));
    EXPECT_EQ(result.Size(), 1u);
}

}  // namespace
}  // namespace ww
