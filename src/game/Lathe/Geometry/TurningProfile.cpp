#include "game/Lathe/Geometry/TurningProfile.h"

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace ww {

namespace {
constexpr std::size_t kInitialCapacity = 1024;  // surface points before the buffers first grow

// A sweep that reaches the axis from inside the wood, without opening the surface or an end
// face, bites a notch into the axis edge: the boundary comes back to the axis at the right
// corner, dips below it and returns to it before the left corner. Around the axis the wood goes
// on (the profile is half of the section), so that void is closed inside the piece, like a
// hole, and the chisel never reached it from outside: the material stays and the axis edge is
// one edge again. What follows the first return to the axis is such notches when, closed along
// the axis, it runs clockwise (voids only); otherwise it is left alone (a piece beyond a point
// where the surface touches the axis).
//
// A corner that the sweep covers, if only by a fraction of a step, opened the end face there:
// the notch was reached from outside, although the crossing beside the corner rounded onto it.
// That corner is moved a step down the end face, below the crossing, where it belongs.
bool StrictlyInside(const IntPolygon& polygon, const IntPoint& q) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const IntPoint& a = polygon[i];
        const IntPoint& b = polygon[j];
        const __int128 cross =
            static_cast<__int128>(b.X - a.X) * (q.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (q.X - a.X);
        const bool between = std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= q.Y &&
                             q.Y <= std::max(a.Y, b.Y);
        if (cross == 0 && between) return false;  // on the boundary
        if ((a.Y > q.Y) != (b.Y > q.Y) && ((b.Y > a.Y) ? cross > 0 : cross < 0)) inside = !inside;
    }
    return inside;
}

void FillAxisNotches(IntPolygon& p, std::int64_t axisY, const IntPolygon& clip) {
    if (p.size() < 4 || p[0].Y != axisY) return;
    // A void that meets the boundary only at the left axis corner comes back as a loop right
    // after it, from the corner back to the corner.
    const auto again = std::find(p.begin() + 1, p.end(), p[0]);
    if (again != p.end()) {
        __int128 loop = 0;
        for (auto it = p.begin(); it != again; ++it) {
            const IntPoint& a = *it;
            const IntPoint& b = *(it + 1);
            loop += static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(b.X) * a.Y;
        }
        if (loop < 0) p.erase(p.begin() + 1, again + 1);
    }
    const std::size_t m = p.size();
    if (m < 4) return;
    // The first point back on the axis, in blocks looked at without a branch inside: on most
    // profiles it is the last one.
    constexpr std::size_t kBlock = 32;
    std::size_t corner = 1;
    for (bool onAxis = false; !onAxis && corner < m;) {
        const std::size_t until = std::min(m, corner + kBlock);
        for (std::size_t i = corner; i < until; ++i) onAxis |= p[i].Y == axisY;
        if (!onAxis) corner = until;
    }
    while (corner < m && p[corner].Y != axisY) ++corner;
    if (corner + 1 >= m) return;
    if (StrictlyInside(clip, p[0]) || StrictlyInside(clip, p[corner])) {
        // The crossing on the end face rounded up onto the axis; a step below it, the end face
        // ends where the sweep opened it, and the notch is the surface's own.
        const bool left = StrictlyInside(clip, p[0]);
        if (StrictlyInside(clip, p[corner])) p[corner].Y = axisY - 1;
        if (left) p[0].Y = axisY - 1;
        NormalizeBoundary(p);
        return;
    }
    // The loop from the corner round to p[0], closed along the axis from p[0] back to the corner.
    // p[m-1] is normally on the axis too; a notch whose far crossing rounded onto the left
    // corner ends at p[0] itself.
    __int128 doubleArea = 0;
    for (std::size_t i = corner; i < m; ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % m];
        doubleArea += static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(b.X) * a.Y;
    }
    doubleArea += static_cast<__int128>(p[0].X) * p[corner].Y - static_cast<__int128>(p[corner].X) * p[0].Y;
    if (doubleArea >= 0) return;
    // A loop that meets the rest of the boundary at a point is no notch closed inside the piece:
    // it is pieces touching there (or a void pinched onto the piece), for the contact rules.
    IntPolygon loop(p.begin() + static_cast<std::ptrdiff_t>(corner) + 1, p.end());
    std::sort(loop.begin(), loop.end(), PointLess);
    for (std::size_t i = 1; i < corner; ++i) {
        if (std::binary_search(loop.begin(), loop.end(), p[i], PointLess)) return;
    }
    p.resize(corner + 1);
}

// a + b, held at the limits of the type: boxes grown round points of any range stay defined.
std::int64_t Saturated(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return sum;
}

int FineShift(const IntPolygon& a, const IntPolygon& b, const IntPoint& c) {
    const auto size = [](std::int64_t v) {
        return v == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : std::abs(v);
    };
    // The largest magnitude is that of the smallest or the largest coordinate.
    IntPoint least = c;
    IntPoint most = c;
    for (const IntPolygon* polygon : {&a, &b}) {
        for (const IntPoint& q : *polygon) {
            least = {std::min(least.X, q.X), std::min(least.Y, q.Y)};
            most = {std::max(most.X, q.X), std::max(most.Y, q.Y)};
        }
    }
    const std::int64_t lo = std::min(least.X, least.Y);
    const std::int64_t hi = std::max(most.X, most.Y);
    const std::int64_t m = std::max(size(lo), size(hi));
    int s = 0;
    while (s < 16 && m <= (MathExtension::MaxCoordinate >> (s + 1))) ++s;
    return s;
}

void ScaleUp(const IntPolygon& from, int shift, IntPolygon& to) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i)
        to[i] = {from[i].X * (std::int64_t{1} << shift), from[i].Y * (std::int64_t{1} << shift)};
}

// How many points a and b have in common from their start, stepping by `step` (1: forward, -1:
// back), up to `count`. Blocks first: a cut leaves most of the ring as it was.
std::size_t CommonRun(const IntPoint* a, const IntPoint* b, std::size_t count, std::ptrdiff_t step) {
    constexpr std::size_t kBlock = 32;
    std::size_t k = 0;
    while (k + kBlock <= count) {
        const IntPoint* ra = step > 0 ? a + k : a - static_cast<std::ptrdiff_t>(k + kBlock - 1);
        const IntPoint* rb = step > 0 ? b + k : b - static_cast<std::ptrdiff_t>(k + kBlock - 1);
        if (std::memcmp(ra, rb, kBlock * sizeof(IntPoint)) != 0) break;
        k += kBlock;
    }
    while (k < count && a[static_cast<std::ptrdiff_t>(k) * step] == b[static_cast<std::ptrdiff_t>(k) * step]) ++k;
    return k;
}

