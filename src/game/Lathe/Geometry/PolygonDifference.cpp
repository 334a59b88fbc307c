#include "game/Lathe/Geometry/PolygonDifference.h"

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ww {

namespace {

using Wide = __int128;  // products of two coordinate differences can exceed 64 bits

// i mod n for 0 <= i < 2n, without a division.
std::size_t Wrap(std::size_t i, std::size_t n) {
    return i >= n ? i - n : i;
}

// The cross product in the type T: 64 bits hold it while every coordinate stays within
// MathExtension::MaxCoordinate (differences below 2^31, products below 2^62), as the profile's do.
template <class T>
T CrossIn(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return static_cast<T>(b.X - a.X) * static_cast<T>(c.Y - a.Y) -
           static_cast<T>(b.Y - a.Y) * static_cast<T>(c.X - a.X);
}

Wide Cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return static_cast<Wide>(b.X - a.X) * static_cast<Wide>(c.Y - a.Y) -
           static_cast<Wide>(b.Y - a.Y) * static_cast<Wide>(c.X - a.X);
}

// Twice the signed area; positive for a counter-clockwise boundary with y up.
Wide DoubleArea(const IntPolygon& p) {
    Wide sum = 0;
    const std::size_t n = p.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        sum += static_cast<Wide>(p[j].X) * static_cast<Wide>(p[i].Y) -
               static_cast<Wide>(p[i].X) * static_cast<Wide>(p[j].Y);
    }
    return sum;
}

// The library sweeps its scan lines across y. A profile's surface runs along x and its teeth go
// up and down, so a horizontal line crosses every tooth it meets while a vertical one crosses the
// surface once or twice: handing the library x and y swapped keeps its active edge list short
// (for a jagged surface of 1000 points, 14x faster). A mirror changes no area nor fill, and the
// boundaries come back through NormalizeBoundary, which fixes their orientation.
void ToPath(const IntPolygon& from, ClipperLib::Path& to) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) to[i] = ClipperLib::IntPoint(from[i].Y, from[i].X);
}

}  // namespace

bool WithinAStepOfSegment(const IntPoint& a, const IntPoint& b, const IntPoint& q) {
    if (q == a || q == b) return false;
    const Wide dx = b.X - a.X;
    const Wide dy = b.Y - a.Y;
    const Wide length2 = dx * dx + dy * dy;
    if (length2 == 0) return false;
    const Wide along = (q.X - a.X) * dx + (q.Y - a.Y) * dy;
    if (along <= 0 || along >= length2) return false;
    const Wide cross = Cross(a, b, q);
    return cross * cross <= length2;  // distance^2 = cross^2 / length^2 <= 1
}

namespace {

template <class T>
bool NormalizeBoundaryIn(IntPolygon& p, std::span<const IntPoint> pinned, IntPoint lo, IntPoint hi, bool& keptTwice) {
    const auto Cross = CrossIn<T>;
    // A point the boundary visits twice (a void pinched shut there) stays, even where it lies in
    // line with its neighbours: without it the boundary would run through the pinch instead of
    // touching itself there. Such points are rare, so the look for a second visit is done only
    // for a point about to go.
    // The indices come as arguments, not by reference, so that the loop below keeps them in
    // registers.
    const auto removable = [&p, &pinned, &lo, &hi, &keptTwice](const IntPoint& q, std::size_t w, std::size_t r) {
        if (!pinned.empty() && std::binary_search(pinned.begin(), pinned.end(), q, PointLess)) return false;
        if (q.X < lo.X || q.X > hi.X || q.Y < lo.Y || q.Y > hi.Y) return true;
        const bool twice = std::find(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(w - 1), q) !=
                               p.begin() + static_cast<std::ptrdiff_t>(w - 1) ||
                           std::find(p.begin() + static_cast<std::ptrdiff_t>(r), p.end(), q) != p.end();
        keptTwice |= twice;
        return !twice;
    };
    // Compact in place, dropping every point that is collinear with its neighbours; a repeated
    // point has a zero cross product with anything, so it goes the same way.
    std::size_t w = 0;
    const std::size_t size = p.size();
    for (std::size_t r = 0; r < size; ++r) {
        const IntPoint q = p[r];
        // Most points turn: not in line with the last two kept, so neither a repeat of the last.
        bool inLine = w >= 2 && Cross(p[w - 2], p[w - 1], q) == 0;
        if (w >= 2 && !inLine) {
            p[w++] = q;
            continue;
        }
        if (w >= 1 && p[w - 1] == q) continue;
        const std::size_t before = w;
        while (inLine && (p[w - 2] == q || removable(p[w - 1], w, r))) {
            --w;
            inLine = w >= 2 && Cross(p[w - 2], p[w - 1], q) == 0;
        }
        if (w != before && w >= 1 && p[w - 1] == q) continue;
        p[w++] = q;
    }
    std::size_t first = 0;
    const auto single = [&](const IntPoint& q) {
        if (!pinned.empty() && std::binary_search(pinned.begin(), pinned.end(), q, PointLess)) return false;
        if (q.X < lo.X || q.X > hi.X || q.Y < lo.Y || q.Y > hi.Y) return true;
        const bool twice = std::count(p.begin() + static_cast<std::ptrdiff_t>(first),
                                      p.begin() + static_cast<std::ptrdiff_t>(w), q) > 1;
        keptTwice |= twice;
        return !twice;
    };
    // The same test across the closing edge, from both of its ends.
    bool changed = true;
    while (changed && w - first >= 3) {
        changed = false;
        if (p[w - 1] == p[first] || (Cross(p[w - 2], p[w - 1], p[first]) == 0 && single(p[w - 1]))) {
            --w;
            changed = true;
        } else if (Cross(p[w - 1], p[first], p[first + 1]) == 0 && single(p[first])) {
            ++first;
            changed = true;
        }
    }
    if (w - first < 3) {
        p.clear();
        return false;
    }
    if (first > 0)
        std::copy(p.begin() + static_cast<std::ptrdiff_t>(first), p.begin() + static_cast<std::ptrdiff_t>(w),
                  p.begin());
    p.resize(w - first);

    // Within the narrow range each term of the area fits in T; only their sum needs the width.
    Wide doubleArea = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        doubleArea += static_cast<Wide>(static_cast<T>(p[j].X) * static_cast<T>(p[i].Y) -
                                        static_cast<T>(p[i].X) * static_cast<T>(p[j].Y));
    }
    if (doubleArea < 0) std::reverse(p.begin(), p.end());

