#pragma once
// Plain mesh data as the lathe builders produce it, in the order a GPU mesh takes it:
// positions, first and second texture coordinates, normals, triangles. Flat meshes (the
// silhouettes) fill only positions and triangles. The builders write through a MeshWriteView,
// so they can fill these arrays or a render mesh's own arrays in place, without a copy.

#include "game/Lathe/Geometry/MeshWriteView.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ww {

struct LatheMeshArrays {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uv0;  // painting layout, no overlaps
    std::vector<glm::vec2> uv1;  // (0, radial fraction)
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> triangles;  // three indices per triangle, outward winding
    // Counts changes to the arrays: code that changes them other than through a builder or
    // Clear bumps it.
    std::uint64_t version = 1;

    void Clear() {
        positions.clear();
        uv0.clear();
        uv1.clear();
        normals.clear();
        triangles.clear();
        ++version;
    }
    [[nodiscard]] MeshWriteView WriteView() {
        return {&positions,
                &uv0,
                &uv1,
                &normals,
                &triangles,
                this,
                [](const void* a) { return static_cast<const LatheMeshArrays*>(a)->version; },
                [](void* a) { ++static_cast<LatheMeshArrays*>(a)->version; }};
    }
    [[nodiscard]] std::size_t VertexCount() const { return positions.size(); }
    [[nodiscard]] bool Empty() const { return positions.empty(); }
    // Bytes of all five arrays: what an upload has to move.
    [[nodiscard]] std::size_t ByteSize() const {
        return positions.size() * sizeof(glm::vec3) + uv0.size() * sizeof(glm::vec2) + uv1.size() * sizeof(glm::vec2) +
               normals.size() * sizeof(glm::vec3) + triangles.size() * sizeof(std::uint32_t);
    }
};

}  // namespace ww