std::int64_t RoundShift(std::int64_t v, int shift) {
    if (shift == 0) return v;
    return (v + (std::int64_t{1} << (shift - 1))) >> shift;
}

// Whether segment a-b meets the closed square of half-width `half` around c.
bool MeetsSquare(const IntPoint& a, const IntPoint& b, const IntPoint& c, std::int64_t half) {
    if (std::max(a.X, b.X) < c.X - half || std::min(a.X, b.X) > c.X + half || std::max(a.Y, b.Y) < c.Y - half ||
        std::min(a.Y, b.Y) > c.Y + half) {
        return false;
    }
    int positive = 0;
    int negative = 0;
    for (const std::int64_t dx : {-half, half}) {
        for (const std::int64_t dy : {-half, half}) {
            const __int128 side = static_cast<__int128>(b.X - a.X) * (c.Y + dy - a.Y) -
                                  static_cast<__int128>(b.Y - a.Y) * (c.X + dx - a.X);
            positive += side > 0;
            negative += side < 0;
        }
    }
    return positive < 4 && negative < 4;
}

// The keep rule, on one boundary in normalised form: its surface begins on one side of x0 and
// ends on the other, and it still reaches the axis at both ends. An end exactly on x0 (a tie)
// counts as spanning, so a tie keeps the piece rather than emptying the lathe.
enum class Spans { No, Tie, Strictly };
// A void pinched shut on an end face leaves a point there that the boundary visits twice, in
// line with the face: the surface begins (or ends) past the void, where the face does.
// `pinchesPossible` false: the caller knows that no point of P repeats (none lies where the cut
// or an earlier one could have pinched the boundary), which spares the look.
Spans SpansCentre(const IntPolygon& P, const IntPoint& c, bool pinchesPossible = true) {
    const std::size_t m = P.size();
    if (m < 3 || P[0].Y != c.Y || P[m - 1].Y != c.Y) return Spans::No;
    const auto inLine = [](const IntPoint& a, const IntPoint& b, const IntPoint& q) {
        return static_cast<__int128>(b.X - a.X) * (q.Y - a.Y) == static_cast<__int128>(b.Y - a.Y) * (q.X - a.X);
    };
    std::size_t first = 1;
    for (; pinchesPossible;) {
        const auto again = std::find(P.begin() + static_cast<std::ptrdiff_t>(first) + 1, P.end() - 1, P[first]);
        const std::size_t j = static_cast<std::size_t>(again - P.begin());
        if (again == P.end() - 1 || j + 1 >= m - 1 || !inLine(P[0], P[first], P[j + 1])) break;
        first = j + 1;
    }
    std::size_t last = m - 2;
    for (; pinchesPossible;) {
        const auto again = std::find(P.begin() + 1, P.begin() + static_cast<std::ptrdiff_t>(last), P[last]);
        const std::size_t i = static_cast<std::size_t>(again - P.begin());
        if (again == P.begin() + static_cast<std::ptrdiff_t>(last) || i <= 1 || !inLine(P[m - 1], P[last], P[i - 1]))
            break;
        last = i - 1;
    }
    const std::int64_t left = P[first].X - c.X;
    const std::int64_t right = P[last].X - c.X;
    if ((left < 0 && right > 0) || (left > 0 && right < 0)) return Spans::Strictly;
    return (left == 0) != (right == 0) ? Spans::Tie : Spans::No;
}

// Whether two edges meet anywhere but at an end they share, or run along each other.
bool EdgesClash(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
    if (std::max(a.X, b.X) < std::min(c.X, d.X) || std::max(c.X, d.X) < std::min(a.X, b.X) ||
        std::max(a.Y, b.Y) < std::min(c.Y, d.Y) || std::max(c.Y, d.Y) < std::min(a.Y, b.Y)) {
        return false;
    }
    const auto side = [](const IntPoint& p, const IntPoint& q, const IntPoint& r) {
        const __int128 v =
            static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
        return (v > 0) - (v < 0);
    };
    const int o1 = side(a, b, c);
    const int o2 = side(a, b, d);
    const int o3 = side(c, d, a);
    const int o4 = side(c, d, b);
    if (o1 * o2 > 0 || o3 * o4 > 0) return false;
    const bool shared = a == c || a == d || b == c || b == d;
    if (o1 == 0 && o2 == 0) {
        // In line with overlapping boxes: a shared end alone is a plain corner.
        if (!shared) return true;
        const IntPoint& far1 = (a == c || a == d) ? b : a;
        const IntPoint& common = (a == c || a == d) ? a : b;
        const IntPoint& far2 = (common == c) ? d : c;
        // Both run on from the common end the same way: they overlap.
        return (static_cast<__int128>(far1.X - common.X) * (far2.X - common.X) +
                static_cast<__int128>(far1.Y - common.Y) * (far2.Y - common.Y)) > 0;
    }
    return !shared;
}
}  // namespace

TurningProfile::TurningProfile() {
    polygon_.reserve(kInitialCapacity);
    edge_.reserve(kInitialCapacity);
    bounds_.reserve(kInitialCapacity);
    endFaceBounds_[0] = endFaceBounds_[1] = BoundingBox::Empty();
}

void TurningProfile::ResetState(glm::vec2 p) {
    const float halfWidth = width / 2.0f;
    polygon_.clear();
    const bool sizeUsable = width > 0.0f && height > 0.0f && std::isfinite(width) && std::isfinite(height) &&
                            MathExtension::IsUsable({p.x - halfWidth, p.y - height}) &&
                            MathExtension::IsUsable({p.x + halfWidth, p.y});
    if (!sizeUsable) {
        // A blank of no size would turn into a clockwise profile or NaN texture coordinates.
        LogError("TurningController: blank of width " + std::to_string(width) + " and height " +
                 std::to_string(height) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                 ") refused; width and height must be greater than 0 (the piece stays empty)");
        hasPolygon_ = false;
        ExtractEdge();
        PostShapeChange();
        return;
    }
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x - halfWidth, p.y)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x - halfWidth, p.y - height)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x + halfWidth, p.y - height)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x + halfWidth, p.y)));
    hasPolygon_ = true;
    polygonPinches_.clear();
    ExtractEdge();
    PostShapeChange();
}

