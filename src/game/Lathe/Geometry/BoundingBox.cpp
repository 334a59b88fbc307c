/*
 * Grows a box point by point from an inverted start, so the first point needs no special case.
 */
#include "game/Lathe/Geometry/BoundingBox.h"

#include <glm/common.hpp>

#include <limits>

namespace ww {

BoundingBox BoundingBox::Empty() {
    constexpr float big = std::numeric_limits<float>::max();
    BoundingBox box;
    box.pointA = {big, big};
    // Negated max, because min() is the smallest positive float.
    box.pointB = {-big, -big};
    return box;
}

void BoundingBox::Encapsulate(glm::vec2 p) {
    // Both corners are updated: a first point (2, 3) must set both.
    pointA = glm::min(pointA, p);
    pointB = glm::max(pointB, p);
}

}  // namespace ww
