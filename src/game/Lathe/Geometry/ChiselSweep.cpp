#include "game/Lathe/Geometry/ChiselSweep.h"

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <algorithm>

namespace ww {

void BuildChiselSweep(std::span<const glm::vec2> outline, glm::vec2 begin, glm::vec2 end, IntPolygon& sweep,
                      BoundingBox& bound) {
    sweep.clear();
    bound = BoundingBox::Empty();
    WW_ASSERT(!outline.empty(), "BuildChiselSweep: the chisel outline has no points");
    if (outline.empty()) return;

    // s(i) is the outline point's offset across the direction of motion; its extremes are the
    // points where the swept area's two side lines touch the outline.
    const glm::vec2 d = end - begin;
    const std::size_t n = outline.size();
    std::size_t lo = 0;
    std::size_t hi = 0;
    float sLo = d.x * outline[0].y - d.y * outline[0].x;
    float sHi = sLo;
    for (std::size_t i = 1; i < n; ++i) {
        const float s = d.x * outline[i].y - d.y * outline[i].x;
        if (s < sLo) {
            sLo = s;
            lo = i;
        }
        if (s > sHi) {
            sHi = s;
            hi = i;
        }
    }

    // One half of the outline placed at `at`: from index `from` forward (wrapping), stopping
    // before `to` (nothing when they are equal). Only these points grow the box.
    const auto appendHalf = [&](std::size_t from, std::size_t to, glm::vec2 at) {
        for (std::size_t k = from; k != to; k = (k + 1) % n) {
            const glm::vec2 p = at + outline[k];
            sweep.push_back(MathExtension::ToVector2i(p));
            bound.Encapsulate(p);
        }
    };
    sweep.push_back(MathExtension::ToVector2i(begin + outline[lo]));
    appendHalf(lo, hi, end);
    sweep.push_back(MathExtension::ToVector2i(end + outline[hi]));
    appendHalf(hi, lo, begin);

    // A point no conversion keeps (non-finite, or far outside any lathe) would be clamped into
    // a polygon that is not the swept area: such a sweep cuts nothing.
    const auto usable = [&](glm::vec2 at) {
        return std::all_of(outline.begin(), outline.end(),
                           [&](glm::vec2 p) { return MathExtension::IsUsable(at + p); });
    };
    if (!usable(begin) || !usable(end)) {
        sweep.clear();
        bound = BoundingBox::Empty();
    }
}

void BuildChiselCut(std::span<const glm::vec2> outline, glm::vec2 begin, glm::vec2 end, float outsideY,
                    IntPolygon& sweep, BoundingBox& bound) {
    BuildChiselSweep(outline, begin, end, sweep, bound);
    if (sweep.size() < 3 || !MathExtension::IsUsable({0.0f, outsideY})) return;
    const std::int64_t outside = MathExtension::ToVector2i(glm::vec2(0.0f, outsideY)).Y;
    std::int64_t left = sweep[0].X;
    std::int64_t right = sweep[0].X;
    bool above = false;
    for (const IntPoint& q : sweep) {
        left = std::min(left, q.X);
        right = std::max(right, q.X);
        above |= q.Y > outside;
    }
    if (!above) return;
    sweep.push_back({left, outside});
    sweep.push_back({right, outside});
    // Monotone chain: the lower hull left to right, then the upper hull back, counter-clockwise.
    // The truncation to whole steps may also have dented the sweep by a step; the hull is convex.
    std::sort(sweep.begin(), sweep.end(),
              [](const IntPoint& a, const IntPoint& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    sweep.erase(std::unique(sweep.begin(), sweep.end()), sweep.end());
    const auto turnsLeft = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        return static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X) > 0;
    };
    const std::size_t n = sweep.size();
    static thread_local IntPolygon hull;  // scratch: the sweep stays one list refilled in place
    hull.resize(2 * n);
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && !turnsLeft(hull[k - 2], hull[k - 1], sweep[i])) --k;
        hull[k++] = sweep[i];
    }
    for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && !turnsLeft(hull[k - 2], hull[k - 1], sweep[i])) --k;
        hull[k++] = sweep[i];
    }
    sweep.assign(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(k - 1));
    bound.Encapsulate(MathExtension::ToVector2(IntPoint{left, outside}));
    bound.Encapsulate(MathExtension::ToVector2(IntPoint{right, outside}));
    for (const IntPoint& q : sweep) bound.Encapsulate(MathExtension::ToVector2(q));
}

}  // namespace ww