bool TurningProfile::OverlapChisel(const BoundingBox& bound) const {
    if (!hasPolygon_) return false;
    // The end faces first: a chisel coming in from either end meets them before the surface.
    if (endFaceBounds_[0].Overlap(bound) || endFaceBounds_[1].Overlap(bound)) return true;
    return std::any_of(bounds_.begin(), bounds_.end(), [&](const BoundingBox& b) { return b.Overlap(bound); });
}

// The edges at vertex i against every other edge. A spike (an edge and the next running back
// along it) is no clash: the boundary's normalisation takes it away.
bool TurningProfile::VertexClashes(std::size_t i) const {
    const std::size_t n = polygon_.size();
    for (const std::size_t edge : {(i + n - 1) % n, i}) {
        const std::size_t next = edge + 1 < n ? edge + 1 : 0;
        const std::size_t previous = edge > 0 ? edge - 1 : n - 1;
        const IntPoint& a = polygon_[edge];
        const IntPoint& b = polygon_[next];
        if (a == b) continue;
        for (const std::size_t j : nearEdges_) {
            if (j == edge || j == next || j == previous) continue;
            const IntPoint& c = polygon_[j];
            const IntPoint& d = polygon_[j + 1 < n ? j + 1 : 0];
            if (c == d) continue;
            if (EdgesClash(a, b, c, d)) return true;
        }
    }
    return false;
}

// The edges that can meet one at a moved vertex: those that reach the box of the moved
// vertices' edges, grown by two steps (a moved vertex may be tried a step further on); and the
// points in the cut's box, or where the profile touched itself, for FindPinches.
void TurningProfile::CollectNearEdges() {
    const std::size_t n = polygon_.size();
    nearEdges_.clear();
    near_.clear();
    IntPoint lo = cutLo_;
    IntPoint hi = cutHi_;
    for (const std::size_t i : moved_) {
        for (const IntPoint& q : {polygon_[(i + n - 1) % n], polygon_[i], polygon_[(i + 1) % n]}) {
            lo = {std::min(lo.X, Saturated(q.X, -2)), std::min(lo.Y, Saturated(q.Y, -2))};
            hi = {std::max(hi.X, Saturated(q.X, 2)), std::max(hi.Y, Saturated(q.Y, 2))};
        }
    }
    const bool anyOld = !polygonPinches_.empty();
    // Most of the ring lies wholly to one side of the box in x: blocks of edges whose ends all
    // lie left of it, or all right of it, are passed over after a cheap look (the
    // cut's box lies inside the box, so no point of such a block is in it either). Points where
    // the profile touched itself can lie anywhere, so with any of them every point is looked at.
    constexpr std::size_t kBlock = 32;
    const IntPoint* ring = polygon_.data();
    for (std::size_t from = 0; from < n; from += kBlock) {
        const std::size_t until = std::min(n, from + kBlock);
        if (!anyOld) {
            // The block's edges run through its points and the next block's first one.
            std::int64_t least = ring[until < n ? until : 0].X;
            std::int64_t most = least;
            for (std::size_t j = from; j < until; ++j) {
                least = std::min(least, ring[j].X);
                most = std::max(most, ring[j].X);
            }
            if (most < lo.X || least > hi.X) continue;
        }
        CollectNearEdgesIn(from, until, lo, hi, anyOld);
    }
}

void TurningProfile::CollectNearEdgesIn(std::size_t from, std::size_t until, const IntPoint& lo, const IntPoint& hi,
                                        bool anyOld) {
    const std::size_t n = polygon_.size();
    for (std::size_t j = from; j < until; ++j) {
        const IntPoint& c = polygon_[j];
        const IntPoint& d = polygon_[j + 1 < n ? j + 1 : 0];
        if (std::max(c.X, d.X) >= lo.X && std::min(c.X, d.X) <= hi.X && std::max(c.Y, d.Y) >= lo.Y &&
            std::min(c.Y, d.Y) <= hi.Y) {
            nearEdges_.push_back(j);
        }
        if ((cutLo_.X <= c.X && c.X <= cutHi_.X && cutLo_.Y <= c.Y && c.Y <= cutHi_.Y) || (anyOld && WasPinch(c))) {
            near_.push_back(j);
        }
    }
}

bool TurningProfile::RoundingLeftDegenerate() const {
    const std::size_t n = polygon_.size();
    if (n < 5) return true;
    // polygon_[m + d], round the ring.
    const auto at = [&](std::size_t m, std::ptrdiff_t d) -> const IntPoint& {
        return polygon_[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m + 2 * n) + d) % n];
    };
    const auto inLine = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        return static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) == static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
    };
    for (const std::size_t m : moved_) {
        if (at(m, -1) == at(m, 0) || at(m, 0) == at(m, 1)) return true;
        if (inLine(at(m, -2), at(m, -1), at(m, 0)) || inLine(at(m, -1), at(m, 0), at(m, 1)) ||
            inLine(at(m, 0), at(m, 1), at(m, 2))) {
            return true;
        }
    }
    return false;
}

// The commonest thing rounding does to the ring: a vertex the cut made lands on the step of its
// neighbour. The two are one vertex (the first stays, as the tidying keeps it); where that
// leaves nothing else in line, the ring needs no tidying of the whole. False where a repeat
// wraps round the ring's start, which the whole tidying settles.
bool TurningProfile::MergeRepeatedMoved() {
    IntPolygon& p = polygon_;
    const std::size_t n = p.size();
    if (n < 5 || p[0] == p[n - 1] || moved_.empty()) return false;
    // Before the first vertex the rounding moved, the ring is as it was.
    const std::size_t from = moved_.front() > 0 ? moved_.front() - 1 : 0;
    std::size_t w = from;
    std::size_t next = 0;  // into moved_, ascending
    std::size_t kept = 0;  // moved vertices still in the ring, renumbered
    bool any = false;
    for (std::size_t r = from; r < n; ++r) {
        const bool moved = next < moved_.size() && moved_[next] == r;
        if (moved) ++next;
        if (w > 0 && p[w - 1] == p[r]) {
            any = true;
            // Its neighbour stands for it: still looked at as a vertex the rounding moved.
            if (moved && (kept == 0 || moved_[kept - 1] != w - 1)) moved_[kept++] = w - 1;
            continue;
        }
        if (moved) moved_[kept++] = w;
        p[w++] = p[r];
    }
    p.resize(w);
    moved_.resize(kept);
    return any;
}

