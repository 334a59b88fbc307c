/*
 * Checks polygon subtraction in two layers: NormalizeBoundary, which brings one ring into a
 * standard form, and PolygonDifference::Compute, which cuts a clip out of a subject and fills a
 * list of such rings. Because the form is unique, small cases compare vertex by vertex. The long
 * profile has no handwritten answer, so its pieces are matched by area against an independent
 * difference. Compute's return value tells success from refusal, and an empty list can accompany
 * either.
 */
#include "game/Lathe/Geometry/PolygonDifference.h"

#include "DifferenceOracle.h"
#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

struct NormalizeCase {
    const char* name;
    IntPolygon input;
    IntPolygon expected;  // empty: the polygon is dropped
};

TEST(NormalizeBoundary, BringsAnyRingIntoTheProfileForm) {
    // The standard form runs counter-clockwise with y up and starts at the highest vertex, taking
    // the smallest X among equals; here (0, 0) beats (10, 0). It has no repeated points and no
    // vertices in the middle of a straight edge.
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
        // NormalizeBoundary rewrites its argument, so it gets a copy of the const case. A dropped
        // polygon must both return false and be left empty.
        IntPolygon p = c.input;
        EXPECT_EQ(NormalizeBoundary(p), !c.expected.empty());
        EXPECT_EQ(p, c.expected);
    }
}

TEST(NormalizeBoundary, CrossProductsOfLargeCoordinatesDoNotOverflow) {
    // Differences near 2^62 would overflow a 64-bit cross product and misjudge collinearity.
    const std::int64_t big = std::int64_t{1} << 61;
    // The last point lies on the top edge, which closes back to the start, so it must go. The
    // sides are 2^62 long: each difference still fits 64 bits, but a product of two reaches 2^124.
    IntPolygon p{{-big, big}, {-big, -big}, {big, -big}, {big, big}, {0, big}};
    ASSERT_TRUE(NormalizeBoundary(p));
    EXPECT_EQ(p, (IntPolygon{{-big, big}, {-big, -big}, {big, -big}, {big, big}}));
}

// Each test gets a fresh fixture, so only calls within one test share `difference` and `result`.
class PolygonDifferenceTest : public ::testing::Test {
protected:
    PolygonDifference difference;
    PolygonList result;
    // A square 4096 steps wide with its top edge on y = 0. It is already in standard form, so an
    // untouched result can be compared with it directly.
    const IntPolygon blank{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, 0}};
};

TEST_F(PolygonDifferenceTest, NotchGivesOneNormalisedBoundary) {
    // The notch reaches down to -4505, past the blank's lower edge at -4096, so it opens to the
    // outside and leaves one ring instead of a hole.
    const IntPolygon notch{{-409, -4505}, {409, -4505}, {409, -3686}, {-409, -3686}};
    ASSERT_TRUE(difference.Compute(blank, notch, result));
    ASSERT_EQ(result.Size(), 1u);
    // The walls meet the lower edge at (-409, -4096) and (409, -4096), exact whole steps, so no
    // rounding tolerance is needed.
    const IntPolygon expected{{-2048, 0},   {-2048, -4096}, {-409, -4096}, {-409, -3686},
                              {409, -3686}, {409, -4096},   {2048, -4096}, {2048, 0}};
    EXPECT_EQ(result[0], expected);
}

TEST_F(PolygonDifferenceTest, ClockwiseClipCutsTheSameWithNonZeroFill) {
    const IntPolygon notch{{-409, -3686}, {409, -3686}, {409, -4505}, {-409, -4505}};  // clockwise
    ASSERT_TRUE(difference.Compute(blank, notch, result));
    ASSERT_EQ(result.Size(), 1u);
    // Reversing the clip gives it winding -1, which still counts as filled under the non-zero
    // rule. The ring keeps its eight vertices, and its own direction does not follow the clip's.
    EXPECT_EQ(result[0].size(), 8u);
    EXPECT_GT(DoubleArea(result[0]), 0);
}

TEST_F(PolygonDifferenceTest, ClipWhollyInsideDropsTheHole) {
    const IntPolygon inside{{-100, -2000}, {100, -2000}, {100, -1000}, {-100, -1000}};
    ASSERT_TRUE(difference.Compute(blank, inside, result));
    ASSERT_EQ(result.Size(), 1u);
    // Only outer boundaries are returned, so a cut that never reaches the surface leaves the ring
    // unchanged and the cavity goes unreported.
    EXPECT_EQ(result[0], blank);
}

TEST_F(PolygonDifferenceTest, DegenerateClipRemovesNothing) {
    // The line spans the blank from side to side but encloses no area. It must neither split the
    // blank nor leave extra vertices where it crosses the sides.
    const IntPolygon line{{-3000, -2000}, {3000, -2000}, {0, -2000}};
    ASSERT_TRUE(difference.Compute(blank, line, result));
    ASSERT_EQ(result.Size(), 1u);
    EXPECT_EQ(result[0], blank);
}

