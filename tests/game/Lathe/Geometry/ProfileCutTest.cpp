#include "game/Lathe/Geometry/ProfileCut.h"

#include "GeometryTestSupport.h"
#include "game/Lathe/Geometry/ChiselSweep.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace ww {
namespace {

std::vector<IntPolygon> Sorted(const PolygonList& list) {
    std::vector<IntPolygon> out(list.Items().begin(), list.Items().end());
    std::sort(out.begin(), out.end(), [](const IntPolygon& a, const IntPolygon& b) {
        return std::tie(a[0].X, a[0].Y, a[1].X, a[1].Y) < std::tie(b[0].X, b[0].Y, b[1].X, b[1].Y);
    });
    return out;
}

IntPolygon Rect(float x0, float y0, float x1, float y1) {
    return {MathExtension::ToVector2i(glm::vec2(x0, y0)), MathExtension::ToVector2i(glm::vec2(x1, y0)),
            MathExtension::ToVector2i(glm::vec2(x1, y1)), MathExtension::ToVector2i(glm::vec2(x0, y1))};
}

class ProfileCutTest : public ::testing::Test {
protected:
    // Both paths on the same input must give the same boundaries.
    void ExpectSameAsWholePolygon(const IntPolygon& subject, const IntPolygon& clip) {
        ASSERT_TRUE(local.Compute(subject, clip, localResult));
        ASSERT_TRUE(whole.Compute(subject, clip, wholeResult));
        EXPECT_EQ(Sorted(localResult), Sorted(wholeResult));
    }

    ProfileCut local;
    PolygonDifference whole;
    PolygonList localResult;
    PolygonList wholeResult;
    const IntPolygon blank{{-2048, 0}, {-2048, -4096}, {2048, -4096}, {2048, 0}};
};

struct PathCase {
    const char* name;
    IntPolygon clip;
    bool local;
};

TEST_F(ProfileCutTest, TakesTheLocalPathOnlyWhereItIsExact) {
    const PathCase cases[] = {
        {"notch in the middle", Rect(-0.1f, -1.1f, 0.1f, -0.9f), true},
        {"notch with a freed island", Rect(-0.1f, -0.9f, 0.1f, -0.8f), true},
        {"wholly inside: hole", Rect(-0.1f, -0.6f, 0.1f, -0.4f), true},
        {"through to the axis: two pieces", Rect(0.2f, -1.5f, 0.3f, 0.5f), true},
        {"within two steps of the axis", Rect(-0.1f, -1.5f, 0.1f, -0.0003f), true},
        // A notch from the axis side has no glue point on the axis: left to the library.
        {"inside, touching the axis", Rect(-0.1f, -0.6f, 0.1f, 0.0f), false},
        {"over the left end", Rect(-0.6f, -1.1f, -0.3f, -0.9f), true},
        {"over the right end", Rect(0.45f, -1.1f, 0.6f, -0.9f), true},
        {"through the left end to the axis", Rect(-0.6f, -1.1f, -0.3f, 0.1f), true},
        {"corner of the right end", Rect(0.4f, -1.1f, 0.6f, -0.6f), true},
        {"along the whole length", Rect(-0.6f, -1.1f, 0.6f, -0.9f), false},
        {"degenerate clip", {{0, -4500}, {100, -4500}}, false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAsWholePolygon(blank, c.clip);
        EXPECT_EQ(local.LastWasLocal(), c.local);
    }
}

TEST_F(ProfileCutTest, CoordinatesNoConversionGivesAreLeftToTheLibrarysRangeCheck) {
    // Far beyond anything MathExtension produces: the strip's margin arithmetic must not run on
    // them (it would overflow), and the library refuses them with an error.
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    const IntPolygon hostile{
        {-big, -4500}, {big, -4500}, {big, -3000}, {std::numeric_limits<std::int64_t>::min(), -3000}};
    LogCapture log;
    SetLogToStderr(false);
    EXPECT_FALSE(local.Compute(blank, hostile, localResult));
    SetLogToStderr(true);
    EXPECT_FALSE(local.LastWasLocal());
    EXPECT_TRUE(localResult.Empty());
    EXPECT_EQ(log.CountContaining("refused"), 1);
    // And the next real cut works.
    ExpectSameAsWholePolygon(blank, Rect(-0.1f, -1.1f, 0.1f, -0.9f));
    EXPECT_TRUE(local.LastWasLocal());
}

TEST_F(ProfileCutTest, UndercutBesideTheStripOpensItToThatEnd) {
    // The surface turns back under itself right where the sweep cuts; the strip opens to
    // whichever end is clear.
    const IntPolygon undercut{{-2048, 0},    {-2048, -4096}, {-200, -4096}, {400, -3000},
                              {-100, -2000}, {1000, -2000},  {2048, -4096}, {2048, 0}};
    ExpectSameAsWholePolygon(undercut, Rect(0.0f, -0.8f, 0.05f, -0.7f));
    EXPECT_TRUE(local.LastWasLocal());
    // Away from it the stretch runs left to right, but the undercut's edges enter the strip:
    // the stretch runs on to the right end.
    ExpectSameAsWholePolygon(undercut, Rect(-0.02f, -1.1f, 0.02f, -0.95f));
    EXPECT_TRUE(local.LastWasLocal());
    // Far enough to the right the strip is clear of it.
    ExpectSameAsWholePolygon(undercut, Rect(0.35f, -0.95f, 0.4f, -0.75f));
    EXPECT_TRUE(local.LastWasLocal());
}

TEST_F(ProfileCutTest, OverhangWithinTheStripStaysLocal) {
    // A small overhang (x turns back from 60 to 20) right under the sweep: the strip reaches
    // from end to end, nothing else enters it, and the stretch may turn back inside it.
    const IntPolygon overhang{{-2048, 0},   {-2048, -4096}, {-100, -4096}, {60, -3500}, {20, -3400},
                              {150, -3300}, {300, -4096},   {2048, -4096}, {2048, 0}};
    ExpectSameAsWholePolygon(overhang, Rect(-0.05f, -0.9f, 0.1f, -0.8f));
    EXPECT_TRUE(local.LastWasLocal());
}

TEST_F(ProfileCutTest, FreedIslandIsReportedBesideTheSplicedProfile) {
    // A wide flat stroke just above the surface that dips into two bumps frees the material
    // between it and the valley below.
    const IntPolygon bumpy{{-2048, 0},   {-2048, -4096}, {-1000, -4096}, {-800, -3000}, {-600, -4000},
                           {600, -4000}, {800, -3000},   {1000, -4096},  {2048, -4096}, {2048, 0}};
    const IntPolygon stroke{{-900, -3300}, {900, -3300}, {900, -2900}, {-900, -2900}};
    ExpectSameAsWholePolygon(bumpy, stroke);
    EXPECT_TRUE(local.LastWasLocal());
    EXPECT_EQ(localResult.Size(), 2u);
}

double DistanceToBoundary(const IntPolygon& polygon, const IntPoint& q) {
    double best = 1e300;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double ax = static_cast<double>(polygon[j].X), ay = static_cast<double>(polygon[j].Y);
        const double dx = static_cast<double>(polygon[i].X) - ax, dy = static_cast<double>(polygon[i].Y) - ay;
        const double px = static_cast<double>(q.X) - ax, py = static_cast<double>(q.Y) - ay;
        const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(px - t * dx, py - t * dy));
    }
    return best;
}