bool TurningProfile::RoundingClashes() const {
    return std::any_of(moved_.begin(), moved_.end(), [&](std::size_t i) { return VertexClashes(i); });
}

// Where the nearest step puts an edge at vertex i across another, one of the other corners of
// the step's cell round the vertex may not (still within a step of it).
void TurningProfile::PlaceClashingVertex(std::size_t i, int shift, const IntPoint& centre) {
    IntPolygon& p = polygon_;
    const std::int64_t unit = std::int64_t{1} << shift;
    const IntPoint& q = fineKept_[i];
    const IntPoint nearest = p[i];
    const std::int64_t x0 = q.X >> shift;
    const std::int64_t y0 = q.Y >> shift;
    const std::int64_t x1 = x0 + ((q.X & (unit - 1)) != 0 ? 1 : 0);  // a whole step stays
    const std::int64_t y1 = y0 + ((q.Y & (unit - 1)) != 0 ? 1 : 0);
    for (const IntPoint corner : {IntPoint{x0, y0}, IntPoint{x1, y0}, IntPoint{x0, y1}, IntPoint{x1, y1}}) {
        if (corner == nearest || (q.Y < centre.Y * unit && corner.Y >= centre.Y)) continue;
        p[i] = corner;
        if (!VertexClashes(i)) return;
    }
    // A sliver thinner than a step at the vertex: without it, the boundary runs straight past,
    // which moves it by less than a step. Not the surface's first or last vertex, though: the
    // keep rule reads the surface's ends there, and without it the surface would begin at
    // the next vertex, maybe across x0.
    if (i == 1 || i + 2 == p.size()) return;
    const IntPoint& before = p[(i + p.size() - 1) % p.size()];
    const IntPoint& after = p[(i + 1) % p.size()];
    const long double dx = static_cast<long double>(after.X - before.X);
    const long double dy = static_cast<long double>(after.Y - before.Y);
    const long double length = std::sqrt(dx * dx + dy * dy);
    const long double off = std::fabs(dx * (static_cast<long double>(q.Y) / unit - before.Y) -
                                      dy * (static_cast<long double>(q.X) / unit - before.X));
    p[i] = before;
    if (length == 0 || off > length || VertexClashes(i)) p[i] = nearest;
}

// Brings the kept piece (on the fine grid) back to whole steps: each coordinate to the nearest
// step, halves upward, one rule for every vertex a cut makes. A vertex below the axis never
// rounds onto it (the piece would change which of its points hold the axis), it stays a step
// below. Where that moves an edge across another (two edges less than a step apart), the piece
// is snap-rounded instead: every edge that passes through the square a vertex rounds to is bent
// through that vertex, which moves no edge across another. A neck that this closes to a point
// is finer than anything the mesh can show: the piece parts there, and the part that spans x0
// stays, the rest falls.
void TurningProfile::RoundBack(int shift, const IntPoint& centre, const IntPolygon& before) {
    IntPolygon& p = polygon_;
    pinches_.clear();
    moved_.clear();
    bool snapped = false;
    const std::int64_t unit = std::int64_t{1} << shift;
    const auto roundPoint = [&](const IntPoint& q) {
        IntPoint r{RoundShift(q.X, shift), RoundShift(q.Y, shift)};
        if (q.Y < centre.Y * unit && r.Y >= centre.Y) r.Y = centre.Y - 1;
        return r;
    };
    // New pinches and clashes lie where the cut made its vertices, within the clip's box.
    cutLo_ = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    cutHi_ = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    for (const IntPoint& c : fineClip_) {
        const IntPoint q{RoundShift(c.X, shift), RoundShift(c.Y, shift)};
        cutLo_ = {std::min(cutLo_.X, Saturated(q.X, -2)), std::min(cutLo_.Y, Saturated(q.Y, -2))};
        cutHi_ = {std::max(cutHi_.X, Saturated(q.X, 2)), std::max(cutHi_.Y, Saturated(q.Y, 2))};
    }
    bool nearFresh = false;
    if (shift > 0) {
        // Before the cut's first new vertex and after its last, the ring is the profile's as it
        // stood (a local cut glues its stretch between the two): those vertices are copied from
        // it whole, and only the stretch between is brought back vertex by vertex.
        const std::size_t size = p.size();
        const std::size_t m = fineSubject_.size();
        const std::size_t head = CommonRun(p.data(), fineSubject_.data(), std::min(size, m), 1);
        const std::size_t tail =
            CommonRun(p.data() + size - 1, fineSubject_.data() + m - 1, std::min(size, m) - head, -1);
        fineKept_.swap(p);
        p.resize(size);
        std::copy(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(head), p.begin());
        std::copy(before.end() - static_cast<std::ptrdiff_t>(tail), before.end(),
                  p.end() - static_cast<std::ptrdiff_t>(tail));
        // A vertex on a whole step (all but those the cut made) is that step exactly.
        // (Two loops: the first has no branch and no store that could alias what it reads.)
        const IntPoint* fine = fineKept_.data();
        IntPoint* whole = p.data();
        for (std::size_t i = head; i < size - tail; ++i) whole[i] = {fine[i].X >> shift, fine[i].Y >> shift};
        for (std::size_t i = head; i < size - tail; ++i) {
            if (((fine[i].X | fine[i].Y) & (unit - 1)) != 0) moved_.push_back(i);
        }
        for (const std::size_t i : moved_) p[i] = roundPoint(fineKept_[i]);
        // An axis edge shorter than a step keeps one step (the piece still hangs on the axis
        // there): its end the cut made moves away from the other.
        const std::size_t n = p.size();
        if (n >= 3 && p[0].Y == centre.Y && p[n - 1].Y == centre.Y && p[0].X >= p[n - 1].X) {
            const bool firstMade = !moved_.empty() && moved_.front() == 0;
            if (firstMade) {
                p[0].X = p[n - 1].X - 1;
            } else {
                p[n - 1].X = p[0].X + 1;
            }
        }
        CollectNearEdges();
        nearFresh = true;
        // Where no vertex clashed, none moved on, and the check over them all would find the same.
        bool placed = false;
        for (const std::size_t i : moved_) {
            if (VertexClashes(i)) {
                PlaceClashingVertex(i, shift, centre);
                placed = true;
            }
        }
        if (placed && RoundingClashes()) {
            SnapRound(shift, roundPoint);
            snapped = true;
            nearFresh = false;
        }
    }
    FindPinches(nearFresh);
    // The piece came normalised on the fine grid, and rounding leaves every vertex it did not
    // move, and every line through three of them, as it was: only where it moved one can a
    // point now repeat its neighbour or lie in line with its neighbours.
    if (!snapped && pinches_.empty() &&
        (!RoundingLeftDegenerate() || (MergeRepeatedMoved() && !RoundingLeftDegenerate()))) {
        hasPolygon_ = p.size() >= 3;
        return;
    }
    hasPolygon_ = NormalizeBoundary(p, pinches_, cutLo_, cutHi_);
    // A point pinned for a second visit that the tidying took away is an ordinary one again.
    while (hasPolygon_ && !pinches_.empty()) {
        const std::size_t before = pinches_.size();
        std::erase_if(pinches_, [&](const IntPoint& q) { return std::count(p.begin(), p.end(), q) < 2; });
        if (pinches_.size() == before) break;
        hasPolygon_ = NormalizeBoundary(p, pinches_, cutLo_, cutHi_);
    }
    if (hasPolygon_ && !pinches_.empty()) KeepSpanningPart(centre, shift);
}

