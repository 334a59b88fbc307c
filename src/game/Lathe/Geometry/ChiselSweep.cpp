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

}  // namespace ww
