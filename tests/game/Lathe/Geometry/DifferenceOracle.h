#pragma once
// An independent reference for the profile's cut: the same subject and sweep through
// Boost.Geometry in double precision, and the area of the piece a cut must leave on the lathe.
// Used only by tests.

#include "game/Lathe/Geometry/IntPoint.h"

// Boost.Geometry's default-constructed points trip GCC's flow analysis once inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace ww::oracle {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point, false /*counter-clockwise*/, false /*open*/>;
using Multi = bg::model::multi_polygon<Polygon>;
using Ring = Polygon::ring_type;

inline double RingArea(const std::vector<IntPoint>& ring) {
    double sum = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        sum += static_cast<double>(ring[j].X) * static_cast<double>(ring[i].Y) -
               static_cast<double>(ring[i].X) * static_cast<double>(ring[j].Y);
    }
    return sum / 2;
}

// Our profile as a valid polygon: a boundary that visits a point twice around a loop running
// clockwise (a notch pinched shut) becomes an exterior ring with that loop as a hole.
inline Polygon ToPolygon(const IntPolygon& p) {
    std::vector<std::vector<IntPoint>> holes;
    std::vector<IntPoint> kept;
    for (const IntPoint& q : p) {
        std::size_t at = kept.size();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i] == q) {
                at = i;
                break;
            }
        }
        if (at < kept.size()) {
            std::vector<IntPoint> loop(kept.begin() + static_cast<std::ptrdiff_t>(at), kept.end());
            if (RingArea(loop) < 0) {
                holes.push_back(loop);
                kept.resize(at + 1);
                continue;
            }
        }
        kept.push_back(q);
    }
    Polygon out;
    for (const IntPoint& q : kept) out.outer().emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    for (const auto& h : holes) {
        Ring ring;
        for (const IntPoint& q : h) ring.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
        out.inners().push_back(ring);
    }
    bg::correct(out);
    return out;
}

inline double Perimeter(const IntPolygon& p) {
    double sum = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        sum += std::hypot(static_cast<double>(p[i].X - p[j].X), static_cast<double>(p[i].Y - p[j].Y));
    }
    return sum;
}

// The areas (in square steps) a cut of `subject` by the convex `sweep` may leave on the lathe,
// by the profile's own rules: a piece stays whose surface begins on one side of x0 and ends on
// the other (an end exactly on x0 counts) and that holds the axis at both ends; holes that touch
// its boundary were cut from outside and are gone, holes that touch nothing stay material. When
// several pieces pass, any of them may be the one kept; none passing leaves nothing. Nothing at
// all for a degenerate sweep, or when the library's own results do not add up.
struct Expected {
    std::vector<double> areas;    // empty: nothing may stay
    bool nothingAllowed = false;  // a keep decision that rounding may turn either way
    double tolerance = 0;         // the rounding a clipper on a whole-step grid may make
};

// Whether `q` lies within a step of the line through `a` and `b`: a vertex the difference may
// keep or merge away, depending on how it rounds the crossings beside it.
inline bool NearlyCollinear(const Point& a, const Point& q, const Point& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double length = std::hypot(dx, dy);
    if (length == 0) return true;
    return std::fabs(dx * (q.y() - a.y()) - dy * (q.x() - a.x())) / length <= 1.0;
}

// Whether `q` lies within a step of segment a-b, between its ends.
inline bool NearSegment(const Point& a, const Point& b, const Point& q) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double along = dx * (q.x() - a.x()) + dy * (q.y() - a.y());
    return along > 0 && along < dx * dx + dy * dy && NearlyCollinear(a, q, b);
}