// The points near the cut that the rounded ring visits twice (sorted): where a void was pinched
// shut. A slit that rounding closed to a line, A -> B -> ... -> B -> A, holds nothing: the ring
// goes straight from A on, and the void pinched at its tip is then pinched at A.
bool TurningProfile::WasPinch(const IntPoint& q) const {
    return !polygonPinches_.empty() && std::binary_search(polygonPinches_.begin(), polygonPinches_.end(), q, PointLess);
}

void TurningProfile::FindPinches(bool nearFresh) {
    pinches_.clear();
    const IntPoint lo = cutLo_;
    const IntPoint hi = cutHi_;
    const bool anyOld = !polygonPinches_.empty();
    for (bool collapsed = true; collapsed;) {
        collapsed = false;
        if (!nearFresh) {
            near_.clear();
            for (std::size_t i = 0; i < polygon_.size(); ++i) {
                const IntPoint& q = polygon_[i];
                if ((lo.X <= q.X && q.X <= hi.X && lo.Y <= q.Y && q.Y <= hi.Y) || (anyOld && WasPinch(q)))
                    near_.push_back(i);
            }
        }
        nearFresh = false;
        std::sort(near_.begin(), near_.end(), [&](std::size_t a, std::size_t b) {
            return polygon_[a] != polygon_[b] ? PointLess(polygon_[a], polygon_[b]) : a < b;
        });
        pinches_.clear();
        const std::size_t n = polygon_.size();
        for (std::size_t k = 0; k + 1 < near_.size(); ++k) {
            const std::size_t i = near_[k];
            const std::size_t j = near_[k + 1];
            if (polygon_[i] != polygon_[j]) continue;
            // Two neighbours rounded onto one step are one vertex, not a pinch: the tidying
            // merges them (and pinned, they would only cost it a second pass).
            if (j == i + 1 || (i == 0 && j + 1 == n)) continue;
            if (pinches_.empty() || pinches_.back() != polygon_[i]) pinches_.push_back(polygon_[i]);
            if (i > 0 && j + 1 < n && j > i + 1 && polygon_[i - 1] == polygon_[j + 1]) {
                polygon_.erase(polygon_.begin() + static_cast<std::ptrdiff_t>(j));
                polygon_.erase(polygon_.begin() + static_cast<std::ptrdiff_t>(i));
                collapsed = true;
                break;
            }
        }
    }
}