// The library rounds each intersection to a whole step, and where the sweep passes within a
// step of a vertex the two paths may resolve it differently: one may keep a vertex the other
// merges. Both results must then still describe the same boundaries to within that rounding.
void ExpectSameWithinRounding(const PolygonList& a, const PolygonList& b) {
    const std::vector<IntPolygon> sa = Sorted(a);
    const std::vector<IntPolygon> sb = Sorted(b);
    ASSERT_EQ(sa.size(), sb.size());
    for (std::size_t i = 0; i < sa.size(); ++i) {
        if (sa[i] == sb[i]) continue;
        const long double area = DoubleArea(sa[i]);
        const double tolerance = 0.02 * std::sqrt(static_cast<double>(area)) + 200.0;
        EXPECT_NEAR(static_cast<double>(area), static_cast<double>(DoubleArea(sb[i])), tolerance);
        for (const IntPoint& q : sa[i]) EXPECT_LE(DistanceToBoundary(sb[i], q), 2.0);
        for (const IntPoint& q : sb[i]) EXPECT_LE(DistanceToBoundary(sa[i], q), 2.0);
    }
}

TEST(ProfileCutProperty, RandomStrokesMatchTheWholePolygonDifference) {
    ProfileCut local;
    PolygonDifference whole;
    PolygonList localResult;
    PolygonList wholeResult;
    int localCuts = 0;
    int cuts = 0;
    for (int run = 0; run < 16; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 rng(static_cast<std::uint32_t>(77 + run));
        std::uniform_real_distribution<float> x(-0.7f, 0.7f);
        std::uniform_real_distribution<float> y(-1.2f, -0.1f);
        std::uniform_real_distribution<float> step(-0.12f, 0.12f);
        std::uniform_real_distribution<float> size(0.01f, 0.12f);
        const float rx = size(rng);
        const float ry = size(rng);
        std::vector<glm::vec2> head;
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / 6.0f + 0.3f;
            head.emplace_back(rx * std::cos(a), ry * std::sin(a));
        }
        TurningProfile profile;
        profile.ResetState({0.0f, 0.0f});
        IntPolygon sweep;
        BoundingBox bound;
        glm::vec2 position{x(rng), y(rng)};
        for (int s = 0; s < 200; ++s) {
            const glm::vec2 next =
                glm::clamp(position + glm::vec2(step(rng), step(rng)), glm::vec2(-0.7f, -1.2f), glm::vec2(0.7f, 0.1f));
            BuildChiselSweep(head, position, next, sweep, bound);
            position = next;
            if (!profile.OverlapChisel(bound)) continue;
            const IntPolygon subject = *profile.Polygon();
            ASSERT_TRUE(local.Compute(subject, sweep, localResult));
            ASSERT_TRUE(whole.Compute(subject, sweep, wholeResult));
            ASSERT_NO_FATAL_FAILURE(ExpectSameWithinRounding(localResult, wholeResult)) << "stroke " << s;
            ++cuts;
            localCuts += local.LastWasLocal() ? 1 : 0;
            profile.Clip(sweep, {0.0f, 0.0f});
            if (!profile.Polygon()) profile.ResetState({0.0f, 0.0f});
        }
    }
    // These wandering strokes often reach the axis or overhangs, yet many must take the local
    // path for the comparison to mean anything.
    EXPECT_GT(cuts, 400);
    EXPECT_GT(localCuts, cuts / 4);
}

}  // namespace
}  // namespace ww