    std::size_t start = 0;
    IntPoint best = p[0];
    for (std::size_t i = 1; i < p.size(); ++i) {
        const IntPoint q = p[i];
        if (q.Y > best.Y || (q.Y == best.Y && q.X < best.X)) {
            start = i;
            best = q;
        }
    }
    std::rotate(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(start), p.end());
    return true;
}

}  // namespace

bool PointLess(const IntPoint& a, const IntPoint& b) {
    return a.X != b.X ? a.X < b.X : a.Y < b.Y;
}

bool NormalizeBoundary(IntPolygon& p, std::span<const IntPoint> pinned) {
    constexpr std::int64_t kFar = std::numeric_limits<std::int64_t>::max();
    return NormalizeBoundary(p, pinned, {-kFar, -kFar}, {kFar, kFar});
}

bool NormalizeBoundary(IntPolygon& p, std::span<const IntPoint> pinned, IntPoint lo, IntPoint hi) {
    // The range of every coordinate from its least and greatest (one pass without branches).
    IntPoint least{0, 0};
    IntPoint most{0, 0};
    for (const IntPoint& q : p) {
        least = {std::min(least.X, q.X), std::min(least.Y, q.Y)};
        most = {std::max(most.X, q.X), std::max(most.Y, q.Y)};
    }
    const bool narrow = std::min(least.X, least.Y) >= -MathExtension::MaxCoordinate &&
                        std::max(most.X, most.Y) <= MathExtension::MaxCoordinate;
    // A point kept for a second visit that a later step took away is plain again: once more.
    for (int pass = 0;; ++pass) {
        bool keptTwice = false;
        const std::size_t before = p.size();
        const bool ok = narrow ? NormalizeBoundaryIn<std::int64_t>(p, pinned, lo, hi, keptTwice)
                               : NormalizeBoundaryIn<Wide>(p, pinned, lo, hi, keptTwice);
        if (!ok || !keptTwice || p.size() == before || pass == 3) return ok;
    }
}