template <class RoundPoint>
void TurningProfile::SnapRound(int shift, const RoundPoint& roundPoint) {
    const std::int64_t unit = std::int64_t{1} << shift;
    const std::int64_t half = unit / 2;
    // Each vertex's hot pixel is the square round the step it rounds to (below the axis, the
    // step it is kept at).
    const auto snap = [&](const IntPoint& q) {
        const IntPoint r = roundPoint(q);
        return IntPoint{r.X * unit, r.Y * unit};
    };
    const IntPolygon& fine = fineKept_;
    const std::size_t n = fine.size();
    // Only the cut's neighbourhood has vertices off the grid; elsewhere the ring is as it was.
    IntPoint lo{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    IntPoint hi{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    // Round the edges at those vertices too: an edge the rounding moves may pass within a step
    // of any vertex along it, whose square must then bend it.
    for (const std::size_t i : moved_) {
        for (const IntPoint& q : {fine[(i + n - 1) % n], fine[i], fine[(i + 1) % n]}) {
            lo = {std::min(lo.X, q.X - 2 * unit), std::min(lo.Y, q.Y - 2 * unit)};
            hi = {std::max(hi.X, q.X + 2 * unit), std::max(hi.Y, q.Y + 2 * unit)};
        }
    }
    const auto inBox = [&](const IntPoint& q) { return lo.X <= q.X && q.X <= hi.X && lo.Y <= q.Y && q.Y <= hi.Y; };
    // Bent edges may now touch there: where pinches and necks are looked for, that box too.
    cutLo_ = {std::min(cutLo_.X, (lo.X >> shift) - 1), std::min(cutLo_.Y, (lo.Y >> shift) - 1)};
    cutHi_ = {std::max(cutHi_.X, (hi.X >> shift) + 1), std::max(cutHi_.Y, (hi.Y >> shift) + 1)};
    hot_.clear();
    for (const IntPoint& q : fine) {
        if (inBox(q)) hot_.push_back(snap(q));
    }
    std::sort(hot_.begin(), hot_.end(),
              [](const IntPoint& a, const IntPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    hot_.erase(std::unique(hot_.begin(), hot_.end()), hot_.end());
    polygon_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = fine[i];
        const IntPoint& b = fine[(i + 1) % n];
        polygon_.push_back(a);
        if (std::max(a.X, b.X) < lo.X || std::min(a.X, b.X) > hi.X || std::max(a.Y, b.Y) < lo.Y ||
            std::min(a.Y, b.Y) > hi.Y) {
            continue;
        }
        const std::size_t from = polygon_.size();
        const IntPoint sa = snap(a);
        const IntPoint sb = snap(b);
        // Not through the square an end of the edge lies in: that end rounds to its own step
        // (a step below the axis, for one a fraction of a step below it).
        const auto inSquare = [&](const IntPoint& q, const IntPoint& h) {
            return h.X - half <= q.X && q.X <= h.X + half && h.Y - half <= q.Y && q.Y <= h.Y + half;
        };
        for (const IntPoint& h : hot_) {
            if (h != sa && h != sb && !inSquare(a, h) && !inSquare(b, h) && MeetsSquare(a, b, h, half)) {
                polygon_.push_back(h);
            }
        }
        const auto along = [&](const IntPoint& u) {
            return static_cast<__int128>(u.X - a.X) * (b.X - a.X) + static_cast<__int128>(u.Y - a.Y) * (b.Y - a.Y);
        };
        std::sort(polygon_.begin() + static_cast<std::ptrdiff_t>(from), polygon_.end(),
                  [&](const IntPoint& u, const IntPoint& v) { return along(u) < along(v); });
    }
    for (IntPoint& q : polygon_) q = roundPoint(q);
}

// A ring that visits a point twice around a loop holding material is two pieces touching there;
// the one that spans x0 stays (the rest ring when none does).
void TurningProfile::KeepSpanningPart(const IntPoint& centre, int shift) {
    if (moved_.empty()) return;
    // Only where the rounding moved vertices can it have closed a neck.
    IntPoint lo{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    IntPoint hi{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    for (const std::size_t i : moved_) {
        const IntPoint q{RoundShift(fineKept_[i].X, shift), RoundShift(fineKept_[i].Y, shift)};
        lo = {std::min(lo.X, Saturated(q.X, -2)), std::min(lo.Y, Saturated(q.Y, -2))};
        hi = {std::max(hi.X, Saturated(q.X, 2)), std::max(hi.Y, Saturated(q.Y, 2))};
    }
    // And wherever the snap rounding bent edges (the cut's box is widened to hold them).
    lo = {std::min(lo.X, cutLo_.X), std::min(lo.Y, cutLo_.Y)};
    hi = {std::max(hi.X, cutHi_.X), std::max(hi.Y, cutHi_.Y)};
    for (bool split = true; split;) {
        split = false;
        near_.clear();
        for (std::size_t i = 0; i < polygon_.size(); ++i) {
            const IntPoint& q = polygon_[i];
            if ((lo.X <= q.X && q.X <= hi.X && lo.Y <= q.Y && q.Y <= hi.Y) || WasPinch(q)) near_.push_back(i);
        }
        std::sort(near_.begin(), near_.end(), [&](std::size_t a, std::size_t b) {
            const IntPoint& u = polygon_[a];
            const IntPoint& v = polygon_[b];
            return u.X != v.X ? u.X < v.X : (u.Y != v.Y ? u.Y < v.Y : a < b);
        });
        for (std::size_t k = 0; k + 1 < near_.size() && !split; ++k) {
            const std::size_t i = near_[k];
            const std::size_t j = near_[k + 1];
            if (polygon_[i] != polygon_[j]) continue;
            const Parted parted = PartAtVisitsFrom(k, centre);
            if (parted == Parted::Emptied) return;
            if (parted == Parted::Kept) {
                split = true;
                break;
            }
            __int128 loop = 0;
            for (std::size_t t = i; t < j; ++t) {
                loop += static_cast<__int128>(polygon_[t].X) * polygon_[t + 1].Y -
                        static_cast<__int128>(polygon_[t + 1].X) * polygon_[t].Y;
            }
            // Either loop running clockwise is a void pinched shut: it stays cut.
            __int128 total = 0;
            for (std::size_t t = 0, u = polygon_.size() - 1; t < polygon_.size(); u = t++) {
                total += static_cast<__int128>(polygon_[u].X) * polygon_[t].Y -
                         static_cast<__int128>(polygon_[t].X) * polygon_[u].Y;
            }
            if (loop <= 0 || total - loop <= 0) continue;
            IntPolygon inner(polygon_.begin() + static_cast<std::ptrdiff_t>(i),
                             polygon_.begin() + static_cast<std::ptrdiff_t>(j));
            IntPolygon outer(polygon_.begin(), polygon_.begin() + static_cast<std::ptrdiff_t>(i));
            outer.insert(outer.end(), polygon_.begin() + static_cast<std::ptrdiff_t>(j), polygon_.end());
            const bool innerSpans = NormalizeBoundary(inner) && SpansCentre(inner, centre) != Spans::No;
            const bool outerKept = NormalizeBoundary(outer);
            if (innerSpans && (!outerKept || SpansCentre(outer, centre) == Spans::No)) {
                polygon_.swap(inner);
            } else if (outerKept) {
                polygon_.swap(outer);
            } else {
                hasPolygon_ = false;
                return;
            }
            split = true;
        }
    }
}

// near_[k] and the entries after it that hold the same point, where there are three or more.
TurningProfile::Parted TurningProfile::PartAtVisitsFrom(std::size_t k, const IntPoint& centre) {
    const IntPoint& q = polygon_[near_[k]];
    std::size_t last = k;
    while (last + 1 < near_.size() && polygon_[near_[last + 1]] == q) ++last;
    if (last < k + 2) return Parted::No;
    return PartAtPoint(std::span<const std::size_t>(near_.data() + k, last - k + 1), centre);
}

// Pieces meeting at one point that the ring visits three times or more (two pieces and a void
// pinched shut there, say): the loops between the visits that run counter-clockwise are the
// pieces, each clockwise one is a void and goes with the piece round it. Two pieces or more
// part there, and the one that spans x0 stays (strictly before a tie; the one round the ring's
// start when none does). With fewer than two pieces nothing parts.
TurningProfile::Parted TurningProfile::PartAtPoint(std::span<const std::size_t> visits, const IntPoint& centre) {
    const std::size_t n = polygon_.size();
    const std::size_t count = visits.size();
    std::vector<IntPolygon> loops(count);
    std::vector<__int128> areas(count, 0);
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t from = visits[t];
        const std::size_t until = t + 1 < count ? visits[t + 1] : visits[0] + n;
        for (std::size_t u = from; u < until; ++u) loops[t].push_back(polygon_[u % n]);
        const IntPolygon& l = loops[t];
        for (std::size_t a = 0, b = l.size() - 1; a < l.size(); b = a++) {
            areas[t] += static_cast<__int128>(l[b].X) * l[a].Y - static_cast<__int128>(l[a].X) * l[b].Y;
        }
    }
    std::vector<std::size_t> pieces;
    for (std::size_t t = 0; t < count; ++t) {
        if (areas[t] > 0) pieces.push_back(t);
    }
    if (pieces.size() < 2) return Parted::No;
    const IntPoint q = polygon_[visits[0]];
    for (std::size_t t = 0; t < count; ++t) {
        if (areas[t] >= 0) continue;
        const auto off = std::find_if(loops[t].begin(), loops[t].end(), [&](const IntPoint& v) { return v != q; });
        if (off == loops[t].end()) continue;
        for (const std::size_t piece : pieces) {
            if (StrictlyInside(loops[piece], *off)) {
                loops[piece].insert(loops[piece].end(), loops[t].begin(), loops[t].end());
                break;
            }
        }
    }
    // The last loop runs over the ring's end, round its start.
    std::size_t chosen = areas[count - 1] > 0 ? count - 1 : count;
    Spans chosenSpans = Spans::No;
    for (const std::size_t piece : pieces) {
        if (!NormalizeBoundary(loops[piece])) {
            if (piece == chosen) chosen = count;
            continue;
        }
        const Spans spans = SpansCentre(loops[piece], centre);
        if (spans == Spans::No || chosenSpans == Spans::Strictly || spans == chosenSpans) continue;
        chosen = piece;
        chosenSpans = spans;
    }
    if (chosen == count) {
        hasPolygon_ = false;
        return Parted::Emptied;
    }
    polygon_.swap(loops[chosen]);
    return Parted::Kept;
}

void TurningProfile::Clip(const IntPolygon& chiselPolygon, glm::vec2 localPosition) {
    if (!hasPolygon_) return;
    // The difference and every decision on it are made on a grid 2^shift times finer than the
    // profile's (shift 16 for any lathe-sized piece), where a crossing lies within 1/65536 of a
    // step of its exact place: whether a piece spans x0, still reaches the axis, touches a void
    // or hangs on by a neck is then the exact geometry's answer. Only the piece kept is
    // rounded back to whole steps, once (RoundBack).
    const IntPoint centre = MathExtension::ToVector2i(localPosition);
    const int shift = FineShift(polygon_, chiselPolygon, centre);
    const std::int64_t unit = std::int64_t{1} << shift;
    ScaleUp(polygon_, shift, fineSubject_);
    ScaleUp(chiselPolygon, shift, fineClip_);
    ScaleUp(polygonPinches_, shift, finePinches_);
    cut_.SetPinches(finePinches_);
    if (!cut_.Compute(fineSubject_, fineClip_, result_)) return;  // keep the piece as it was

    const IntPoint c{centre.X * unit, centre.Y * unit};
    IntPoint fineLo{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    IntPoint fineHi{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
    for (const IntPoint& q : fineClip_) {
        fineLo = {std::min(fineLo.X, Saturated(q.X, -unit)), std::min(fineLo.Y, Saturated(q.Y, -unit))};
        fineHi = {std::max(fineHi.X, Saturated(q.X, unit)), std::max(fineHi.Y, Saturated(q.Y, unit))};
    }
    hasPolygon_ = false;
    std::size_t kept = result_.Size();
    bool keptStrictly = false;
    for (std::size_t i = 0; i < result_.Size(); ++i) {
        IntPolygon& P = result_[i];
        FillAxisNotches(P, c.Y, fineClip_);
        // A piece that meets the axis at a single point (a sweep edge through its axis corner)
        // still hangs on the axis; a one-step axis edge there keeps its form (a corner at each
        // end) instead of letting the whole piece fall. The edge runs on into the piece, to the
        // right of the point where the piece lies right of it, else to the left.
        bool hanging = false;
        if (P.size() >= 3 && P[0].Y == c.Y && P.back().Y != c.Y) {
            if (P.back().X > P[0].X + unit) {
                P.push_back({P[0].X + unit, c.Y});
            } else if (P[1].X < P[0].X - unit) {
                const IntPoint point = P[0];
                P[0] = {point.X - unit, c.Y};
                P.push_back(point);
            }
            // The new corner may fall in line with the edge beside it (where the cut took only a
            // sliver along that edge): that vertex is then a plain point of a straight edge,
            // tidied away once the piece is kept. Kept or not is decided on the piece as the cut
            // left it: the tidied edge may reach back across x0 to where the surface ended before.
            hanging = true;
        }
        // The last one that passes wins; one that spans x0 strictly wins over a tie. A ring freed
        // from the axis by a stroke along the whole length may span x0 all the same, but kept it
        // would float off the lathe.
        const auto nearCut = [&](const IntPoint& q) {
            return fineLo.X <= q.X && q.X <= fineHi.X && fineLo.Y <= q.Y && q.Y <= fineHi.Y;
        };
        const bool pinchesPossible =
            !finePinches_.empty() || (P.size() >= 3 && (nearCut(P[1]) || nearCut(P[P.size() - 2])));
        const Spans spans = SpansCentre(P, c, pinchesPossible);
        if (spans == Spans::No) continue;
        if (hanging && !NormalizeBoundary(P, finePinches_)) continue;
        if (spans == Spans::Strictly || !keptStrictly) {
            kept = i;
            keptStrictly = spans == Spans::Strictly;
        }
    }
    if (kept < result_.Size()) {
        result_.SwapWith(kept, polygon_);
        RoundBack(shift, centre, result_[kept]);
    }
    // The kept piece's own pinches, for the next cut: those just made, and the earlier ones it
    // still visits twice.
    for (const IntPoint& q : polygonPinches_) {
        if (hasPolygon_ && std::count(polygon_.begin(), polygon_.end(), q) >= 2) pinches_.push_back(q);
    }
    if (!hasPolygon_) pinches_.clear();
    std::sort(pinches_.begin(), pinches_.end(), PointLess);
    pinches_.erase(std::unique(pinches_.begin(), pinches_.end()), pinches_.end());
    polygonPinches_.swap(pinches_);
    ExtractEdge();
    PostShapeChange();
}

void TurningProfile::Start(glm::vec2 localPosition) {
    if (hasPolygon_ && polygon_.size() > 2) {
        ExtractEdge();
        PostShapeChange();
    } else {
        ResetState(localPosition);
    }
}

void TurningProfile::SetPolygon(const IntPolygon& polygon) {
    polygon_.assign(polygon.begin(), polygon.end());
    hasPolygon_ = !polygon_.empty();
    polygonPinches_.clear();
    // A surface running strictly left to right (the usual turned piece) can repeat a point only
    // at an axis corner, where the end face meets it: those two are looked up by x.
    const std::size_t count = polygon_.size();
    bool ordered = count >= 3;
    // In blocks without a branch inside: the benchmark-sized surfaces are ordered all along.
    constexpr std::size_t kBlock = 32;
    const IntPoint* ring = polygon_.data();
    for (std::size_t from = 1; ordered && from + 2 < count; from += kBlock) {
        const std::size_t until = std::min(count - 2, from + kBlock);
        std::int64_t previous = ring[from].X;
        bool rising = true;
#pragma GCC unroll 8
        for (std::size_t i = from + 1; i <= until; ++i) {
            const std::int64_t x = ring[i].X;
            rising &= previous < x;
            previous = x;
        }
        ordered = rising;
    }
    if (ordered) {
        const auto surfaceBegin = polygon_.begin() + 1;
        const auto surfaceEnd = polygon_.end() - 1;
        for (const IntPoint& corner : {polygon_.front(), polygon_.back()}) {
            const auto at = std::lower_bound(surfaceBegin, surfaceEnd, corner.X,
                                             [](const IntPoint& q, std::int64_t x) { return q.X < x; });
            if (at != surfaceEnd && *at == corner) polygonPinches_.push_back(corner);
        }
        if (polygon_.front() == polygon_.back()) polygonPinches_.push_back(polygon_.front());
        std::sort(polygonPinches_.begin(), polygonPinches_.end(), PointLess);
        polygonPinches_.erase(std::unique(polygonPinches_.begin(), polygonPinches_.end()), polygonPinches_.end());
        return;
    }
    // Otherwise in one pass through an open-addressed table of indices.
    std::size_t size = 16;
    while (size < 2 * polygon_.size()) size *= 2;
    slots_.assign(size, 0);
    for (std::size_t i = 0; i < polygon_.size(); ++i) {
        const IntPoint& q = polygon_[i];
        const auto x = static_cast<std::uint64_t>(q.X) * 0x9E3779B97F4A7C15ull;
        const auto y = static_cast<std::uint64_t>(q.Y) * 0xC2B2AE3D27D4EB4Full;
        for (std::size_t at = static_cast<std::size_t>((x ^ (y >> 29) ^ y) >> 17) & (size - 1);;
             at = (at + 1) & (size - 1)) {
            if (slots_[at] == 0) {
                slots_[at] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            if (polygon_[slots_[at] - 1] == q) {
                polygonPinches_.push_back(q);
                break;
            }
        }
    }
    std::sort(polygonPinches_.begin(), polygonPinches_.end(), PointLess);
    polygonPinches_.erase(std::unique(polygonPinches_.begin(), polygonPinches_.end()), polygonPinches_.end());
}

std::optional<std::vector<glm::vec2>> TurningProfile::Points() const {
    if (!hasPolygon_) return std::nullopt;
    return edge_;
}

TurningProfile::ListenerId TurningProfile::AddPostShapeChangeAction(std::function<void()> callback) {
    const ListenerId id = nextListenerId_++;
    postChangeShapeAction_.push_back({id, std::move(callback)});
    return id;
}

void TurningProfile::RemovePostShapeChangeAction(ListenerId id) {
    const auto found = std::find_if(postChangeShapeAction_.begin(), postChangeShapeAction_.end(),
                                    [id](const Listener& l) { return l.id == id; });
    if (found == postChangeShapeAction_.end()) return;
    if (notifying_ > 0) {
        found->callback = nullptr;  // erased once the notification is over, the loop's indices intact
        found->id = 0;
    } else {
        postChangeShapeAction_.erase(found);
    }
}

std::size_t TurningProfile::ListenerCount() const {
    return static_cast<std::size_t>(std::count_if(postChangeShapeAction_.begin(), postChangeShapeAction_.end(),
                                                  [](const Listener& l) { return l.id != 0; }));
}

void TurningProfile::PostShapeChange() {
    // By index over the count at the start: a listener may register another one.
    ++notifying_;
    const std::size_t count = postChangeShapeAction_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (postChangeShapeAction_[i].callback) postChangeShapeAction_[i].callback();
    }
    if (--notifying_ == 0) {
        std::erase_if(postChangeShapeAction_, [](const Listener& l) { return l.id == 0; });
    }
}

void TurningProfile::ExtractEdge() {
    edge_.clear();
    bounds_.clear();
    endFaceBounds_[0] = endFaceBounds_[1] = BoundingBox::Empty();
    if (!hasPolygon_) return;
    const std::size_t n = polygon_.size();
    if (n < 3) return;
    // The boxes stay in profile coordinates; the edge holds radii, measured from the axis.
    const std::int64_t axisY = polygon_[0].Y;
    std::int64_t lowest = axisY;
    for (const IntPoint& q : polygon_) lowest = std::min(lowest, q.Y);
    outsideY_ = MathExtension::ToVector2(IntPoint{0, lowest - 1}).y;
    glm::vec2 prev{0.0f};
    for (std::size_t i = 1; i < n - 1; ++i) {
        const glm::vec2 p = MathExtension::ToVector2(polygon_[i]);
        edge_.emplace_back(p.x, static_cast<float>(axisY - polygon_[i].Y) / MathExtension::CliperLibRatio);
        if (i >= 2) bounds_.push_back(BoundingBox(prev, p));
        prev = p;
    }
    endFaceBounds_[0] = BoundingBox(MathExtension::ToVector2(polygon_[0]), MathExtension::ToVector2(polygon_[1]));
    endFaceBounds_[1] =
        BoundingBox(MathExtension::ToVector2(polygon_[n - 2]), MathExtension::ToVector2(polygon_[n - 1]));
}

}  // namespace ww
