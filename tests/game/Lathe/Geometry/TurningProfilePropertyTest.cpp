// Random strokes of convex chisels over a blank, through the same path as play (sweep, box
// test, difference), checking every invariant of the profile after every cut and the piece left
// on the lathe against an independent difference of the same polygons.

#include "DifferenceOracle.h"
#include "GeometryTestSupport.h"
#include "game/Lathe/Geometry/ChiselSweep.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace ww {
namespace {

using Wide = __int128;

Wide Cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return static_cast<Wide>(b.X - a.X) * (c.Y - a.Y) - static_cast<Wide>(b.Y - a.Y) * (c.X - a.X);
}

// On a grid, strokes and heads share their coordinates with the profile's earlier cuts, as in
// play (heads drawn on round numbers, a drag that stops at the same heights): sweep vertices then
// land exactly on the profile's boundary, which is where the difference's degenerate cases live.
constexpr float kGrid = 1.0f / 64.0f;
glm::vec2 OnGrid(glm::vec2 p) {
    return glm::round(p / kGrid) * kGrid;
}

// A random convex outline, counter-clockwise: points on an ellipse at sorted random angles.
std::vector<glm::vec2> RandomConvexOutline(std::mt19937& rng, bool grid) {
    std::uniform_int_distribution<int> count(3, 8);
    std::uniform_real_distribution<float> radius(0.02f, 0.25f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831855f);
    const int n = count(rng);
    const float rx = radius(rng);
    const float ry = radius(rng);
    std::vector<float> angles(static_cast<std::size_t>(n));
    for (float& a : angles) a = angle(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<glm::vec2> outline;
    for (float a : angles) {
        const glm::vec2 p{rx * std::cos(a), ry * std::sin(a)};
        if (!grid) {
            outline.push_back(p);
        } else if (outline.empty() || OnGrid(p) != outline.back()) {
            outline.push_back(OnGrid(p));
        }
    }
    if (grid) {
        // Rounding may leave a dent; keep the outline's convex hull in the same order.
        std::vector<glm::vec2> hull;
        for (const glm::vec2& p : outline) {
            while (hull.size() >= 2) {
                const glm::vec2 a = hull[hull.size() - 2], b = hull.back();
                if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0.0f) break;
                hull.pop_back();
            }
            hull.push_back(p);
        }
        outline = hull;
    }
    return outline;
}

class ProfileInvariants {
public:
    explicit ProfileInvariants(const TurningProfile& profile) : profile_(profile) {}

    // The kept polygon after the cut, checked against the blank and the sweep just subtracted.
    void Check(const IntPolygon& sweep, long double areaBefore) const {
        const IntPolygon* polygon = profile_.Polygon();
        if (!polygon) {
            EXPECT_TRUE(profile_.Edge().empty());
            EXPECT_TRUE(profile_.Bounds().empty());
            EXPECT_FALSE(profile_.Points().has_value());
            return;
        }
        const IntPolygon& p = *polygon;
        const std::size_t n = p.size();
        ASSERT_GE(n, 3u);
        EXPECT_GT(DoubleArea(p), 0) << "not counter-clockwise";
        // Intersections are rounded to whole steps, which may move a new vertex outward by up to
        // 0.71 of a step; anything beyond that along the whole boundary is real growth.
        EXPECT_LE(DoubleArea(p), areaBefore + 2.0L * Perimeter(p)) << "the profile grew";
        // Axis corners first and last, the closing edge on the axis, left to right.
        EXPECT_EQ(p[0].Y, 0);
        EXPECT_EQ(p[n - 1].Y, 0);
        EXPECT_LT(p[0].X, p[n - 1].X);
        // The kept piece's surface begins on one side of the centre and ends on the other (an end
        // exactly on it counts). A slanted end face may carry it over, so either order.
        const std::int64_t left = p[1].X;
        const std::int64_t right = p[n - 2].X;
        EXPECT_TRUE((left < 0 && right > 0) || (left > 0 && right < 0) || ((left == 0) != (right == 0)))
            << "surface from " << left << " to " << right;
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& a = p[(i + n - 1) % n];
            const IntPoint& b = p[i];
            const IntPoint& c = p[(i + 1) % n];
            EXPECT_NE(a, b) << "repeated point " << i;
            EXPECT_NE(Cross(a, b, c), 0) << "collinear middle point " << i;
            // Never outside the blank, never above the axis.
            EXPECT_GE(b.X, -2048);
            EXPECT_LE(b.X, 2048);
            EXPECT_GE(b.Y, -4096);
            EXPECT_LE(b.Y, 0);
            EXPECT_FALSE(StrictlyInsideConvex(sweep, b)) << "vertex " << i << " left inside the sweep";
            if (i > 0) {
                EXPECT_TRUE(b.Y < p[0].Y || (b.Y == p[0].Y && b.X > p[0].X)) << "start vertex " << i;
            }
        }
        ASSERT_EQ(profile_.Edge().size(), n - 2);
        ASSERT_EQ(profile_.Bounds().size(), n - 3);
        for (std::size_t k = 0; k + 2 < n; ++k) {
            const glm::vec2 q = MathExtension::ToVector2(p[k + 1]);
            EXPECT_EQ(profile_.Edge()[k], glm::vec2(q.x, -q.y));
        }
        for (std::size_t k = 0; k + 3 < n; ++k) {
            const glm::vec2 a = MathExtension::ToVector2(p[k + 1]);
            const glm::vec2 b = MathExtension::ToVector2(p[k + 2]);
            EXPECT_EQ(profile_.Bounds()[k].pointA, glm::min(a, b));
            EXPECT_EQ(profile_.Bounds()[k].pointB, glm::max(a, b));
        }
    }

