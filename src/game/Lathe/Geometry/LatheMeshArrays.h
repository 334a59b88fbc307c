#pragma once
// Plain mesh data as the lathe builders produce it, in the order a GPU mesh takes it:
// positions, first and second texture coordinates, normals, triangles. Flat meshes (the
// silhouettes) fill only positions and triangles. The builders write through a MeshWriteView,
// so they can fill these arrays or a render mesh's own arrays in place, without a copy.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ww {

// The five arrays a builder refills in place (their storage reused). Any but positions and
// triangles may be null for a flat mesh.
struct MeshWriteView {
    std::vector<glm::vec3>* positions = nullptr;
    std::vector<glm::vec2>* uv0 = nullptr;
    std::vector<glm::vec2>* uv1 = nullptr;
    std::vector<glm::vec3>* normals = nullptr;
    std::vector<std::uint32_t>* triangles = nullptr;

    void Clear() const {
        if (positions) positions->clear();
        if (uv0) uv0->clear();
        if (uv1) uv1->clear();
        if (normals) normals->clear();
        if (triangles) triangles->clear();
    }
};

// The arrays of a render mesh (anything with EditPositions, EditUV0, EditUV1, EditNormals and
// EditTriangles), so that a builder rebuilds the mesh in place. A template keeps this header
// free of the renderer.
template <class RenderMesh>
[[nodiscard]] MeshWriteView WriteViewOf(RenderMesh& mesh) {
    return {&mesh.EditPositions(), &mesh.EditUV0(), &mesh.EditUV1(), &mesh.EditNormals(), &mesh.EditTriangles()};
}

struct LatheMeshArrays {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uv0;  // painting layout, no overlaps
    std::vector<glm::vec2> uv1;  // (0, radial fraction)
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> triangles;  // three indices per triangle, outward winding

    void Clear() {
        positions.clear();
        uv0.clear();
        uv1.clear();
        normals.clear();
        triangles.clear();
    }
    [[nodiscard]] MeshWriteView WriteView() { return {&positions, &uv0, &uv1, &normals, &triangles}; }
    [[nodiscard]] std::size_t VertexCount() const { return positions.size(); }
    [[nodiscard]] bool Empty() const { return positions.empty(); }
    // Bytes of all five arrays: what an upload has to move.
    [[nodiscard]] std::size_t ByteSize() const {
        return positions.size() * sizeof(glm::vec3) + uv0.size() * sizeof(glm::vec2) + uv1.size() * sizeof(glm::vec2) +
               normals.size() * sizeof(glm::vec3) + triangles.size() * sizeof(std::uint32_t);
    }
};

}  // namespace ww
