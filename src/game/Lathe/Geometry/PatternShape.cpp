/*
 * Applies a pattern's scale and offset to its stored points, which then feed both the silhouette
 * mesh and the accuracy score.
 */
#include "game/Lathe/Geometry/PatternShape.h"

#include "game/Lathe/Geometry/LatheMeshArrays.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include <cmath>

namespace ww {

std::string PatternShape::ResourceName(int levelIndex) {
    return "Patterns/" + std::to_string(levelIndex);
}

std::vector<glm::vec2> PatternShape::TransformedPoints() const {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (const glm::vec2& p : points) out.emplace_back(p.x * scale.x + offset.x, p.y * scale.y + offset.y);
    return out;
}

float PatternShape::TransformedTolerance() const {
    // A mirrored pattern keeps a positive tolerance: 0.05 with scale.y -2 gives 0.1. The evaluator
    // scores 0 for a non-positive one.
    return tolerance * std::fabs(scale.y);
}

std::shared_ptr<Mesh> PatternShape::BuildMeshFromShape(const PatternShape* shape) {
    std::shared_ptr<Mesh> mesh = Mesh::Create("PatternShape");
    mesh->Clear();
    if (!shape) return mesh;
    LatheMeshArrays arrays;
    // TransformedPoints has already added the offset, hence the zero vector.
    BuildSilhouetteMesh(shape->TransformedPoints(), glm::vec2(0.0f), arrays);
    mesh->SetPositions(std::move(arrays.positions));
    mesh->SetTriangles(std::move(arrays.triangles));
    return mesh;
}

}  // namespace ww
