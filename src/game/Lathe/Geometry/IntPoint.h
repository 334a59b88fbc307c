#pragma once
// The lathe profile's vertex type: integer coordinates, 4096 steps per scene unit (see
// MathExtension). Exact integer arithmetic is what keeps repeated cuts free of drift.

#include <cstdint>
#include <vector>

namespace ww {

struct IntPoint {
    std::int64_t X = 0;
    std::int64_t Y = 0;

    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

// A closed polygon; the closing edge from the last point back to the first is implicit.
using IntPolygon = std::vector<IntPoint>;

}  // namespace ww
