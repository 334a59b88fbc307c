#pragma once
// The lathe meshes built from the profile's outer surface (TurningProfile::Edge): the revolved
// 3D piece and the flat silhouette. Plain functions over plain arrays; the components in
// TurningMeshBuilder.h and TurningMeshProjectionBuilder.h own the arrays and upload them.

#include "game/Lathe/Geometry/LatheMeshArrays.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ww {

// The first uv's layout of the revolved piece: the side runs along u and once around in v over
// [0, kSideUvAround], angle 0 and a whole turn meeting at its two edges (the wrap); the caps are
// discs above it, from v = 0.81 up to 0.99. The paint may continue kSideUvWrapBand past either
// edge of the side without reaching a cap (below v = 0 it repeats at the texture's top edge).
inline constexpr float kSideUvAround = 0.8f;
inline constexpr float kSideUvWrapBand = 0.0075f;

// One ring of the revolved mesh.
struct EdgeVertexProp {
    glm::vec2 baseNormal{0.0f};  // surface normal in the (axial, radial) plane; any length
    std::int32_t edgeIndex = 0;  // the edge point this ring revolves
    std::int32_t skip = 0;       // 1: the second ring of a sharp corner, no faces to the ring before
};

// Refills `rings`: one per edge point, two at a sharp corner (d1 · d2 < 0.75 and
// |d1| + |d2| > 0.5 on the raw segment vectors, so short segments are always smoothed).
// Empty for fewer than two points.
void BuildTurningRings(std::span<const glm::vec2> edge, std::vector<EdgeVertexProp>& rings);

// What one ring of the revolved mesh is written from: its position, normal and second uv come
// from the first five, its first uv from u alone.
struct TurningRingInputs {
    float px = 0.0f;  // axial position, in the piece's frame
    float r = 0.0f;   // radius
    float nx = 0.0f;  // unit surface normal in the (axial, radial) plane
    float ny = 0.0f;
    float radial = 0.0f;  // r / height
    float u = 0.0f;
};

// Storage a rebuild reuses, kept by the caller (one per mesh) so that rebuilds allocate nothing
// once it has grown.
struct TurningMeshScratch {
    std::vector<EdgeVertexProp> rings;
    std::vector<float> u;                            // the side's texture u of every edge point
    std::vector<float> around, along;                // (0, sin, cos) and (1, 0, 0) per angle
    std::vector<float> uvAround, uvAlong, uvRadial;  // (0, v), (1, 0) and (0, 1) per angle
    std::vector<std::uint32_t> quad;                 // the 6 indices of each angle's two triangles
    // What the last rebuild wrote, so that the next rewrites only what differs: the side
    // vertices of the rings whose inputs changed, the side triangles of the rings whose place in
    // the sequence of skips changed. The arrays hold what it wrote while their owner's count of
    // changes is where the rebuild left it (see MeshWriteView). Compared, never dereferenced.
    const void* writtenOwner = nullptr;
    std::uint64_t writtenVersion = 0;
    int lastSegments = 0;
    std::vector<float> lastSin, lastCos;  // the tables the patterns came from
    std::vector<std::int32_t> lastSkips;
    std::vector<TurningRingInputs> inputs, lastInputs;  // this rebuild's rings and the last one's
};

struct TurningMeshSettings {
    float height = 1.0f;               // the blank's radius: uv1.y = r / height
    int segments = 50;                 // S, segments around the circumference
    float originX = 0.0f;              // the piece's local x0; the mesh's x is relative to it
    std::span<const float> sinValues;  // S + 1 entries (SinCosTable)
    std::span<const float> cosValues;
};

// Rebuilds `mesh` in place from an edge of (axial position, radius) points: P·(S+1) side
// vertices (each ring repeats angle 0 at the seam), then the left and the right cap (a centre
// and S+1 rim vertices each); 6·n·S indices. The side's u runs from 0.1 to 0.9 by arc length
// along the edge. Leaves the mesh empty for fewer than two edge points, or (assert) for a table
// that does not have S + 1 entries. The rings used are left in scratch.rings.
void BuildTurningMesh(std::span<const glm::vec2> edge, const TurningMeshSettings& settings, TurningMeshScratch& scratch,
                      const MeshWriteView& mesh);
inline void BuildTurningMesh(std::span<const glm::vec2> edge, const TurningMeshSettings& settings,
                             TurningMeshScratch& scratch, LatheMeshArrays& mesh) {
    BuildTurningMesh(edge, settings, scratch, mesh.WriteView());
}

// Rebuilds a flat silhouette in the plane z = 0: for each point (x, y) minus `origin` the
// vertices (x, y, 0) and (x, -y, 0), and two triangles between consecutive pairs; 2m vertices
// and 6m - 6 indices (none for a single point). Only positions and triangles are filled; the
// target's other arrays are emptied.
void BuildSilhouetteMesh(std::span<const glm::vec2> points, glm::vec2 origin, const MeshWriteView& mesh);
inline void BuildSilhouetteMesh(std::span<const glm::vec2> points, glm::vec2 origin, LatheMeshArrays& mesh) {
    BuildSilhouetteMesh(points, origin, mesh.WriteView());
}

// The piece's own silhouette from its surface of (axial position, radius) points: as
// BuildSilhouetteMesh with x taken relative to the piece's local x0, but empty for fewer than
// two points (an empty profile shows nothing).
void BuildProjectionMesh(std::span<const glm::vec2> edge, float originX, const MeshWriteView& mesh);
inline void BuildProjectionMesh(std::span<const glm::vec2> edge, float originX, LatheMeshArrays& mesh) {
    BuildProjectionMesh(edge, originX, mesh.WriteView());
}

}  // namespace ww
