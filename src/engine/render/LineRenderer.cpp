/*
 * Turns a list of points into a flat ribbon facing the camera. BuildMesh copies the points to
 * world space, closes a loop, and writes two vertices per point and two triangles per segment. The
 * sides depend on the camera position, so the mesh suits only the camera it was built for, and
 * each call overwrites the same mesh.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {

namespace {

// Coincident points give zero rather than a division by zero, so they add nothing to a joint's
// direction.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 1e-9f ? v / len : glm::vec3(0.0f);
}

}  // namespace

// A negative count empties the line, and points added by growing start at the origin.
void LineRenderer::SetPositionCount(int count) {
    points_.resize(static_cast<std::size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& point) {
    if (index < 0 || index >= PositionCount()) {
        LogError("LineRenderer: position " + std::to_string(index) + " is outside the " +
                 std::to_string(PositionCount()) + " points; ignored");
        return;
    }
    points_[static_cast<std::size_t>(index)] = point;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)];
}

const Material& LineRenderer::DrawMaterial() {
    if (material) return *material;
    if (!defaultMaterial_) defaultMaterial_ = Material::Create("Particle");  // blended, both faces
    return *defaultMaterial_;
}

Mesh& LineRenderer::BuildMesh(const glm::vec3& cameraPosition) {
    if (!mesh_) {
        mesh_ = Mesh::Create("line");
        mesh_->MarkDynamic();
    }
    std::vector<glm::vec3>& world = worldPoints_;
    world.assign(points_.begin(), points_.end());
    if (!useWorldSpace) {
        for (glm::vec3& p : world) p = sceneObject().TransformPoint(p);
    }
    // Repeating the first point adds the closing segment: 4 points become 5, with 4 segments. Two
    // points stay open, as closing them would only retrace the same segment.
    if (loop && world.size() > 2) world.push_back(world.front());
    mesh_->Clear();  // keeps the capacity, so steady rebuilds do not allocate
    auto& pos = mesh_->EditPositions();
    auto& uv = mesh_->EditUV0();
    auto& col = mesh_->EditColors();
    auto& tri = mesh_->EditTriangles();
    const std::size_t n = world.size();
    if (n < 2) return *mesh_;
    float total = 0.0f;
    for (std::size_t i = 1; i < n; ++i) total += glm::length(world[i] - world[i - 1]);
    float run = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) run += glm::length(world[i] - world[i - 1]);
        // Measured by length, so points at 0, 1 and 4 along a line get 0, 0.25 and 1. When all
        // points coincide the index is used instead, which avoids dividing by zero.
        const float t = total > 0.0f ? run / total : static_cast<float>(i) / static_cast<float>(n - 1);
        // The strip's direction at a joint is the mean of the two segments meeting there.
        glm::vec3 dir(0.0f);
        if (i > 0) dir += SafeNormalize(world[i] - world[i - 1]);
        if (i + 1 < n) dir += SafeNormalize(world[i + 1] - world[i]);
        // Perpendicular to both the line and the direction to the camera, which turns the ribbon's
        // face to the viewer. It vanishes when the line points straight at the camera, hence the
        // fixed fallback.
        glm::vec3 side = glm::cross(dir, cameraPosition - world[i]);
        const float len = glm::length(side);
        side = len > 1e-9f ? side / len : glm::vec3(0.0f, 1.0f, 0.0f);
        const float half = 0.5f * (startWidth + (endWidth - startWidth) * t);
        const glm::vec4 c = startColor + (endColor - startColor) * t;
        pos.push_back(world[i] - side * half);
        pos.push_back(world[i] + side * half);
        uv.emplace_back(t, 0.0f);
        uv.emplace_back(t, 1.0f);
        col.push_back(c);
        col.push_back(c);
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1, so segment 1 has b = 2 and triangles 2, 4, 3
            // and 3, 4, 5.
            const auto b = static_cast<std::uint32_t>(2 * i);
            tri.insert(tri.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        }
    }
    return *mesh_;
}

void LineRenderer::Report(nlohmann::json& out) const {
    out["points"] = PositionCount();
    out["useWorldSpace"] = useWorldSpace;
}

}  // namespace ww
