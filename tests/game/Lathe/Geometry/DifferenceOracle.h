#pragma once
// An independent reference for the profile's cut: the same subject and sweep through
// Boost.Geometry in double precision, and the area of the piece a cut must leave on the lathe.
// Used only by tests.

#include "GeometryTestSupport.h"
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
// the other (an end exactly on x0 counts) and that holds the axis at both ends (a piece that
// meets the axis at a single point hangs there); holes that touch its boundary were cut from
// outside and are gone, holes that touch nothing, or only the axis, stay material. When several
// pieces pass, the profile keeps one of them; none passing leaves nothing.
//
// Strict: the profile decides every one of these on a grid 65536 times finer than its own, so
// the oracle accepts the other answer only where the exact geometry lies within kDecided of the
// line that decides (an end on x0, a vertex on the axis, a hole touching its ring): there the
// fine grid's rounding may go either way. The one rounding that can change a piece's form is
// the last one, of the kept piece to whole steps: a neck narrower than a step may close, and the
// piece may then part there (the part that spans x0 stays). Both readings of such a neck are
// candidates. Everything else the rounding does moves the boundary by at most a step.
struct Expected {
    std::vector<double> areas;    // empty: nothing may stay
    bool nothingAllowed = false;  // a keep decision within kDecided of its line
    double tolerance = 0;         // what rounding the new vertices to whole steps may move (RoundingAllowance)
};

// A fine grid's step is 1/65536 of a step; this is well above its rounding and far below any
// distance the strokes make on purpose.
constexpr double kDecided = 1.0 / 1024.0;

// Whether `q` lies within a step of segment a-b, between its ends.
inline bool NearSegment(const Point& a, const Point& b, const Point& q) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double along = dx * (q.x() - a.x()) + dy * (q.y() - a.y());
    const double length = std::hypot(dx, dy);
    return length > 0 && along > 0 && along < dx * dx + dy * dy &&
           std::fabs(dx * (q.y() - a.y()) - dy * (q.x() - a.x())) / length < 1.0;
}

// The keep rule on one exact ring (axis at y0). `decisive` turns false where an answer rests on
// a distance below kDecided.
// The ring without vertices that lie on the line through their neighbours (the library puts
// a vertex where the other polygon touches an edge; the profile's form has none).
inline Ring WithoutStraightVertices(Ring ring) {
    for (bool removed = true; removed && ring.size() > 3;) {
        removed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() > 3; ++i) {
            const Point& a = ring[(i + ring.size() - 1) % ring.size()];
            const Point& q = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double off = std::fabs((b.x() - a.x()) * (q.y() - a.y()) - (b.y() - a.y()) * (q.x() - a.x()));
            if (length > 0 && off / length < 1e-6) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        }
    }
    return ring;
}

inline bool SpansX0Of(const Ring& ring, double x0, double y0, bool* decisive);

// A vertex in line with its neighbours (a touch point of the other polygon, or a corner a
// crossing lands in line with) is kept or merged away by the fine grid's rounding of the
// crossing beside it: where the answer turns on it, both are accepted.
inline bool SpansX0(const Ring& original, double x0, double y0, const std::vector<Point>& inputs, bool* decisive) {
    const Ring ring = WithoutStraightVertices(original);
    const bool answer = SpansX0Of(ring, x0, y0, decisive);
    bool rawDecisive = true;
    if (SpansX0Of(original, x0, y0, &rawDecisive) != answer) *decisive = false;
    // The same for a vertex of the inputs that lies within kDecided of the ring's boundary (the
    // library merged it away as in line; the fine grid may keep it): the ring with it put back.
    const std::size_t n = ring.size();
    for (const Point& q : inputs) {
        for (std::size_t i = 0; i < n && *decisive; ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % n];
            const double dx = b.x() - a.x();
            const double dy = b.y() - a.y();
            const double length = std::hypot(dx, dy);
            const double along = dx * (q.x() - a.x()) + dy * (q.y() - a.y());
            if (length == 0 || along <= 0 || along >= length * length) continue;
            if (std::fabs(dx * (q.y() - a.y()) - dy * (q.x() - a.x())) / length >= kDecided) continue;
            Ring with = ring;
            with.insert(with.begin() + static_cast<std::ptrdiff_t>(i) + 1, q);
            bool ignored = true;
            if (SpansX0Of(with, x0, y0, &ignored) != answer) *decisive = false;
        }
    }
    return answer;
}

inline bool SpansX0Of(const Ring& ring, double x0, double y0, bool* decisive) {
    const std::size_t n = ring.size();
    if (n < 3) return false;
    // Intersections on the axis come back a rounding error off it.
    const auto onAxis = [&](const Point& q) { return std::fabs(q.y() - y0) < 1e-7; };
    std::size_t a = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (onAxis(ring[i]) && (a == n || ring[i].x() < ring[a].x())) a = i;
    }
    if (a == n) {
        if (std::any_of(ring.begin(), ring.end(), [&](const Point& q) { return std::fabs(q.y() - y0) < kDecided; })) {
            *decisive = false;
        }
        return false;
    }
    const Point& first = ring[(a + 1) % n];  // polygon[1]
    // polygon[m - 2]: before the far end of the axis edge, past any point on the axis; for a
    // piece that meets the axis at a single point, the vertex before that point.
    std::size_t b = (a + n - 1) % n;
    if (onAxis(ring[b])) {
        while (b != a && onAxis(ring[(b + n - 1) % n])) b = (b + n - 1) % n;
    } else {
        b = a;
    }
    const Point& last = ring[(b + n - 1) % n];
    for (const Point* end : {&first, &last}) {
        if (std::fabs(end->x() - x0) < kDecided || (!onAxis(*end) && std::fabs(end->y() - y0) < kDecided)) {
            *decisive = false;
        }
    }
    const double left = first.x() - x0;
    const double right = last.x() - x0;
    return (left <= 0 && right >= 0 && left < right) || (left >= 0 && right <= 0 && left > right);
}