namespace {

// Finds earlier occurrences of a point among the points kept so far, in time linear in the ring.
// Slots hold an index into `kept` plus one; a slot whose index no longer holds its point (it
// was cut off) is passed over, so nothing is ever erased.
class PointIndex {
public:
    void Reset(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }
    // The index in `kept` of an earlier occurrence of q, or npos.
    [[nodiscard]] std::size_t Find(const IntPoint& q, const IntPolygon& kept) const {
        for (std::size_t s = Hash(q) & mask_;; s = (s + 1) & mask_) {
            const std::uint32_t slot = slots_[s];
            if (slot == 0) return npos;
            const std::size_t i = slot - 1;
            if (i < kept.size() && kept[i] == q) return i;
        }
    }
    void Insert(const IntPoint& q, std::size_t index) {
        std::size_t s = Hash(q) & mask_;
        while (slots_[s] != 0) s = (s + 1) & mask_;
        slots_[s] = static_cast<std::uint32_t>(index + 1);
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    static std::size_t Hash(const IntPoint& q) {
        const auto x = static_cast<std::uint64_t>(q.X) * 0x9E3779B97F4A7C15ull;
        const auto y = static_cast<std::uint64_t>(q.Y) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>((x ^ (y >> 29) ^ y) >> 17);
    }
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

Wide DoubleArea(const IntPolygon& p, std::size_t from) {
    Wide sum = 0;
    const std::size_t n = p.size();
    for (std::size_t i = from, j = n - 1; i < n; j = i++) {
        sum += static_cast<Wide>(p[j].X) * static_cast<Wide>(p[i].Y) -
               static_cast<Wide>(p[i].X) * static_cast<Wide>(p[j].Y);
    }
    return sum;
}

bool OnSegment(const IntPoint& a, const IntPoint& b, const IntPoint& q) {
    return Cross(a, b, q) == 0 && std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= q.Y &&
           q.Y <= std::max(a.Y, b.Y) && q != a && q != b;
}

// q strictly inside polygon p (even-odd crossings; a point on the boundary is not inside).
bool StrictlyInside(const IntPolygon& p, const IntPoint& q) {
    bool inside = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if (OnSegment(p[j], p[i], q) || p[i] == q) return false;
        if ((p[i].Y > q.Y) != (p[j].Y > q.Y)) {
            const Wide lhs = static_cast<Wide>(q.X - p[i].X) * (p[j].Y - p[i].Y);
            const Wide rhs = static_cast<Wide>(p[j].X - p[i].X) * (q.Y - p[i].Y);
            // q.X < p[i].X + (p[j].X - p[i].X) * (q.Y - p[i].Y) / (p[j].Y - p[i].Y)
            if ((p[j].Y > p[i].Y) ? lhs < rhs : lhs > rhs) inside = !inside;
        }
    }
    return inside;
}

// q inside polygon p or on its boundary.
bool InsideOrOn(const IntPolygon& p, const IntPoint& q) {
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if (OnSegment(p[j], p[i], q) || p[i] == q) return true;
    }
    return StrictlyInside(p, q);
}

// Where a hole meets its outer boundary: the index in `outer` and in `hole` of one shared
// point, inserting it into the edge it lies on when it is a vertex of only one of them.
bool FindContact(IntPolygon& outer, IntPolygon& hole, std::size_t& at, std::size_t& holeAt) {
    for (std::size_t b = 0; b < hole.size(); ++b) {
        for (std::size_t a = 0; a < outer.size(); ++a) {
            if (outer[a] == hole[b]) {
                at = a;
                holeAt = b;
                return true;
            }
        }
    }
    for (std::size_t b = 0; b < hole.size(); ++b) {
        for (std::size_t a = 0; a < outer.size(); ++a) {
            if (OnSegment(outer[a], outer[(a + 1) % outer.size()], hole[b])) {
                outer.insert(outer.begin() + static_cast<std::ptrdiff_t>(a) + 1, hole[b]);
                at = a + 1;
                holeAt = b;
                return true;
            }
        }
    }
    for (std::size_t a = 0; a < outer.size(); ++a) {
        for (std::size_t b = 0; b < hole.size(); ++b) {
            if (OnSegment(hole[b], hole[(b + 1) % hole.size()], outer[a])) {
                hole.insert(hole.begin() + static_cast<std::ptrdiff_t>(b) + 1, outer[a]);
                at = a;
                holeAt = b + 1;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The library's cost grows with every vertex it is handed, yet a clip changes the subject only
// within its own box. A run of three or more consecutive subject vertices that all lie beyond one
// side of the box (grown by a margin) is handed over as the one edge from its first to its last
// vertex, a shortcut, and spliced back into the result afterwards.
//
// Why that is exact: the run and its shortcut lie in one half-plane that misses the box, so the
// loop they close winds around no point of the box, where the clip lies; in the box the reduced
// subject holds the same material as the subject. Outside the clip the difference is the subject
// itself, and swapping each shortcut back for its run adds that loop's winding to both alike.
// This needs the subject's boundary not to cross itself (it may touch itself at points, as a
// profile does) and the reduced one to be simple too: a shortcut that meets any other of its
// edges, or lies in line with an edge beside it (the library would merge the two), leaves the
// subject whole. So does a result in which a shortcut does not come back exactly once as an edge.
struct Shortcut {
    std::size_t from = 0;   // subject index of the run's first vertex
    std::size_t count = 0;  // vertices of the run, both ends included
    std::size_t found = 0;  // times it came back in the result
};

struct PolygonDifference::Impl {
    ClipperLib::Clipper clipper;
    IntPolygon reduced;                    // the subject with runs beyond the clip's box shortened
    std::vector<std::size_t> reducedFrom;  // per reduced vertex: its index in the subject
    std::vector<Shortcut> shortcuts;
    std::vector<std::uint8_t> sides;     // per subject vertex: the sides of the box it lies beyond
    IntPolygon expanded;                 // a contour with its shortcuts spliced back
    const IntPolygon* source = nullptr;  // the subject while its runs are spliced back
    bool Reduce(const IntPolygon& subject);
    bool ShortcutsAreSafe() const;
    void ExpandShortcuts(IntPolygon& contour);
    enum class Run { Done, Refused, Retry };
    Run Execute(const IntPolygon& subject, const IntPolygon& clipPolygon, bool reducedSubject, PolygonList& result);
    ClipperLib::Path subject;
    ClipperLib::Path clip;
    ClipperLib::PolyTree tree;
    IntPolygon outer;    // the boundary being brought into form
    IntPolygon hole;     // one of its holes
    IntPolygon spliced;  // the boundary with a hole spliced in
    IntPolygon kept;     // the points kept while splitting at contacts
    PointIndex index;
    PointIndex subjectIndex;  // the subject's points, to tell the vertices a cut made
    std::vector<char> made;   // per boundary point: not a point of the subject
    std::vector<std::size_t> madeIndices;
    IntPoint subjectLo;  // the subject's box
    IntPoint subjectHi;
    IntPoint clipLo;                                         // the clip's box grown by a step: every contact a cut
    IntPoint clipHi;                                         // makes lies in it
    std::vector<std::size_t> near;                           // boundary points in the clip's box
    std::vector<std::size_t> nearEdges;                      // boundary edges meeting the clip's box
    std::vector<std::pair<std::size_t, IntPoint>> contacts;  // (edge, point lying inside it)

    std::vector<IntPoint> pinches;  // sorted: points the subject visits twice
    // Where pieces can meet: near the clip, or at a point where the subject already touched
    // itself (a void pinched shut that the cut may now part from the rest).
    [[nodiscard]] bool NearCut(const IntPoint& q) const {
        return InClipBox(q) || (!pinches.empty() && std::binary_search(pinches.begin(), pinches.end(), q, PointLess));
    }
    [[nodiscard]] bool InClipBox(const IntPoint& q) const {
        return clipLo.X <= q.X && q.X <= clipHi.X && clipLo.Y <= q.Y && q.Y <= clipHi.Y;
    }
    void BoxClip(const IntPolygon& clip) {
        clipLo = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
        clipHi = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min()};
        for (const IntPoint& q : clip) {
            clipLo = {std::min(clipLo.X, q.X - 1), std::min(clipLo.Y, q.Y - 1)};
            clipHi = {std::max(clipHi.X, q.X + 1), std::max(clipHi.Y, q.Y + 1)};
        }
    }
    // Only the subject's points near the clip: a point the cut made lies on the clip's boundary.
    void IndexSubject(const IntPolygon& subject) {
        std::size_t count = 0;
        subjectLo = subjectHi = subject.empty() ? IntPoint{} : subject[0];
        for (const IntPoint& q : subject) {
            count += InClipBox(q) ? 1 : 0;
            subjectLo = {std::min(subjectLo.X, q.X), std::min(subjectLo.Y, q.Y)};
            subjectHi = {std::max(subjectHi.X, q.X), std::max(subjectHi.Y, q.Y)};
        }
        subjectIndex.Reset(count);
        for (std::size_t i = 0; i < subject.size(); ++i) {
            if (InClipBox(subject[i])) subjectIndex.Insert(subject[i], i);
        }
    }
    void InsertContactPoints(const IntPolygon& subject, const IntPolygon& clip);

    // A difference lies within the subject's box; the library's rounding of a crossing between
    // two nearly parallel edges can still put a point a few steps beyond it (above the axis, for
    // the profile), and such a point is brought back onto the box.
    void TakeContour(const ClipperLib::Path& contour, IntPolygon& out) {
        out.resize(contour.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] =
                IntPoint{std::clamp(static_cast<std::int64_t>(contour[i].Y), subjectLo.X, subjectHi.X),  // swapped back
                         std::clamp(static_cast<std::int64_t>(contour[i].X), subjectLo.Y, subjectHi.Y)};
        }
        if (source) ExpandShortcuts(out);
    }
    void SpliceTouchingHoles(std::size_t owner);
    void MoveStrayLoops(PolygonList& result, std::size_t from);
    void AddPinchContacts();
    [[nodiscard]] bool RestHoldsPiece(std::size_t r, std::size_t i) const;
    Wide PartWithVoids(std::size_t r, std::size_t i, PolygonList& result);
    std::vector<char> spliceDone;         // per hole: spliced into the boundary
    std::vector<std::size_t> pinchOrder;  // boundary indices sorted by point, to find repeats
    PolygonList outers;                   // the result's outer boundaries, counter-clockwise
    std::vector<const ClipperLib::PolyNode*> outerNodes;
    PolygonList holes;                    // their holes, clockwise
    std::vector<std::size_t> holeOwners;  // per hole: the outer boundary it lies in
    void SplitAtContacts(PolygonList& result);
    // An earlier kept point at q or a step from it, or npos; never one of q's neighbours on the
    // boundary (its predecessor, and for the boundary's last point the first one, which follows
    // it across the closing edge).
    [[nodiscard]] std::size_t FindNear(const IntPoint& q, bool last) const {
        std::size_t best = PointIndex::npos;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const std::size_t i = index.Find({q.X + dx, q.Y + dy}, kept);
                if (i == PointIndex::npos || i + 1 == kept.size() || (last && i == 0 && (dx != 0 || dy != 0))) continue;
                if (dx == 0 && dy == 0) return i;  // the same point first
                best = std::min(best, i);
            }
        }
        return best;
    }
};

// A hole that touches its boundary is a notch whose mouth closed to a point when the
// intersections were rounded: the chisel reached it from outside, so its void belongs to the
// cut. Spliced in at the contact, it becomes a loop that runs clockwise inside the boundary,
// and the surface dips into the notch and comes back out there. A hole that touches nothing
// is a void the chisel made without reaching the surface; it is dropped (see the header).
void PolygonDifference::Impl::SpliceTouchingHoles(std::size_t owner) {
    // A hole that touches only another hole is reached through it once that one is spliced in
    // (a void pinched shut at a point the chisel then touched), so the holes are gone through
    // again until none joins.
    spliceDone.assign(holes.Size(), 0);
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t h = 0; h < holes.Size(); ++h) {
            if (holeOwners[h] != owner || spliceDone[h]) continue;
            hole.assign(holes[h].begin(), holes[h].end());
            std::size_t at = 0;
            std::size_t holeAt = 0;
            if (!FindContact(outer, hole, at, holeAt)) continue;
            spliced.clear();
            spliced.insert(spliced.end(), outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            spliced.insert(spliced.end(), hole.begin() + static_cast<std::ptrdiff_t>(holeAt) + 1, hole.end());
            spliced.insert(spliced.end(), hole.begin(), hole.begin() + static_cast<std::ptrdiff_t>(holeAt) + 1);
            spliced.insert(spliced.end(), outer.begin() + static_cast<std::ptrdiff_t>(at) + 1, outer.end());
            std::swap(outer, spliced);
            spliceDone[h] = 1;
            joined = true;
        }
    }
}

