#pragma once
// A polyline drawn as a camera-facing strip. Widths and colours run from the first point to the
// last. Points are world positions with useWorldSpace, otherwise local to the object.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

class LineRenderer : public Component {
public:
    bool useWorldSpace = true;
    bool loop = false;         // joins the last point back to the first
    float startWidth = 0.05f;  // scene units
    float endWidth = 0.05f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    std::shared_ptr<Material> material;  // nullptr: the built-in "Particle" (vertex colours, blended)

    void SetPositions(std::vector<glm::vec3> points) { points_ = std::move(points); }
    [[nodiscard]] const std::vector<glm::vec3>& Positions() const { return points_; }
    [[nodiscard]] int PositionCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored.
    void SetPosition(int index, const glm::vec3& point);
    [[nodiscard]] glm::vec3 GetPosition(int index) const;

    // Rebuilds the strip (world space) for a camera at `cameraPosition`; empty below two points.
    Mesh& BuildMesh(const glm::vec3& cameraPosition);
    [[nodiscard]] const Material& DrawMaterial();

    std::string TypeName() const override { return "LineRenderer"; }
    void Report(nlohmann::json& out) const override;

private:
    std::vector<glm::vec3> points_;
    std::vector<glm::vec3> worldPoints_;  // BuildMesh's scratch, kept for its capacity
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> defaultMaterial_;
};

}  // namespace ww
