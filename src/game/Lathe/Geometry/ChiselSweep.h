#pragma once
// The area a chisel's outline covers while it slides, without turning, from one position to
// another: the polygon the profile subtracts, and the box for the profile's quick test.

#include "game/Lathe/Geometry/BoundingBox.h"
#include "game/Lathe/Geometry/IntPoint.h"

#include <glm/vec2.hpp>

#include <span>

namespace ww {

// Refills `sweep` (integer points) and `bound` (scene units) in place. `outline` must be convex
// and counter-clockwise (y up) for the result to be the swept area; it is not checked. The
// front half of the outline is placed at `end` and the back half at `begin`, joined by the
// outline's two extreme points across the motion. The box covers the two halves but not those
// two joining points. A move of zero length (or a one-point outline) gives a two-point sweep
// and the empty box, which overlaps nothing. An empty outline is a set-up error (assert) and
// gives an empty sweep and the empty box, and so does a sweep with any point that
// MathExtension::IsUsable refuses (NaN, infinite or far out of range).
void BuildChiselSweep(std::span<const glm::vec2> outline, glm::vec2 begin, glm::vec2 end, IntPolygon& sweep,
                      BoundingBox& bound);

// The cut a chisel makes in play. A real tool reaches the wood from outside, past the blank's
// radius: whatever lies between its path and the outside is gone with it, so a stroke that runs
// inside the wood (in through an end face, then along) takes away the wood over it instead of
// leaving a tunnel under an untouched surface. The sweep above becomes the convex hull of the
// head at both ends of the stroke and of the head's outward extent down to `outsideY` (profile
// coordinates, a level below which the blank holds no wood), counter-clockwise; the box covers
// the whole hull. A head wholly below `outsideY` sweeps as above.
void BuildChiselCut(std::span<const glm::vec2> outline, glm::vec2 begin, glm::vec2 end, float outsideY,
                    IntPolygon& sweep, BoundingBox& bound);

}  // namespace ww