// A void that touches two pieces at one point, where the cut also parts them, can end up as a
// clockwise loop of the wrong one: pinched into its boundary at that point, but lying outside
// the rest of it. Left there, the void would fall with that piece and its wood come back in the
// other. Such a loop is taken out and spliced into the piece that goes round it (none: it lies
// outside every piece, and simply goes).
void PolygonDifference::Impl::MoveStrayLoops(PolygonList& result, std::size_t from) {
    for (std::size_t k = from; k < result.Size(); ++k) {
        IntPolygon& piece = result[k];
        pinchOrder.clear();
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (NearCut(piece[i])) pinchOrder.push_back(i);
        }
        std::sort(pinchOrder.begin(), pinchOrder.end(), [&](std::size_t a, std::size_t b) {
            const IntPoint& u = piece[a];
            const IntPoint& v = piece[b];
            return u.X != v.X ? u.X < v.X : (u.Y != v.Y ? u.Y < v.Y : a < b);
        });
        for (std::size_t t = 0; t + 1 < pinchOrder.size(); ++t) {
            const std::size_t i = pinchOrder[t];
            const std::size_t j = pinchOrder[t + 1];
            if (piece[i] != piece[j]) continue;
            hole.assign(piece.begin() + static_cast<std::ptrdiff_t>(i), piece.begin() + static_cast<std::ptrdiff_t>(j));
            spliced.assign(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(i));
            spliced.insert(spliced.end(), piece.begin() + static_cast<std::ptrdiff_t>(j), piece.end());
            // The void is whichever of the two loops runs clockwise.
            if (DoubleArea(hole) >= 0) std::swap(hole, spliced);
            if (DoubleArea(hole) >= 0) continue;
            const auto off =
                std::find_if(hole.begin(), hole.end(), [&](const IntPoint& q) { return !InsideOrOn(spliced, q); });
            if (off == hole.end()) continue;  // a notch pinched shut inside its own piece
            std::size_t owner = result.Size();
            for (std::size_t o = from; o < result.Size(); ++o) {
                if (o != k && StrictlyInside(result[o], *off)) owner = o;
            }
            std::swap(piece, spliced);
            if (!NormalizeBoundary(piece, pinches, clipLo, clipHi)) piece.clear();
            std::size_t at = 0;
            std::size_t holeAt = 0;
            if (owner < result.Size() && FindContact(result[owner], hole, at, holeAt)) {
                IntPolygon& into = result[owner];
                spliced.assign(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(at) + 1);
                spliced.insert(spliced.end(), hole.begin() + static_cast<std::ptrdiff_t>(holeAt) + 1, hole.end());
                spliced.insert(spliced.end(), hole.begin(), hole.begin() + static_cast<std::ptrdiff_t>(holeAt) + 1);
                spliced.insert(spliced.end(), into.begin() + static_cast<std::ptrdiff_t>(at) + 1, into.end());
                std::swap(into, spliced);
            }
            k = from - 1;  // the pieces changed: look at them all again
            break;
        }
    }
    // A piece that lost everything to a stray loop (it was nothing but that) goes.
    std::size_t w = from;
    for (std::size_t k = from; k < result.Size(); ++k) {
        if (result[k].size() >= 3) {
            if (w != k) result.SwapWith(k, result[w]);  // keeps every list's storage
            ++w;
        }
    }
    while (result.Size() > w) result.RemoveLast();
}

