#pragma once
// The arch outline that TurningShapeCreator gives its 2D collider.

#include <glm/vec2.hpp>

#include <vector>

namespace ww {

// Refills `out` with segment + 3 points: segment + 1 points on a half circle of radius
// width / 2 around offset + (0, height), from 0 degrees upward in steps of (180 div segment)
// whole degrees (so the arc stops short of 180 unless segment divides 180), then the corners
// (-width / 2, 0) and (width / 2, 0), which do not include the offset. A segment count below 1
// would divide by zero; it is treated as 0 steps, giving the single arc point at 0 degrees.
void BuildArchOutline(glm::vec2 offset, int segment, float width, float height, std::vector<glm::vec2>& out);

}  // namespace ww
