#pragma once
// Where a mesh builder writes: the arrays of a render mesh or of LatheMeshArrays, refilled in
// place.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace ww {

// The five arrays a builder refills in place (their storage reused). Any but positions and
// triangles may be null for a flat mesh.
//
// The arrays' owner counts every change to them (a render mesh its edits, LatheMeshArrays its
// `version`): a builder that finds the count as it left it knows the arrays still hold what it
// wrote, and counts its own writes through MarkChanged. A view without an owner promises nothing.
struct MeshWriteView {
    std::vector<glm::vec3>* positions = nullptr;
    std::vector<glm::vec2>* uv0 = nullptr;
    std::vector<glm::vec2>* uv1 = nullptr;
    std::vector<glm::vec3>* normals = nullptr;
    std::vector<std::uint32_t>* triangles = nullptr;
    void* owner = nullptr;
    std::uint64_t (*version)(const void* owner) = nullptr;
    void (*changed)(void* owner) = nullptr;

    void Clear() const {
        if (positions) positions->clear();
        if (uv0) uv0->clear();
        if (uv1) uv1->clear();
        if (normals) normals->clear();
        if (triangles) triangles->clear();
    }
    [[nodiscard]] bool HasOwner() const { return owner && version && changed; }
    [[nodiscard]] std::uint64_t Version() const { return HasOwner() ? version(owner) : 0; }
    void MarkChanged() const {
        if (HasOwner()) changed(owner);
    }
};

// The arrays of a render mesh (anything with EditPositions, EditUV0, EditUV1, EditNormals,
// EditTriangles, Version and MarkModified), so that a builder rebuilds the mesh in place. Make
// it once and keep it: making it counts as an edit of every array. A template keeps this header
// free of the renderer.
template <class RenderMesh>
[[nodiscard]] MeshWriteView WriteViewOf(RenderMesh& mesh) {
    return {&mesh.EditPositions(),
            &mesh.EditUV0(),
            &mesh.EditUV1(),
            &mesh.EditNormals(),
            &mesh.EditTriangles(),
            &mesh,
            [](const void* m) { return static_cast<const RenderMesh*>(m)->Version(); },
            [](void* m) { static_cast<RenderMesh*>(m)->MarkModified(); }};
}

}  // namespace ww
