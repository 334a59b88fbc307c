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
#include <cstdio>
#include <cstdlib>
#include <numeric>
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
    ProfileInvariants(const TurningProfile& profile, IntPoint centre) : profile_(profile), centre_(centre) {}

    // The kept polygon after the cut, checked against the polygon before it and the sweep just
    // subtracted.
    void Check(const IntPolygon& sweep, const IntPolygon& before) const {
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
        // A cut only takes wood away; rounding its new vertices to whole steps may give back
        // no more than RoundingAllowance.
        EXPECT_LE(DoubleArea(p) / 2, DoubleArea(before) / 2 + RoundingAllowance(before, sweep)) << "the profile grew";
        // Axis corners first and last, the closing edge on the axis, left to right.
        EXPECT_EQ(p[0].Y, centre_.Y);
        EXPECT_EQ(p[n - 1].Y, centre_.Y);
        EXPECT_LT(p[0].X, p[n - 1].X);
        // The kept piece's surface begins on one side of the centre and ends on the other (an end
        // exactly on it counts). A slanted end face may carry it over, so either order. A void
        // pinched shut on an end face leaves a point there visited twice, in line with the face:
        // the surface begins past the void.
        std::size_t first = 1;
        for (std::size_t j = first + 1; j + 1 < n; ++j) {
            if (p[j] == p[first] && Cross(p[0], p[first], p[j + 1]) == 0) first = j + 1;
        }
        std::size_t last = n - 2;
        for (std::size_t i = last; i-- > 1;) {
            if (p[i] == p[last] && Cross(p[n - 1], p[last], p[i - 1]) == 0) last = i - 1;
        }
        const std::int64_t left = p[first].X - centre_.X;
        const std::int64_t right = p[last].X - centre_.X;
        EXPECT_TRUE((left < 0 && right > 0) || (left > 0 && right < 0) || ((left == 0) != (right == 0)))
            << "surface from " << left << " to " << right;
        IntPoint lo = before[0];
        IntPoint hi = before[0];
        for (const IntPoint& q : before) {
            lo = {std::min(lo.X, q.X), std::min(lo.Y, q.Y)};
            hi = {std::max(hi.X, q.X), std::max(hi.Y, q.Y)};
        }
        for (std::size_t i = 0; i < n; ++i) {
            const IntPoint& a = p[(i + n - 1) % n];
            const IntPoint& b = p[i];
            const IntPoint& c = p[(i + 1) % n];
            EXPECT_NE(a, b) << "repeated point " << i;
            // In line with its neighbours only where the ring visits the point twice (a void
            // pinched shut there).
            if (Cross(a, b, c) == 0) {
                EXPECT_GT(std::count(p.begin(), p.end(), b), 1) << "collinear middle point " << i;
            }
            // Never outside the piece before the cut, never above the axis.
            EXPECT_TRUE(lo.X <= b.X && b.X <= hi.X && lo.Y <= b.Y && b.Y <= hi.Y) << "vertex " << i << " left the box";
            EXPECT_LE(b.Y, centre_.Y);
            EXPECT_FALSE(StrictlyInsideConvex(sweep, b)) << "vertex " << i << " left inside the sweep";
            if (i > 0) {
                EXPECT_TRUE(b.Y < p[0].Y || (b.Y == p[0].Y && b.X > p[0].X)) << "start vertex " << i;
            }
        }
        // Simple: only the cut's neighbourhood changed (a few steps round the sweep).
        IntPoint sweepLo = sweep[0];
        IntPoint sweepHi = sweep[0];
        for (const IntPoint& q : sweep) {
            sweepLo = {std::min(sweepLo.X, q.X - 3), std::min(sweepLo.Y, q.Y - 3)};
            sweepHi = {std::max(sweepHi.X, q.X + 3), std::max(sweepHi.Y, q.Y + 3)};
        }
        EXPECT_EQ(NotSimple(p, sweepLo, sweepHi), "");
        ASSERT_EQ(profile_.Edge().size(), n - 2);
        ASSERT_EQ(profile_.Bounds().size(), n - 3);
        for (std::size_t k = 0; k + 2 < n; ++k) {
            const glm::vec2 q = MathExtension::ToVector2(p[k + 1]);
            EXPECT_EQ(profile_.Edge()[k], glm::vec2(q.x, static_cast<float>(centre_.Y - p[k + 1].Y) / 4096.0f));
        }
        for (std::size_t k = 0; k + 3 < n; ++k) {
            const glm::vec2 a = MathExtension::ToVector2(p[k + 1]);
            const glm::vec2 b = MathExtension::ToVector2(p[k + 2]);
            EXPECT_EQ(profile_.Bounds()[k].pointA, glm::min(a, b));
            EXPECT_EQ(profile_.Bounds()[k].pointB, glm::max(a, b));
        }
    }