// A piece can also touch another at a point that is a vertex of one boundary stretch and lies
// inside an edge of another (a sweep corner set exactly on the axis, or on an earlier cut's
// floor). Such a point is made a vertex of that edge too, so that the split below sees the
// boundary visit it twice. Only a vertex the cut made, or an edge with such a vertex at one end,
// can take part in a new contact; the subject's own vertices and edges cannot meet each other.
//
// Two more cases of the same kind, where the rounding of crossings leaves a neck narrower than a
// step. A vertex of the subject that the clip covers by less than a step survives the rounding
// of the crossings beside it, and the boundary then passes the clip's edge a fraction of a step
// from it; so does a vertex of the subject that lies on the clip's edge, where that edge runs
// from a corner the clip and the subject share to a crossing. And a corner of the clip that reaches a fraction of a
// step beyond an edge of the subject cuts that edge between two crossings that round onto the corner and its neighbour:
// the boundary comes back through the corner and passes the intact edge on its outer side, a
// fraction of a step away (a ring crossing itself by less than a step); the same crossing shows
// where a vertex of the subject lies on the clip's edge and the rounded edge beside it passes
// just outside. In all of these the clip reached the point, so it is a contact.
// The library drops a point in line with its neighbours, also one the subject visits twice (a
// void pinched shut where the boundary runs straight on): the boundary then passes through the
// pinch instead of touching itself there. Such a point, left once on the ring and lying on
// another of its edges, goes back into that edge, wherever the cut was.
void PolygonDifference::Impl::AddPinchContacts() {
    if (pinches.empty()) return;
    const std::size_t n = outer.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::binary_search(pinches.begin(), pinches.end(), outer[i], PointLess)) continue;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t k = Wrap(j + 1, n);
            if (i != j && i != k && OnSegment(outer[j], outer[k], outer[i])) contacts.emplace_back(j, outer[i]);
        }
    }
}

void PolygonDifference::Impl::InsertContactPoints(const IntPolygon& subject, const IntPolygon& clip) {
    const std::size_t n = outer.size();
    made.assign(n, 0);
    madeIndices.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (!InClipBox(outer[i]) || subjectIndex.Find(outer[i], subject) != PointIndex::npos) continue;
        made[i] = 1;
        madeIndices.push_back(i);
    }
    contacts.clear();
    AddPinchContacts();
    if (madeIndices.empty() && contacts.empty()) return;
    // Every contact lies on the clip's boundary or within a step of it, so only the vertices
    // in the clip's box (grown by a step) and the edges that meet that box can take part.
    const IntPoint lo = clipLo;
    const IntPoint hi = clipHi;
    const auto inBox = [&](const IntPoint& q) { return InClipBox(q); };
    near.clear();
    nearEdges.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = outer[i];
        const IntPoint& b = outer[Wrap(i + 1, n)];
        if (inBox(a)) near.push_back(i);
        if (std::max(a.X, b.X) >= lo.X && std::min(a.X, b.X) <= hi.X && std::max(a.Y, b.Y) >= lo.Y &&
            std::min(a.Y, b.Y) <= hi.Y) {
            nearEdges.push_back(i);
        }
    }
    const auto test = [&](std::size_t j, std::size_t i) {
        const std::size_t k = Wrap(j + 1, n);
        if (i == j || i == k) return;
        const IntPoint& a = outer[j];
        const IntPoint& b = outer[k];
        const IntPoint& q = outer[i];
        // Outside the edge's box grown by a step: neither on it nor a step from it.
        if (q.X < std::min(a.X, b.X) - 1 || q.X > std::max(a.X, b.X) + 1 || q.Y < std::min(a.Y, b.Y) - 1 ||
            q.Y > std::max(a.Y, b.Y) + 1) {
            return;
        }
        // An edge along the clip's boundary: each end made by the cut or a corner of the clip
        // (a corner that was a vertex of the subject too), at least one of them made.
        const auto onCut = [&](std::size_t v) {
            return made[v] || std::find(clip.begin(), clip.end(), outer[v]) != clip.end();
        };
        const bool touches = OnSegment(a, b, q) ||
                             (!made[i] && (made[j] || made[k]) && WithinAStepOfSegment(a, b, q) && onCut(j) &&
                              onCut(k) && InsideOrOn(clip, q)) ||
                             (Cross(a, b, q) < 0 && WithinAStepOfSegment(a, b, q));
        if (touches) contacts.emplace_back(j, q);
    };
    // A made vertex against every edge near the clip, and every vertex near the clip against
    // the edges at a made vertex (the edge ending there and the one starting there).
    for (const std::size_t i : madeIndices) {
        for (const std::size_t j : nearEdges) test(j, i);
        const std::size_t before = Wrap(i + n - 1, n);
        for (const std::size_t q : near) {
            if (made[q]) continue;  // made against made was tested above
            test(before, q);
            test(i, q);
        }
    }
    if (contacts.empty()) return;
    // Along each edge in order from its start, edges from the last one back, so that the
    // indices still to come stay valid.
    std::sort(contacts.begin(), contacts.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const IntPoint& from = outer[a.first];
        const auto d = [&](const IntPoint& q) {
            return static_cast<Wide>(q.X - from.X) * (q.X - from.X) + static_cast<Wide>(q.Y - from.Y) * (q.Y - from.Y);
        };
        return d(a.second) > d(b.second);
    });
    contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
    for (const auto& [edge, q] : contacts) outer.insert(outer.begin() + static_cast<std::ptrdiff_t>(edge) + 1, q);
}

