/*
 * Stores a box as its smallest and largest corners, so growing and overlap testing need only
 * componentwise comparisons.
 */
#include "game/Lathe/Geometry/BoundingBox.h"

#include <glm/common.hpp>

#include <limits>

namespace ww {

BoundingBox::BoundingBox(glm::vec2 p1, glm::vec2 p2) : pointA(glm::min(p1, p2)), pointB(glm::max(p1, p2)) {}

BoundingBox BoundingBox::Empty() {
    constexpr float big = std::numeric_limits<float>::max();
    BoundingBox box;
    // The corners start inverted so that the first Encapsulate with a finite p sets both of them
    // to p.
    box.pointA = {big, big};
    box.pointB = {-big, -big};
    return box;
}

void BoundingBox::Encapsulate(glm::vec2 p) {
    pointA = glm::min(pointA, p);
    pointB = glm::max(pointB, p);
}

bool BoundingBox::Overlap(const BoundingBox& other) const {
    return other.pointA.y <= pointB.y && other.pointB.y >= pointA.y && other.pointA.x <= pointB.x &&
           other.pointB.x >= pointA.x;
}

}  // namespace ww