// `decisive`: false when rounding could give the other answer: when the ring's first or last
// surface vertices lie within a step of the line that would replace them (a sliver the
// difference may merge away), or when a vertex of the inputs lies within a step of the ring's
// first or last surface edge (the exact difference drops it as collinear; rounded, it may stay),
// or when an end lies within a step of x0.
inline bool SpansX0(const Ring& ring, double x0, const std::vector<Point>& inputs, bool* decisive = nullptr) {
    const std::size_t n = ring.size();
    if (n < 3) return false;
    // Intersections on the axis come back a rounding error off it.
    const auto onAxis = [](const Point& q) { return std::fabs(q.y()) < 1e-6; };
    // The ring's top-left corner on the axis, as the profile's polygon[0].
    std::size_t a = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (!onAxis(ring[i])) continue;
        if (a == n || ring[i].x() < ring[a].x()) a = i;
    }
    if (a == n) {
        // A vertex a fraction of a step off the axis rounds onto it: the piece then hangs there.
        if (decisive && std::any_of(ring.begin(), ring.end(), [](const Point& q) { return std::fabs(q.y()) < 1.0; })) {
            *decisive = false;
        }
        return false;
    }
    const Point& first = ring[(a + 1) % n];  // polygon[1]
    // polygon[m - 1]: the far end of the axis edge, past any point the difference put on it.
    std::size_t b = (a + n - 1) % n;
    if (!onAxis(ring[b])) {
        // Hanging on the axis at a single point: a fraction of a step of axis edge, rounded
        // either way, keeps it or lets it fall.
        if (decisive) *decisive = false;
        return false;
    }
    while (b != a && onAxis(ring[(b + n - 1) % n])) b = (b + n - 1) % n;
    const Point& last = ring[(b + n - 1) % n];  // polygon[m - 2]
    const auto spans = [&](const Point& l, const Point& r) {
        const double left = l.x() - x0;
        const double right = r.x() - x0;
        return (left <= 0 && right >= 0 && left < right) || (left >= 0 && right <= 0 && left > right);
    };
    const bool answer = spans(first, last);
    if (decisive) {
        *decisive = true;
        // Up to a few vertices merged away at either end.
        constexpr std::size_t kMerged = 4;
        for (std::size_t k = 2; k <= kMerged && k + 2 <= n; ++k) {
            const Point& afterFirst = ring[(a + k) % n];
            bool sliver = true;
            for (std::size_t j = 1; j < k; ++j) sliver = sliver && NearlyCollinear(ring[a], ring[(a + j) % n], afterFirst);
            if (sliver && spans(afterFirst, last) != answer) *decisive = false;
            const Point& beforeLast = ring[(b + 2 * n - k) % n];
            sliver = true;
            for (std::size_t j = 1; j < k; ++j) sliver = sliver && NearlyCollinear(beforeLast, ring[(b + n - j) % n], ring[b]);
            if (sliver && spans(first, beforeLast) != answer) *decisive = false;
        }
        // An end within a step of x0 may round onto it, a tie that keeps the piece.
        if (!answer && (std::fabs(first.x() - x0) < 1.0 || std::fabs(last.x() - x0) < 1.0)) *decisive = false;
        for (const Point& q : inputs) {
            if (NearSegment(ring[a], first, q) && spans(q, last) != answer) *decisive = false;
            if (NearSegment(last, ring[b], q) && spans(first, q) != answer) *decisive = false;
        }
    }
    return answer;
}

// The profile's rule for a sweep that reached the axis from inside the wood: the notch it bites
// into the axis edge is closed inside the piece (the wood goes on around the axis), so it stays
// material. On a counter-clockwise ring: whatever follows the right axis corner, when closed
// along the axis it runs clockwise, is filled.
inline Ring FillAxisNotches(const Ring& ring) {
    const std::size_t n = ring.size();
    const auto onAxis = [](const Point& q) { return std::fabs(q.y()) < 1e-6; };
    std::size_t a = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (onAxis(ring[i]) && (a == n || ring[i].x() < ring[a].x())) a = i;
    }
    if (a == n) return ring;
    std::size_t corner = 1;
    while (corner < n && !onAxis(ring[(a + corner) % n])) ++corner;
    if (corner + 1 >= n) return ring;
    // Round to the left corner, and back along the axis.
    double doubleArea = 0;
    for (std::size_t k = corner; k <= n; ++k) {
        const Point& p = ring[(a + k) % n];
        const Point& q = ring[(a + (k == n ? corner : k + 1)) % n];
        doubleArea += p.x() * q.y() - q.x() * p.y();
    }
    if (doubleArea >= 0) return ring;
    Ring filled;
    for (std::size_t k = 0; k <= corner; ++k) filled.push_back(ring[(a + k) % n]);
    return filled;
}

// The area of `subject` that the convex `sweep` covers: the subject clipped by each of the
// sweep's edges in turn (Sutherland-Hodgman, exact in area for any simple subject against a
// convex clip). Zero for a sweep that is not convex.
inline double CoveredArea(const IntPolygon& subject, const IntPolygon& sweep) {
    std::vector<Point> clip;
    for (const IntPoint& q : sweep) clip.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    double clipArea = 0;
    for (std::size_t i = 0, j = clip.size() - 1; i < clip.size(); j = i++) clipArea += clip[j].x() * clip[i].y() - clip[i].x() * clip[j].y();
    const double orientation = clipArea >= 0 ? 1.0 : -1.0;
    const auto side = [&](const Point& a, const Point& b, const Point& q) {
        return orientation * ((b.x() - a.x()) * (q.y() - a.y()) - (b.y() - a.y()) * (q.x() - a.x()));
    };
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const Point& a = clip[i];
        const Point& b = clip[(i + 1) % clip.size()];
        const Point& c = clip[(i + 2) % clip.size()];
        if (side(a, b, c) < -1e-9) return 0;  // not convex
    }
    std::vector<Point> out;
    for (const IntPoint& q : subject) out.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    for (std::size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        const Point& a = clip[i];
        const Point& b = clip[(i + 1) % clip.size()];
        if (a.x() == b.x() && a.y() == b.y()) continue;
        const std::vector<Point> in = std::move(out);
        out.clear();
        for (std::size_t k = 0; k < in.size(); ++k) {
            const Point& p = in[k];
            const Point& q = in[(k + 1) % in.size()];
            const double sp = side(a, b, p);
            const double sq = side(a, b, q);
            if (sp >= 0) out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.emplace_back(p.x() + t * (q.x() - p.x()), p.y() + t * (q.y() - p.y()));
            }
        }
    }
    double area = 0;
    for (std::size_t i = 0, j = out.size() - 1; i < out.size(); j = i++) area += out[j].x() * out[i].y() - out[i].x() * out[j].y();
    return std::fabs(area) / 2;
}

