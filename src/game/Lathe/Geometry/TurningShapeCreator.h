#pragma once
// Shapes the 2D polygon collider on its own object as an arch, every frame (see
// BuildArchOutline). Nothing else reads that collider.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <vector>

namespace ww {

class TurningShapeCreator : public Component {
public:
    glm::vec2 offset{0.0f};  // editor values
    int segment = 8;
    float width = 1.0f;
    float height = 0.0f;

    // The outline written last, also when the object has no PolygonCollider2D.
    [[nodiscard]] const std::vector<glm::vec2>& Outline() const { return outline_; }

    void OnUpdate() override;
    std::string TypeName() const override { return "TurningShapeCreator"; }

private:
    std::vector<glm::vec2> outline_;  // reused every frame
};

}  // namespace ww
