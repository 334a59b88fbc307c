/*
 * Holds the CPU arrays of a mesh and the counters that tell users of the data when it changed.
 * Setters, in-place edits, clears and copies raise version_, and those that can touch the indices
 * raise indicesVersion_ as well, which is what Validate() compares to reuse its last answer.
 * UploadIfDirty() hands the mesh to the current device. Normals and blend shapes are sized from
 * the positions, so those have to be filled in first.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/GpuDevice.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace ww {

std::shared_ptr<Mesh> Mesh::Create(std::string meshName) {
    return std::make_shared<Mesh>(std::move(meshName));
}

namespace {
// The first id handed out is 1, which leaves 0 free to mean no mesh in a cache entry.
std::uint64_t NextMeshUid() {
    static std::uint64_t uid = 0;
    return ++uid;
}
}  // namespace

Mesh::Mesh(std::string meshName) : name(std::move(meshName)), uid_(NextMeshUid()) {}
Mesh::~Mesh() = default;

void Mesh::SetPositions(std::vector<glm::vec3> v) {
    positions_ = std::move(v);
    ++version_;
}
void Mesh::SetUV0(std::vector<glm::vec2> v) {
    uv0_ = std::move(v);
    ++version_;
}
void Mesh::SetUV1(std::vector<glm::vec2> v) {
    uv1_ = std::move(v);
    ++version_;
}
void Mesh::SetNormals(std::vector<glm::vec3> v) {
    normals_ = std::move(v);
    ++version_;
}
void Mesh::SetColors(std::vector<glm::vec4> v) {
    colors_ = std::move(v);
    ++version_;
}
void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    triangles_ = std::move(indices);
    ++version_;
    ++indicesVersion_;
}

// The version rises when the reference is handed out, not when it is written through. Code that
// keeps the reference and writes again after an upload has to call MarkModified(), or the later
// change goes unnoticed.
std::vector<glm::vec3>& Mesh::EditPositions() {
    ++version_;
    return positions_;
}
std::vector<glm::vec2>& Mesh::EditUV0() {
    ++version_;
    return uv0_;
}
std::vector<glm::vec2>& Mesh::EditUV1() {
    ++version_;
    return uv1_;
}
std::vector<glm::vec3>& Mesh::EditNormals() {
    ++version_;
    return normals_;
}
std::vector<glm::vec4>& Mesh::EditColors() {
    ++version_;
    return colors_;
}
std::vector<std::uint32_t>& Mesh::EditTriangles() {
    ++version_;
    // Without this Validate() could return its old answer for edited indices as long as the vertex
    // count stayed the same.
    ++indicesVersion_;
    return triangles_;
}

void Mesh::Clear() {
    positions_.clear();
    uv0_.clear();
    uv1_.clear();
    normals_.clear();
    colors_.clear();
    triangles_.clear();
    blendShapes_.clear();
    ++version_;
    ++indicesVersion_;
}

void Mesh::CopyDataFrom(const Mesh& other) {
    // A self-copy changes nothing, so the version stays as it is. In other cases the name, uid and
    // dynamic flag remain this mesh's own.
    if (&other == this) return;
    positions_ = other.positions_;
    uv0_ = other.uv0_;
    uv1_ = other.uv1_;
    normals_ = other.normals_;
    colors_ = other.colors_;
    triangles_ = other.triangles_;
    blendShapes_ = other.blendShapes_;
    ++version_;
    ++indicesVersion_;
}

void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), glm::vec3(0.0f));
    const std::size_t n = positions_.size();
    // The bound t + 2 skips an incomplete last triangle: with 7 indices, t takes 0 and 3, and the
    // seventh is ignored.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Runs without Validate() having been called, so triangles with a bad index are passed
        // over instead of reading outside the arrays.
        if (a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (glm::vec3& v : normals_) {
        const float len = glm::length(v);
        // Vertices that no triangle uses, or whose faces cancel out or have no area, have a
        // near-zero sum. They get +Y, which avoids a division by zero.
        v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    ++version_;
}

glm::vec3 Mesh::BoundsMin() const {
    if (positions_.empty()) return glm::vec3(0.0f);
    glm::vec3 m = positions_[0];
    for (const glm::vec3& p : positions_) m = glm::min(m, p);
    return m;
}

glm::vec3 Mesh::BoundsMax() const {
    if (positions_.empty()) return glm::vec3(0.0f);
    glm::vec3 m = positions_[0];
    for (const glm::vec3& p : positions_) m = glm::max(m, p);
    return m;
}

const std::string& Mesh::Validate() const {
    const std::size_t n = positions_.size();
    // The vertex count is compared separately because replacing the positions does not raise
    // indicesVersion_. validatedIndices_ starts at 0 and indicesVersion_ at 1, so the first call
    // does the full check.
    if (validatedIndices_ == indicesVersion_ && validatedVertices_ == n) return validationError_;
    validatedIndices_ = indicesVersion_;
    validatedVertices_ = n;
    validationError_.clear();
    if (triangles_.size() % 3 != 0) {
        validationError_ = "index count " + std::to_string(triangles_.size()) + " is not a multiple of 3";
        return validationError_;
    }
    // Whether any index is out of range first, in a loop the compiler vectorises; only a bad
    // mesh is searched for the first one.
    if (n > std::numeric_limits<std::uint32_t>::max()) return validationError_;
    const auto limit = static_cast<std::uint32_t>(n);
    std::uint32_t past = 0;
    // ORs the comparisons together with no early exit. With 4 vertices and indices 0, 1, 4 the
    // last comparison sets past to 1, and the search below reports index 4 at position 2.
    for (const std::uint32_t index : triangles_) past |= static_cast<std::uint32_t>(index >= limit);
    if (past == 0) return validationError_;
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        if (triangles_[i] >= n) {
            validationError_ = "index " + std::to_string(triangles_[i]) + " at " + std::to_string(i) + " is past the " +
                               std::to_string(n) + " vertices";
            break;
        }
    }
    return validationError_;
}

int Mesh::AddBlendShape(std::string shapeName, std::vector<glm::vec3> deltaPositions,
                        std::vector<glm::vec3> deltaNormals) {
    // Deltas are matched to the positions present now; changing the vertex count later does not
    // resize shapes already added.
    const std::size_t n = positions_.size();
    if (deltaPositions.size() != n) {
        LogError("Mesh '" + name + "': blend shape '" + shapeName + "' has " + std::to_string(deltaPositions.size()) +
                 " position deltas for " + std::to_string(n) + " vertices; the rest are zero");
        // For 8 vertices, 5 deltas gain three zeros, while 10 lose their last two.
        deltaPositions.resize(n, glm::vec3(0.0f));
    }
    // An empty array is accepted as it is and means the shape leaves normals alone.
    if (!deltaNormals.empty() && deltaNormals.size() != n) {
        LogError("Mesh '" + name + "': blend shape '" + shapeName + "' has " + std::to_string(deltaNormals.size()) +
                 " normal deltas for " + std::to_string(n) + " vertices; the rest are zero");
        deltaNormals.resize(n, glm::vec3(0.0f));
    }
    blendShapes_.push_back(BlendShape{std::move(shapeName), std::move(deltaPositions), std::move(deltaNormals)});
    ++version_;
    return static_cast<int>(blendShapes_.size()) - 1;
}

int Mesh::BlendShapeIndex(std::string_view shapeName) const {
    // Names are not checked for duplicates when added; the lowest index wins here.
    for (std::size_t i = 0; i < blendShapes_.size(); ++i) {
        if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
    }
    return -1;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    ++version_;
}

void Mesh::UploadIfDirty() {
    if (GpuDevice* device = GpuDevice::Current()) device->UploadMesh(*this);
}

}  // namespace ww