inline std::optional<Expected> ExpectedCut(const IntPolygon& subject, const IntPolygon& sweep, std::int64_t x0) {
    Polygon clip;
    for (const IntPoint& q : sweep) clip.outer().emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    bg::correct(clip);
    if (std::fabs(bg::area(clip)) < 1.0) return std::nullopt;
    const Polygon from = ToPolygon(subject);
    Multi result;
    bg::difference(from, clip, result);
    // The library itself can lose a piece on thin or nearly self-touching input (a sliver of a
    // sweep along a notch a step or two wide). What it keeps must then still add up with what
    // the sweep covers, found here without it; where it does not, it has no answer to compare.
    if (std::fabs(bg::area(from) - bg::area(result) - CoveredArea(subject, sweep)) > 2.0 * Perimeter(sweep) + 64.0) {
        return std::nullopt;
    }
    std::vector<Point> inputs;
    for (const IntPoint& q : subject) inputs.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    for (const IntPoint& q : sweep) inputs.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    Expected expected;
    // Every new vertex may move by up to one step in each direction; the pieces on both sides
    // of each new boundary share that error.
    expected.tolerance = 2.0 * Perimeter(sweep) + 64.0;
    // A piece joined by a neck narrower than a step (a vertex that close to an edge of its own
    // boundary, not beside it) may come out whole or as the two pieces on either side of it:
    // the profile's difference parts such necks. Both readings are candidates.
    Multi candidates;
    for (const Polygon& piece : result) {
        candidates.push_back(piece);
        const Ring& ring = piece.outer();
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                const std::size_t k = (j + 1) % n;
                if (i == j || i == k || (i + 1) % n == j || (k + 1) % n == i) continue;
                if (!NearSegment(ring[j], ring[k], ring[i])) continue;
                Ring first;
                Ring second;
                for (std::size_t t = i;; t = (t + 1) % n) {
                    first.push_back(ring[t]);
                    if (t == j) break;
                }
                for (std::size_t t = k;; t = (t + 1) % n) {
                    second.push_back(ring[t]);
                    if (t == i) break;
                }
                expected.nothingAllowed = true;
                for (Ring* part : {&first, &second}) {
                    Polygon loop;
                    loop.outer() = *part;
                    bg::correct(loop);
                    if (part->size() >= 3 && std::fabs(bg::area(loop)) > 1.0) candidates.push_back(loop);
                }
            }
        }
    }
    for (Polygon piece : candidates) {
        piece.outer() = FillAxisNotches(piece.outer());
        bool decisive = true;
        const bool spans = SpansX0(piece.outer(), static_cast<double>(x0), inputs, &decisive);
        if (!decisive) expected.nothingAllowed = true;
        if (!spans && decisive) continue;
        double area = std::fabs(bg::area(Polygon{piece.outer(), {}}));
        bg::model::linestring<Point> outline(piece.outer().begin(), piece.outer().end());
        outline.push_back(piece.outer().front());
        for (const Ring& hole : piece.inners()) {
            bg::model::linestring<Point> h(hole.begin(), hole.end());
            h.push_back(hole.front());
            if (!bg::intersects(outline, h)) continue;
            // A hole that meets its boundary only on the axis is closed by the wood around the
            // axis, as a notch in the axis edge is: it stays material.
            std::vector<Point> contacts;
            bg::intersection(outline, h, contacts);
            const bool onAxisOnly = !contacts.empty() && std::all_of(contacts.begin(), contacts.end(), [](const Point& q) {
                return std::fabs(q.y()) < 1e-6;
            });
            if (!onAxisOnly) area -= std::fabs(bg::area(Polygon{hole, {}}));
        }
        expected.areas.push_back(area);
    }
    return expected;
}

}  // namespace ww::oracle