// The profile's rule for a sweep that reached the axis from inside the wood: the notch it bites
// into the axis edge is closed inside the piece (the wood goes on around the axis), so it stays
// material. On a counter-clockwise ring: whatever follows the right axis corner, when closed
// along the axis it runs clockwise, is filled.
inline Ring FillAxisNotches(const Ring& ring, double y0) {
    const std::size_t n = ring.size();
    const auto onAxis = [&](const Point& q) { return std::fabs(q.y() - y0) < 1e-7; };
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
    for (std::size_t i = 0, j = clip.size() - 1; i < clip.size(); j = i++)
        clipArea += clip[j].x() * clip[i].y() - clip[i].x() * clip[j].y();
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
    for (std::size_t i = 0, j = out.size() - 1; i < out.size(); j = i++)
        area += out[j].x() * out[i].y() - out[i].x() * out[j].y();
    return std::fabs(area) / 2;
}

inline std::optional<Expected> ExpectedCut(const IntPolygon& subject, const IntPolygon& sweep, std::int64_t x0,
                                           std::int64_t y0 = 0) {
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
    if (std::fabs(bg::area(from) - bg::area(result) - CoveredArea(subject, sweep)) > Perimeter(sweep) + 16.0) {
        return std::nullopt;
    }
    Expected expected;
    expected.tolerance = RoundingAllowance(subject, sweep);
    std::vector<Point> inputs;
    for (const IntPoint& q : subject) inputs.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
    for (const IntPoint& q : sweep) inputs.emplace_back(static_cast<double>(q.X), static_cast<double>(q.Y));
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
                // A neck narrower than a step: rounded, it may close, and the piece part there.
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
                // Across material only: both parts hold some (a chord across a slit of void
                // leaves one part running the other way round).
                const auto signedArea = [](const Ring& r) {
                    double sum = 0;
                    for (std::size_t t = 0, u = r.size() - 1; t < r.size(); u = t++)
                        sum += r[u].x() * r[t].y() - r[t].x() * r[u].y();
                    return sum / 2;
                };
                if (signedArea(first) <= 1.0 || signedArea(second) <= 1.0) continue;
                for (Ring* part : {&first, &second}) {
                    Polygon loop;
                    loop.outer() = *part;
                    bg::correct(loop);
                    candidates.push_back(loop);
                }
            }
        }
    }
    for (Polygon piece : candidates) {
        piece.outer() = FillAxisNotches(piece.outer(), static_cast<double>(y0));
        bool decisive = true;
        const bool spans = SpansX0(piece.outer(), static_cast<double>(x0), static_cast<double>(y0), inputs, &decisive);
        if (!decisive) expected.nothingAllowed = true;
        if (!spans && decisive) continue;
        double area = std::fabs(bg::area(Polygon{piece.outer(), {}}));
        bg::model::linestring<Point> outline(piece.outer().begin(), piece.outer().end());
        outline.push_back(piece.outer().front());
        std::vector<bg::model::linestring<Point>> holes;
        for (const Ring& hole : piece.inners()) {
            holes.emplace_back(hole.begin(), hole.end());
            holes.back().push_back(hole.front());
        }
        // A hole is reached from outside when it touches the boundary, or a hole that is
        // reached (a void behind a notch pinched shut to a point). A hole that meets the
        // boundary only on the axis is closed by the wood around the axis, as a notch in the
        // axis edge is: it stays material.
        const auto touches = [&](const bg::model::linestring<Point>& a, const bg::model::linestring<Point>& b,
                                 bool axisCloses) {
            if (!bg::intersects(a, b)) return false;
            if (!axisCloses) return true;
            std::vector<Point> contacts;
            bg::intersection(a, b, contacts);
            return contacts.empty() || !std::all_of(contacts.begin(), contacts.end(), [&](const Point& q) {
                       return std::fabs(q.y() - static_cast<double>(y0)) < 1e-7;
                   });
        };
        std::vector<char> reached(holes.size(), 0);
        for (std::size_t h = 0; h < holes.size(); ++h) reached[h] = touches(outline, holes[h], true);
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t h = 0; h < holes.size(); ++h) {
                for (std::size_t g = 0; g < holes.size() && !reached[h]; ++g) {
                    if (reached[g] && touches(holes[g], holes[h], false)) reached[h] = grew = true;
                }
            }
        }
        double undecided = 0;  // holes a fine-grid rounding away from touching their ring
        for (std::size_t h = 0; h < holes.size(); ++h) {
            const double holeArea = std::fabs(bg::area(Polygon{piece.inners()[h], {}}));
            if (reached[h]) {
                area -= holeArea;
            } else {
                const double apart = bg::distance(outline, holes[h]);
                if (apart < kDecided) undecided += holeArea;
            }
        }
        expected.areas.push_back(area);
        if (undecided > 0) expected.areas.push_back(area - undecided);
    }
    return expected;
}

}  // namespace ww::oracle