private:
    // The sweep of a convex counter-clockwise outline is convex and counter-clockwise (with
    // collinear runs), so "inside" is "left of every edge". A vertex the cut makes rounds by
    // less than a step, so it may sit that far inside; deeper is a missed cut.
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
    IntPoint centre_;
};

// The piece left on the lathe has the area the oracle gives for the same two polygons.
void ExpectAreaOfTheOracle(const std::optional<oracle::Expected>& expected, const TurningProfile& profile) {
    if (!expected) return;
    const double area = profile.Polygon() ? static_cast<double>(DoubleArea(*profile.Polygon())) / 2.0 : 0.0;
    bool matches = (expected->areas.empty() || expected->nothingAllowed) && !profile.Polygon();
    std::string areas;
    for (const double a : expected->areas) {
        matches |= profile.Polygon() && std::fabs(area - a) <= expected->tolerance;
        areas += " " + std::to_string(a);
    }
    EXPECT_TRUE(matches) << "kept " << (profile.Polygon() ? std::to_string(area) : "nothing") << ", oracle"
                         << (areas.empty() ? " nothing" : areas) << (expected->nothingAllowed ? " or nothing" : "")
                         << ", tolerance " << expected->tolerance;
}

// A polygon as a brace list, to be pasted into a regression case.
std::string Literal(const IntPolygon& p) {
    std::string out = "{";
    for (const IntPoint& q : p) out += "{" + std::to_string(q.X) + ", " + std::to_string(q.Y) + "}, ";
    return out + "}";
}

// Where the strokes come from. The first three are a chisel's strokes (plain sweeps, on a shared
// grid, and the cut from outside that play makes); the others are hostile: clips built on the
// profile's own geometry, where the difference's degenerate cases live.
enum class Family {
    Free,           // sweeps of random heads at random places
    OnGrid,         // the same on a grid the profile's earlier cuts share
    Play,           // the cut play makes: the head's hull out past the radius
    OnVertices,     // a clip vertex exactly on a profile vertex, or a step beside it
    OnEdges,        // a clip vertex exactly on a profile edge, or a step beside it
    AlongAxis,      // a clip edge along the axis, or a step off it
    AlongEndFaces,  // a clip edge along an end face, or a step beside it
    OffCentre,      // all of the hostile ones, with the piece's centre off the origin
};

struct PropertyRun {
    bool localCuts;  // the cuts the profile normally makes (local where that is exact), or every cut whole
    Family family;
};

// Clips made from the profile's own vertices and edges.
class HostileClips {
public:
    HostileClips(std::mt19937& rng, IntPoint centre) : rng_(rng), centre_(centre) {}