// The library may return two pieces that touch at one point as a single boundary visiting that
// point twice, or passing it twice a step apart (two crossings that rounded to neighbouring
// steps instead of one). Each such pair splits the boundary into two loops; when both run
// counter-clockwise (both hold material) they are separate pieces, and each goes out on its own,
// so that the profile's keep test sees them apart: a neck no wider than a step holds nothing
// together. A loop that runs clockwise is a notch pinched shut there and stays where it is.
void PolygonDifference::Impl::SplitAtContacts(PolygonList& result) {
    Wide total = DoubleArea(outer);  // counter-clockwise by now
    kept.clear();
    // Only points near the clip can be contacts the cut made (see InsertContactPoints); the
    // others go through without a look-up.
    std::size_t nearCount = 0;
    for (const IntPoint& q : outer) nearCount += NearCut(q) ? 1 : 0;
    index.Reset(nearCount);
    for (std::size_t r = 0; r < outer.size(); ++r) {
        const IntPoint& q = outer[r];
        if (!NearCut(q)) {
            kept.push_back(q);
            continue;
        }
        const std::size_t i = FindNear(q, r + 1 == outer.size());
        if (i != PointIndex::npos) {
            const Wide loop = DoubleArea(kept, i);
            if (loop > 0 && total - loop <= 0 && kept[i] == q && RestHoldsPiece(r, i)) {
                total -= PartWithVoids(r, i, result);
                continue;
            }
            if (loop > 0 && total - loop > 0) {
                IntPolygon& piece = result.Add();
                piece.assign(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.end());
                if (!NormalizeBoundary(piece, pinches, clipLo, clipHi)) result.RemoveLast();
                kept.resize(i + 1);
                total -= loop;
                if (kept.back() == q) continue;
                // A neck of one step: the boundary goes on from the contact to q.
                index.Insert(q, kept.size());
                kept.push_back(q);
                continue;
            }
        }
        index.Insert(q, kept.size());
        kept.push_back(q);
    }
    IntPolygon& rest = result.Add();
    std::swap(rest, kept);
    if (!NormalizeBoundary(rest, pinches, clipLo, clipHi)) result.RemoveLast();
}

// Whether the rest of the boundary, once the loop kept[i..] closing at outer[r] goes, still
// holds a piece: its own signed area can hide one where a void is pinched shut at the same
// point (a piece, a void and another piece meeting there). Split at each visit of that point,
// some loop of the rest then runs counter-clockwise.
bool PolygonDifference::Impl::RestHoldsPiece(std::size_t r, std::size_t i) const {
    const IntPoint q = outer[r];
    Wide loop = 0;
    IntPoint from = q;
    const auto holds = [&](const IntPoint& to) {
        loop += static_cast<Wide>(from.X) * to.Y - static_cast<Wide>(to.X) * from.Y;
        from = to;
        if (to != q) return false;
        const bool piece = loop > 0;
        loop = 0;
        return piece;
    };
    for (std::size_t t = r + 1; t < outer.size(); ++t) {
        if (holds(outer[t])) return true;
    }
    for (std::size_t t = 0; t <= i; ++t) {
        if (holds(kept[t])) return true;
    }
    return false;
}

