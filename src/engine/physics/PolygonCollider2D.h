#pragma once
// A 2D outline kept on a scene object. Nothing simulates it: it is data that code writes (the
// turned profile's outline, every frame) and may read back. It is not a Collider.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <span>
#include <vector>

namespace ww {

class PolygonCollider2D final : public Component {
public:
    // Outline in the object's local xy plane, in order; the last point joins the first.
    [[nodiscard]] const std::vector<glm::vec2>& Points() const { return points_; }
    // Replaces the outline, reusing the storage (it is rewritten every frame by its writers).
    void SetPoints(std::span<const glm::vec2> points) { points_.assign(points.begin(), points.end()); }
    [[nodiscard]] std::size_t PointCount() const { return points_.size(); }

    std::string TypeName() const override { return "PolygonCollider2D"; }

private:
    std::vector<glm::vec2> points_;
};

}  // namespace ww
