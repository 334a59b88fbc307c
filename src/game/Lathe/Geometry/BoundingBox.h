#pragma once
// Axis-aligned 2D box in scene units. Overlap includes touching edges.

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace ww {

struct BoundingBox {
    glm::vec2 pointA{0.0f};  // corner of smallest x and y
    glm::vec2 pointB{0.0f};  // corner of largest x and y

    BoundingBox() = default;
    // Orders the corners componentwise, whatever order p1 and p2 come in.
    // Inline: the profile builds one per surface edge on every cut.
    BoundingBox(glm::vec2 p1, glm::vec2 p2) : pointA(glm::min(p1, p2)), pointB(glm::max(p1, p2)) {}

    // The box that contains nothing and overlaps nothing: pointA at +FLT_MAX, pointB at -FLT_MAX.
    [[nodiscard]] static BoundingBox Empty();

    // Grows the box to include p (an empty box becomes the point itself).
    void Encapsulate(glm::vec2 p);
    // True when the boxes share at least one point, edges included.
    [[nodiscard]] bool Overlap(const BoundingBox& other) const {
        return other.pointA.y <= pointB.y && other.pointB.y >= pointA.y && other.pointA.x <= pointB.x &&
               other.pointB.x >= pointA.x;
    }
};

}  // namespace ww