// The loop kept[i..] goes out as a piece, with the voids pinched shut at the same point that
// lie inside it (they are its voids, not the rest's); returns twice the area taken from the
// boundary. The index of kept points is rebuilt where a void left them.
Wide PolygonDifference::Impl::PartWithVoids(std::size_t r, std::size_t i, PolygonList& result) {
    const IntPoint q = outer[r];
    IntPolygon& piece = result.Add();
    piece.assign(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.end());
    kept.resize(i + 1);
    Wide taken = DoubleArea(piece);
    const auto inside = [&](std::span<const IntPoint> l) {
        const auto off = std::find_if(l.begin(), l.end(), [&](const IntPoint& v) { return v != q; });
        return off != l.end() && StrictlyInside(piece, *off);
    };
    const auto take = [&](IntPolygon& from, std::size_t a, std::size_t b) {
        const std::span<const IntPoint> l(from.data() + a, b - a);
        if (DoubleArea(IntPolygon(l.begin(), l.end())) >= 0 || !inside(l)) return false;
        taken += DoubleArea(IntPolygon(l.begin(), l.end()));
        piece.insert(piece.end(), l.begin(), l.end());
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(a), from.begin() + static_cast<std::ptrdiff_t>(b));
        return true;
    };
    // In what is still to come: loops from one visit to the next; the last runs on to the end
    // of the boundary, which closes at kept[0] when that is the point too.
    for (std::size_t a = r; a < outer.size();) {
        std::size_t b = a + 1;
        while (b < outer.size() && outer[b] != q) ++b;
        if (b == outer.size() && kept[0] != q) break;
        if (!take(outer, a, b)) a = b;
    }
    // In what was kept before the loop.
    bool changed = false;
    for (std::size_t a = 0; a < kept.size();) {
        while (a < kept.size() && kept[a] != q) ++a;
        std::size_t b = a + 1;
        while (b < kept.size() && kept[b] != q) ++b;
        if (b >= kept.size()) break;
        if (take(kept, a, b)) {
            changed = true;
        } else {
            a = b;
        }
    }
    if (changed) {
        index.Reset(kept.size());
        for (std::size_t t = 0; t < kept.size(); ++t) {
            if (NearCut(kept[t])) index.Insert(kept[t], t);
        }
    }
    if (!NormalizeBoundary(piece, pinches, clipLo, clipHi)) result.RemoveLast();
    return taken;
}

PolygonDifference::PolygonDifference() : impl_(std::make_unique<Impl>()) {}

void PolygonDifference::SetPinches(std::span<const IntPoint> sorted) {
    impl_->pinches.assign(sorted.begin(), sorted.end());
}
PolygonDifference::~PolygonDifference() = default;

bool PolygonDifference::Impl::Reduce(const IntPolygon& subject) {
    constexpr std::int64_t kMargin = 2;   // beyond anything the library's rounding reaches
    constexpr std::size_t kWorthIt = 32;  // below this many points the whole subject is as cheap
    const std::size_t n = subject.size();
    shortcuts.clear();
    // A subject that touches itself (a void pinched shut) goes whole: a run through its pinch
    // can come back from the library with the void's loop lost.
    if (n < kWorthIt || !pinches.empty()) return false;
    enum : std::uint8_t { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };
    sides.resize(n);
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& q = subject[i];
        // Beyond the range of a conversion: left to the library, which checks its own range.
        if (q.X < -MathExtension::MaxCoordinate || q.X > MathExtension::MaxCoordinate ||
            q.Y < -MathExtension::MaxCoordinate || q.Y > MathExtension::MaxCoordinate) {
            return false;
        }
        const std::uint8_t side = static_cast<std::uint8_t>(
            (q.X < clipLo.X - kMargin ? kLeft : 0) | (q.X > clipHi.X + kMargin ? kRight : 0) |
            (q.Y < clipLo.Y - kMargin ? kBelow : 0) | (q.Y > clipHi.Y + kMargin ? kAbove : 0));
        sides[i] = side;
        if (side == 0) start = i;  // a run never spans a vertex in the box
    }
    // Runs, walking once round from `start`: each as long as its vertices share a side.
    reduced.clear();
    reducedFrom.clear();
    std::size_t offset = 0;
    while (offset < n) {
        const std::size_t first = Wrap(start + offset, n);
        std::uint8_t common = sides[first];
        std::size_t count = 1;
        while (common != 0 && offset + count < n && (common & sides[Wrap(first + count, n)]) != 0) {
            common &= sides[Wrap(first + count, n)];
            ++count;
        }
        if (count >= 3) {
            shortcuts.push_back({first, count, 0});
            reduced.push_back(subject[first]);
            reducedFrom.push_back(first);
            reduced.push_back(subject[Wrap(first + count - 1, n)]);
            reducedFrom.push_back(Wrap(first + count - 1, n));
        } else {
            for (std::size_t k = 0; k < count; ++k) {
                reduced.push_back(subject[Wrap(first + k, n)]);
                reducedFrom.push_back(Wrap(first + k, n));
            }
        }
        offset += count;
    }
    if (shortcuts.empty() || reduced.size() + kWorthIt / 2 > n) return false;
    return DoubleArea(reduced) > 0 && ShortcutsAreSafe();
}

bool PolygonDifference::Impl::ShortcutsAreSafe() const {
    const std::size_t m = reduced.size();
    const auto sign = [](Wide v) { return (v > 0) - (v < 0); };
    const auto meet = [&](const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
        const int o1 = sign(Cross(a, b, c));
        const int o2 = sign(Cross(a, b, d));
        const int o3 = sign(Cross(c, d, a));
        const int o4 = sign(Cross(c, d, b));
        if (o1 * o2 > 0 || o3 * o4 > 0) return false;
        if (o1 != 0 || o2 != 0 || o3 != 0 || o4 != 0) return true;
        // In line: they meet when their extents overlap.
        return std::max(std::min(a.X, b.X), std::min(c.X, d.X)) <= std::min(std::max(a.X, b.X), std::max(c.X, d.X)) &&
               std::max(std::min(a.Y, b.Y), std::min(c.Y, d.Y)) <= std::min(std::max(a.Y, b.Y), std::max(c.Y, d.Y));
    };
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t next = (i + 1) % m;
        // Only the edges from a run's first vertex to its last are shortcuts.
        bool isShortcut = false;
        for (const Shortcut& cut : shortcuts)
            isShortcut |= reducedFrom[i] == cut.from && reducedFrom[next] == (cut.from + cut.count - 1) % sides.size();
        if (!isShortcut) continue;
        const IntPoint& a = reduced[i];
        const IntPoint& b = reduced[next];
        const IntPoint& before = reduced[(i + m - 1) % m];
        const IntPoint& after = reduced[(next + 1) % m];
        if (Cross(before, a, b) == 0 || Cross(a, b, after) == 0) return false;
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t k = Wrap(j + 1, m);
            if (j == i || j == next || k == i) continue;  // itself and the edges sharing an end
            if (meet(a, b, reduced[j], reduced[k])) return false;
        }
    }
    return true;
}