    IntPolygon Make(Family family, const IntPolygon& p) {
        if (family == Family::OffCentre) {
            family = static_cast<Family>(std::uniform_int_distribution<int>(
                static_cast<int>(Family::OnVertices), static_cast<int>(Family::AlongEndFaces))(rng_));
        }
        const std::size_t n = p.size();
        std::uniform_int_distribution<std::size_t> vertex(0, n - 1);
        IntPoint anchor;
        IntPoint second;
        switch (family) {
            case Family::OnVertices:
                anchor = Beside(p[vertex(rng_)]);
                second = Coin(0.3) ? Beside(p[vertex(rng_)]) : Near(anchor);
                break;
            case Family::OnEdges: {
                anchor = Beside(OnEdge(p, vertex(rng_)));
                second = Coin(0.5) ? Beside(OnEdge(p, vertex(rng_))) : Near(anchor);
                break;
            }
            case Family::AlongAxis: {
                const std::int64_t y = centre_.Y + Offset();
                anchor = {Coord(centre_.X - 2600, centre_.X + 2600), y};
                second = {Coord(centre_.X - 2600, centre_.X + 2600), y};
                if (Coin(0.3)) anchor.X = p[0].X + Offset();
                if (Coin(0.3)) second.X = p[n - 1].X + Offset();
                break;
            }
            default: {  // along an end face
                const bool left = Coin(0.5);
                const std::int64_t x = (left ? p[0].X : p[n - 1].X) + Offset();
                anchor = {x, Coord(centre_.Y - 4500, centre_.Y + 300)};
                second = {x, Coord(centre_.Y - 4500, centre_.Y + 300)};
                if (Coin(0.3)) anchor.Y = centre_.Y + Offset();
                break;
            }
        }
        // A third vertex (and now and then a fourth) to either side, kept convex.
        IntPolygon clip{anchor, second, Near(Coin(0.5) ? anchor : second)};
        if (Coin(0.3)) clip.push_back(Near(clip[2]));
        return ConvexHull(clip);
    }

private:
    bool Coin(double p) { return std::bernoulli_distribution(p)(rng_); }
    std::int64_t Coord(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
    }
    // Exactly on (half the time), else one step to a side.
    std::int64_t Offset() { return Coin(0.5) ? 0 : (Coin(0.5) ? 1 : -1); }
    IntPoint Beside(IntPoint q) { return Coin(0.5) ? q : IntPoint{q.X + Offset(), q.Y + Offset()}; }
    IntPoint Near(IntPoint q) {
        const std::int64_t reach = Coin(0.5) ? 64 : 1400;
        return {q.X + Coord(-reach, reach), q.Y + Coord(-reach, reach)};
    }
    // A point of edge i: a whole-step point inside it where there is one, else its start.
    IntPoint OnEdge(const IntPolygon& p, std::size_t i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % p.size()];
        const std::int64_t g = std::gcd(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
        if (g < 2) return a;
        const std::int64_t k = Coord(1, g - 1);
        return {a.X + (b.X - a.X) / g * k, a.Y + (b.Y - a.Y) / g * k};
    }
    static IntPolygon ConvexHull(IntPolygon points) {
        std::sort(points.begin(), points.end(),
                  [](const IntPoint& a, const IntPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
        points.erase(std::unique(points.begin(), points.end()), points.end());
        if (points.size() < 3) return points;
        IntPolygon hull(2 * points.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
            hull[k++] = points[i];
        }
        hull.resize(k - 1);
        return hull;
    }

    std::mt19937& rng_;
    IntPoint centre_;
};

const char* Name(Family f) {
    switch (f) {
        case Family::Free:
            return "Free";
        case Family::OnGrid:
            return "OnGrid";
        case Family::Play:
            return "Play";
        case Family::OnVertices:
            return "OnVertices";
        case Family::OnEdges:
            return "OnEdges";
        case Family::AlongAxis:
            return "AlongAxis";
        case Family::AlongEndFaces:
            return "AlongEndFaces";
        case Family::OffCentre:
            return "OffCentre";
    }
    return "";
}

class TurningProfileProperty : public ::testing::TestWithParam<PropertyRun> {};

// The failures recorded so far in the running test.
int Parts() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

TEST_P(TurningProfileProperty, RandomStrokesKeepEveryInvariantAndMatchTheOracle) {
    // Modest for the suite; WW_PROPERTY_RUNS=<n> soaks.
    const char* soak = std::getenv("WW_PROPERTY_RUNS");
    const int kRuns = soak ? std::max(1, std::atoi(soak)) : 24;
    constexpr int kStrokes = 150;
    const Family family = GetParam().family;
    const bool grid = family == Family::OnGrid;
    const bool hostile = family >= Family::OnVertices;
    const bool survey = std::getenv("WW_PROPERTY_SURVEY") != nullptr;
    int cuts = 0;
    int emptied = 0;
    int compared = 0;
    int failures = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 rng(static_cast<std::uint32_t>(1000 + run + 5000 * static_cast<int>(family)));
        std::uniform_real_distribution<float> x(-0.8f, 0.8f);
        std::uniform_real_distribution<float> y(-1.35f, 0.15f);
        std::uniform_real_distribution<float> step(-0.3f, 0.3f);
        // Off the origin: a centre on a sixteenth of a unit, so that the blank's corners stay
        // whole steps apart from it.
        glm::vec2 centreAt{0.0f, 0.0f};
        if (family == Family::OffCentre) {
            std::uniform_int_distribution<int> sixteenths(-24, 24);
            centreAt = {static_cast<float>(sixteenths(rng)) / 16.0f, static_cast<float>(sixteenths(rng)) / 16.0f};
        }
        const IntPoint centre = MathExtension::ToVector2i(centreAt);

        TurningProfile profile;
        profile.SetLocalCutsEnabled(GetParam().localCuts);
        int notified = 0;
        profile.AddPostShapeChangeAction([&] { ++notified; });
        profile.ResetState(centreAt);
        const ProfileInvariants invariants(profile, centre);
        HostileClips clips(rng, centre);
        const std::vector<glm::vec2> outline = RandomConvexOutline(rng, grid);
        IntPolygon sweep;
        BoundingBox bound;
        glm::vec2 position{x(rng), y(rng)};
        for (int s = 0; s < kStrokes; ++s) {
            if (hostile) {
                sweep = clips.Make(family, *profile.Polygon());
                if (sweep.size() < 3) continue;
            } else {
                // Mostly short strokes from where the chisel stands, now and then a long jump.
                glm::vec2 next = position + glm::vec2(step(rng), step(rng));
                if (s % 10 == 9) next = {x(rng), y(rng)};
                next = glm::clamp(next, glm::vec2(-0.8f, -1.35f), glm::vec2(0.8f, 0.15f));
                if (grid) next = OnGrid(next);
                if (family == Family::Play) {
                    BuildChiselCut(outline, position, next, profile.OutsideY(), sweep, bound);
                } else {
                    BuildChiselSweep(outline, position, next, sweep, bound);
                }
                position = next;
                if (!profile.OverlapChisel(bound)) continue;
            }
            const IntPolygon subject = *profile.Polygon();
            const int partsBefore = Parts();
            const std::optional<oracle::Expected> expected = oracle::ExpectedCut(subject, sweep, centre.X, centre.Y);
            compared += expected.has_value();
            const int before = notified;
            profile.Clip(sweep, centreAt);
            ++cuts;
            ASSERT_EQ(notified, before + 1);
            invariants.Check(sweep, subject);
            ExpectAreaOfTheOracle(expected, profile);
            // Deterministic: the same cut on a fresh profile gives the same piece.
            TurningProfile again;
            again.SetLocalCutsEnabled(GetParam().localCuts);
            again.SetPolygon(subject);
            again.Clip(sweep, centreAt);
            EXPECT_EQ(again.Polygon() != nullptr, profile.Polygon() != nullptr);
            if (again.Polygon() && profile.Polygon()) {
                EXPECT_EQ(*again.Polygon(), *profile.Polygon());
            }
            if (family == Family::Play && profile.Polygon()) {
                // Cut from outside only, the surface never turns back along the axis.
                for (std::size_t k = 1; k < profile.Edge().size(); ++k) {
                    EXPECT_GE(profile.Edge()[k].x, profile.Edge()[k - 1].x) << "the surface steps back at " << k;
                }
            }
            if (Parts() > partsBefore) {
                ADD_FAILURE() << "stroke " << s << ", centre (" << centre.X << ", " << centre.Y << ")\nsubject "
                              << Literal(subject) << "\nsweep " << Literal(sweep);
                // WW_PROPERTY_SURVEY=1 goes on after a failure (from a fresh blank) to count them.
                if (!survey) return;
                ++failures;
                profile.ResetState(centreAt);
                continue;
            }
            if (!profile.Polygon()) {
                ++emptied;
                profile.ResetState(centreAt);
            }
        }
    }
    std::printf("%s %s: %d runs, %d cuts, %d held against the oracle, %d emptied the lathe, %d failed\n",
                GetParam().localCuts ? "Local" : "Whole", Name(family), kRuns, cuts, compared, emptied, failures);
    // The strokes must actually exercise the difference, including cuts that empty the piece.
    EXPECT_GT(cuts, kRuns * 20);
    if (!hostile) {
        EXPECT_GT(emptied, 0);
    }
}

std::vector<PropertyRun> AllRuns() {
    std::vector<PropertyRun> runs;
    for (int f = 0; f <= static_cast<int>(Family::OffCentre); ++f) {
        for (const bool local : {true, false}) runs.push_back({local, static_cast<Family>(f)});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(CutPaths, TurningProfileProperty, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<PropertyRun>& info) {
                             return std::string(info.param.localCuts ? "Local" : "Whole") + Name(info.param.family);
                         });

}  // namespace
}  // namespace ww