private:
    static long double Perimeter(const IntPolygon& p) {
        long double sum = 0;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            sum += std::hypot(static_cast<long double>(p[i].X - p[j].X), static_cast<long double>(p[i].Y - p[j].Y));
        }
        return sum;
    }

    // The sweep of a convex counter-clockwise outline is convex and counter-clockwise (with
    // collinear runs), so "inside" is "left of every edge". The library rounds intersections
    // to whole steps, so a new vertex may sit up to a step inside; deeper is a missed cut.
    static bool StrictlyInsideConvex(const IntPolygon& convex, const IntPoint& q) {
        if (convex.size() < 3) return false;
        for (std::size_t i = 0; i < convex.size(); ++i) {
            const IntPoint& a = convex[i];
            const IntPoint& b = convex[(i + 1) % convex.size()];
            if (a == b) continue;
            const double length = std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
            if (static_cast<double>(Cross(a, b, q)) / length <= 1.5) return false;
        }
        return true;
    }

    const TurningProfile& profile_;
};

// The piece left on the lathe has the area the oracle gives for the same two polygons.
void ExpectAreaOfTheOracle(const std::optional<oracle::Expected>& expected, const TurningProfile& profile) {
    if (!expected) return;
    const double area = profile.Polygon() ? static_cast<double>(DoubleArea(*profile.Polygon())) / 2.0 : 0.0;
    bool matches = (expected->areas.empty() || expected->nothingAllowed) && area <= expected->tolerance;
    std::string areas;
    for (const double a : expected->areas) {
        matches |= std::fabs(area - a) <= expected->tolerance;
        areas += " " + std::to_string(a);
    }
    EXPECT_TRUE(matches) << "kept area " << area << ", oracle" << (areas.empty() ? " nothing" : areas)
                         << ", tolerance " << expected->tolerance;
}

// A polygon as a brace list, to be pasted into a regression case.
std::string Literal(const IntPolygon& p) {
    std::string out = "{";
    for (const IntPoint& q : p) out += "{" + std::to_string(q.X) + ", " + std::to_string(q.Y) + "}, ";
    return out + "}";
}

struct PropertyRun {
    bool localCuts;  // the cuts the profile normally makes (local where that is exact), or every cut whole
    bool grid;       // strokes and heads on a shared grid
};

class TurningProfileProperty : public ::testing::TestWithParam<PropertyRun> {};

TEST_P(TurningProfileProperty, RandomStrokesKeepEveryInvariantAndMatchTheOracle) {
    // Modest for the suite; WW_PROPERTY_RUNS=<n> soaks.
    const char* soak = std::getenv("WW_PROPERTY_RUNS");
    const int kRuns = soak ? std::max(1, std::atoi(soak)) : 24;
    constexpr int kStrokes = 150;
    const bool grid = GetParam().grid;
    int cuts = 0;
    int emptied = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 rng(static_cast<std::uint32_t>(1000 + run + (grid ? 5000 : 0)));
        std::uniform_real_distribution<float> x(-0.8f, 0.8f);
        std::uniform_real_distribution<float> y(-1.35f, 0.15f);
        std::uniform_real_distribution<float> step(-0.3f, 0.3f);

        TurningProfile profile;
        profile.SetLocalCutsEnabled(GetParam().localCuts);
        int notified = 0;
        profile.AddPostShapeChangeAction([&] { ++notified; });
        profile.ResetState({0.0f, 0.0f});
        const ProfileInvariants invariants(profile);
        const std::vector<glm::vec2> outline = RandomConvexOutline(rng, grid);
        IntPolygon sweep;
        BoundingBox bound;
        glm::vec2 position{x(rng), y(rng)};
        for (int s = 0; s < kStrokes; ++s) {
            // Mostly short strokes from where the chisel stands, now and then a long jump.
            glm::vec2 next = position + glm::vec2(step(rng), step(rng));
            if (s % 10 == 9) next = {x(rng), y(rng)};
            next = glm::clamp(next, glm::vec2(-0.8f, -1.35f), glm::vec2(0.8f, 0.15f));
            if (grid) next = OnGrid(next);
            BuildChiselSweep(outline, position, next, sweep, bound);
            position = next;
            if (!profile.OverlapChisel(bound)) continue;
            const IntPolygon subject = *profile.Polygon();
            const long double areaBefore = DoubleArea(subject);
            const std::optional<oracle::Expected> expected = oracle::ExpectedCut(*profile.Polygon(), sweep, 0);
            const int before = notified;
            profile.Clip(sweep, {0.0f, 0.0f});
            ++cuts;
            ASSERT_EQ(notified, before + 1);
            invariants.Check(sweep, areaBefore);
            ExpectAreaOfTheOracle(expected, profile);
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "stroke " << s << "\nsubject " << Literal(subject) << "\nsweep " << Literal(sweep);
            }
            if (::testing::Test::HasFailure()) return;
            if (!profile.Polygon()) {
                ++emptied;
                profile.ResetState({0.0f, 0.0f});
            }
        }
    }
    // The strokes must actually exercise the difference, including cuts that empty the piece.
    EXPECT_GT(cuts, kRuns * 20);
    EXPECT_GT(emptied, 0);
}

INSTANTIATE_TEST_SUITE_P(CutPaths, TurningProfileProperty,
                         ::testing::Values(PropertyRun{true, false}, PropertyRun{false, false}, PropertyRun{true, true},
                                           PropertyRun{false, true}),
                         [](const ::testing::TestParamInfo<PropertyRun>& info) {
                             return std::string(info.param.localCuts ? "Local" : "Whole") +
                                    (info.param.grid ? "OnGrid" : "Free");
                         });

}  // namespace
}  // namespace ww