// Every shortcut edge of the contour, in either direction, becomes its run again.
void PolygonDifference::Impl::ExpandShortcuts(IntPolygon& contour) {
    const std::size_t n = source->size();
    const std::size_t m = contour.size();
    expanded.clear();
    for (std::size_t i = 0; i < m; ++i) {
        const IntPoint& a = contour[i];
        const IntPoint& b = contour[Wrap(i + 1, m)];
        expanded.push_back(a);
        for (Shortcut& cut : shortcuts) {
            const IntPoint& first = (*source)[cut.from];
            const IntPoint& last = (*source)[Wrap(cut.from + cut.count - 1, n)];
            if (a == first && b == last) {
                for (std::size_t k = 1; k + 1 < cut.count; ++k) expanded.push_back((*source)[Wrap(cut.from + k, n)]);
                ++cut.found;
                break;
            }
            if (a == last && b == first) {
                for (std::size_t k = cut.count - 2; k >= 1; --k) expanded.push_back((*source)[Wrap(cut.from + k, n)]);
                ++cut.found;
                break;
            }
        }
    }
    std::swap(contour, expanded);
}

PolygonDifference::Impl::Run PolygonDifference::Impl::Execute(const IntPolygon& subjectPolygon,
                                                              const IntPolygon& clipPolygon, bool reducedSubject,
                                                              PolygonList& result) {
    ToPath(reducedSubject ? reduced : subjectPolygon, subject);
    ToPath(clipPolygon, clip);
    source = reducedSubject ? &subjectPolygon : nullptr;
    try {
        clipper.Clear();
        // AddPath refuses open or degenerate input (fewer than three non-collinear points):
        // a degenerate subject leaves nothing, a degenerate clip removes nothing.
        if (!clipper.AddPath(subject, ClipperLib::ptSubject, true)) return Run::Done;
        clipper.AddPath(clip, ClipperLib::ptClip, true);
        // The tree, unlike a flat list of paths, says which boundaries are holes without our
        // relying on the library's orientation convention.
        if (!clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
            LogError("PolygonDifference: the clipping library could not compute the difference");
            return Run::Refused;
        }
    } catch (const std::exception& e) {
        clipper.Clear();
        LogError(std::string("PolygonDifference: the clipping library refused the polygons: ") + e.what());
        return Run::Refused;
    }
    BoxClip(clipPolygon);  // within the library's range by now
    IndexSubject(subjectPolygon);
    outers.Clear();
    outerNodes.clear();
    holes.Clear();
    holeOwners.clear();
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
        if (node->IsHole() || node->IsOpen()) continue;
        IntPolygon& contour = outers.Add();
        TakeContour(node->Contour, contour);
        if (contour.size() < 3) {
            outers.RemoveLast();
            continue;
        }
        if (DoubleArea(contour) < 0) std::reverse(contour.begin(), contour.end());
        outerNodes.push_back(node);
    }
    for (std::size_t k = 0; k < outers.Size(); ++k) {
        for (const ClipperLib::PolyNode* child : outerNodes[k]->Childs) {
            if (!child->IsHole()) continue;
            IntPolygon& contour = holes.Add();
            TakeContour(child->Contour, contour);
            if (contour.size() < 3) {
                holes.RemoveLast();
                continue;
            }
            if (DoubleArea(contour) > 0) std::reverse(contour.begin(), contour.end());
            // A hole that touches two pieces at one point may be handed to either; it belongs
            // to the one whose boundary goes round it (its other vertices lie inside that one).
            std::size_t owner = k;
            const auto off = std::find_if(contour.begin(), contour.end(),
                                          [&](const IntPoint& q) { return !InsideOrOn(outers[k], q); });
            if (off != contour.end()) {
                for (std::size_t j = 0; j < outers.Size(); ++j) {
                    if (j != k && StrictlyInside(outers[j], *off)) owner = j;
                }
            }
            holeOwners.push_back(owner);
        }
    }
    const std::size_t from = result.Size();
    for (std::size_t k = 0; k < outers.Size(); ++k) {
        outer.assign(outers[k].begin(), outers[k].end());
        if (!holes.Empty()) SpliceTouchingHoles(k);
        InsertContactPoints(subjectPolygon, clipPolygon);
        SplitAtContacts(result);
    }
    if (result.Size() - from > 1) MoveStrayLoops(result, from);
    if (reducedSubject) {
        // Holes that touch nothing were passed over above; a shortcut lies outside the clip's
        // box, so it is on an outer boundary or on such a hole only if the subject was not simple.
        for (const Shortcut& cut : shortcuts) {
            if (cut.found != 1) return Run::Retry;
        }
    }
    return Run::Done;
}

bool PolygonDifference::Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result) {
    result.Clear();
    Impl& m = *impl_;
    // Coordinates beyond a conversion's range go to the library whole; it checks its own range.
    const bool clipInRange = std::all_of(clip.begin(), clip.end(), [](const IntPoint& q) {
        return q.X >= -MathExtension::MaxCoordinate && q.X <= MathExtension::MaxCoordinate &&
               q.Y >= -MathExtension::MaxCoordinate && q.Y <= MathExtension::MaxCoordinate;
    });
    if (clipInRange) m.BoxClip(clip);
    if (clipInRange && m.Reduce(subject)) {
        if (m.Execute(subject, clip, true, result) == Impl::Run::Done) return true;
        result.Clear();
    }
    return m.Execute(subject, clip, false, result) == Impl::Run::Done;
}

}  // namespace ww
