#include "game/Lathe/Geometry/PolygonDifference.h"

#include "engine/core/Log.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <exception>
#include <string>

namespace ww {

namespace {

using Wide = __int128;  // products of two coordinate differences can exceed 64 bits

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

bool NormalizeBoundary(IntPolygon& p) {
    // Compact in place, dropping every point that is collinear with its neighbours; a repeated
    // point has a zero cross product with anything, so it goes the same way.
    std::size_t w = 0;
    for (std::size_t r = 0; r < p.size(); ++r) {
        while (w >= 2 && Cross(p[w - 2], p[w - 1], p[r]) == 0) --w;
        if (w == 1 && p[0] == p[r]) continue;
        p[w++] = p[r];
    }
    // The same test across the closing edge, from both of its ends.
    std::size_t first = 0;
    bool changed = true;
    while (changed && w - first >= 3) {
        changed = false;
        if (Cross(p[w - 2], p[w - 1], p[first]) == 0) {
            --w;
            changed = true;
        } else if (Cross(p[w - 1], p[first], p[first + 1]) == 0) {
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

    if (DoubleArea(p) < 0) std::reverse(p.begin(), p.end());

    std::size_t start = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (p[i].Y > p[start].Y || (p[i].Y == p[start].Y && p[i].X < p[start].X)) start = i;
    }
    std::rotate(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(start), p.end());
    return true;
}

struct PolygonDifference::Impl {
    ClipperLib::Clipper clipper;
    ClipperLib::Path subject;
    ClipperLib::Path clip;
    ClipperLib::PolyTree tree;
};

PolygonDifference::PolygonDifference() : impl_(std::make_unique<Impl>()) {}
PolygonDifference::~PolygonDifference() = default;

bool PolygonDifference::Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result) {
    result.Clear();
    Impl& m = *impl_;
    ToPath(subject, m.subject);
    ToPath(clip, m.clip);
    try {
        m.clipper.Clear();
        // AddPath refuses open or degenerate input (fewer than three non-collinear points):
        // a degenerate subject leaves nothing, a degenerate clip removes nothing.
        if (!m.clipper.AddPath(m.subject, ClipperLib::ptSubject, true)) return true;
        m.clipper.AddPath(m.clip, ClipperLib::ptClip, true);
        // The tree, unlike a flat list of paths, says which boundaries are holes without our
        // relying on the library's orientation convention.
        if (!m.clipper.Execute(ClipperLib::ctDifference, m.tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
            LogError("PolygonDifference: the clipping library could not compute the difference");
            return false;
        }
    } catch (const std::exception& e) {
        m.clipper.Clear();
        LogError(std::string("PolygonDifference: the clipping library refused the polygons: ") + e.what());
        return false;
    }
    for (const ClipperLib::PolyNode* node = m.tree.GetFirst(); node; node = node->GetNext()) {
        if (node->IsHole() || node->IsOpen()) continue;
        IntPolygon& out = result.Add();
        out.resize(node->Contour.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = IntPoint{node->Contour[i].Y, node->Contour[i].X};  // swapped back
        if (!NormalizeBoundary(out)) result.RemoveLast();
    }
    return true;
}

}  // namespace ww