TEST_F(PolygonDifferenceTest, ClipCoveringEverythingLeavesNoBoundary) {
    const IntPolygon all{{-5000, 1000}, {-5000, -5000}, {5000, -5000}, {5000, 1000}};
    // Removing everything is a success with zero pieces, so callers need the return value to tell
    // it from a refused input.
    ASSERT_TRUE(difference.Compute(blank, all, result));
    EXPECT_TRUE(result.Empty());
}

TEST_F(PolygonDifferenceTest, RefusedInputIsReportedAndTheObjectStaysUsable) {
    LogCapture log;
    SetLogToStderr(false);
    const std::int64_t huge = std::int64_t{1} << 62;  // beyond the library's coordinate range
    const IntPolygon far{{-huge, 0}, {-huge, -huge}, {huge, -huge}};
    EXPECT_FALSE(difference.Compute(blank, far, result));
    // Restored before the later ASSERT, which could leave the test early with stderr logging still
    // switched off.
    SetLogToStderr(true);
    EXPECT_TRUE(result.Empty());
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.CountContaining("PolygonDifference"), 1);

    // Reuses the same object and list, so anything left over from the refused call would show up
    // in this ordinary cut.
    const IntPolygon notch{{-409, -4505}, {409, -4505}, {409, -3686}, {-409, -3686}};
    ASSERT_TRUE(difference.Compute(blank, notch, result));
    EXPECT_EQ(result.Size(), 1u);
}

// A turned profile long enough that the difference hands the library only the runs near the
// clip: every piece must still be the one the independent difference finds, wherever the clip
// lies (the shortcuts then run along the surface, over the ends, or along the axis).
TEST(PolygonDifferenceLongProfile, EveryPieceMatchesTheOracleWhereverTheClipLies) {
    // The ring starts on the axis, drops to the surface, follows it left to right below y = 0 and
    // returns to the axis at x = 2048; the closing edge runs along the axis. That order is
    // counter-clockwise.
    IntPolygon profile{{-2048, 0}};
    constexpr int kSurface = 200;
    for (int i = 0; i < kSurface; ++i) {
        // Dividing by kSurface - 1 puts the first and last samples exactly at -2048 and 2048, so
        // both end faces are vertical. Samples are about 20.6 steps apart, so truncation never
        // merges two of them.
        const double x = -2048.0 + 4096.0 * i / (kSurface - 1);
        const double radius = 3000.0 + 500.0 * std::sin(x / 300.0) + 150.0 * std::sin(x / 37.0);
        profile.push_back({static_cast<std::int64_t>(x), -static_cast<std::int64_t>(radius)});
    }
    profile.push_back({2048, 0});
    // Counter-clockwise as long as x0 < x1 and y0 < y1.
    const auto box = [](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        return IntPolygon{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    const struct {
        const char* name;
        IntPolygon clip;
    } cases[] = {
        {"notch in the middle", box(-150, -4000, 170, -2900)},
        {"through to the axis", box(300, -4000, 500, 300)},
        {"over the left end", box(-2300, -4000, -1900, -2000)},
        {"over the right end and the axis", box(1800, -4000, 2300, 200)},
        {"wholly inside", box(-100, -1000, 100, -500)},
        {"touching the axis from inside", box(-100, -1000, 100, 0)},
        {"a slanted sliver", {{-1500, -3800}, {1600, -2500}, {1600, -2450}}},
        {"covering everything", box(-3000, -5000, 3000, 1000)},
    };
    // One object serves all the cases, so state carried from one clip to the next would show as a
    // mismatch.
    PolygonDifference difference;
    PolygonList result;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(difference.Compute(profile, c.clip, result));
        oracle::Polygon clip;
        for (const IntPoint& q : c.clip) clip.outer().emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
        // The clip is listed without a closing point and in whichever direction the case gives;
        // correct() closes and orients it as the oracle's difference requires.
        oracle::bg::correct(clip);
        oracle::Multi expected;
        oracle::bg::difference(oracle::ToPolygon(profile), clip, expected);
        std::vector<double> ours;
        for (const IntPolygon& piece : result.Items()) ours.push_back(oracle::RingArea(piece));
        std::vector<double> theirs;
        // Holes are left out of the oracle's areas because Compute drops them too; otherwise the
        // "wholly inside" case would differ by the area of the box.
        for (const oracle::Polygon& piece : expected)
            theirs.push_back(std::fabs(oracle::bg::area(oracle::Polygon{piece.outer(), {}})));
        // The two sides may list their pieces in different orders, so areas are paired by size.
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        // Must stop here on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(ours.size(), theirs.size());
        // The slack grows with the clip's outline, because that is where new vertices are rounded
        // to whole steps. The middle notch is 320 by 1100, a perimeter of 2840, which allows 2 *
        // 2840 + 64 = 5744 square steps.
        for (std::size_t i = 0; i < ours.size(); ++i)
            EXPECT_NEAR(ours[i], theirs[i], 2.0 * oracle::Perimeter(c.clip) + 64.0);
        for (const IntPolygon& piece : result.Items()) {
            // Each piece comes back counter-clockwise, its runs spliced back the right way round.
            EXPECT_GT(oracle::RingArea(piece), 0.0);
        }
    }
}

}  // namespace
}  // namespace ww
