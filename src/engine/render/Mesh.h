#pragma once
// Triangle mesh data on the CPU (positions, two uv sets, normals, vertex colours, indices and
// blend shapes) plus the GPU buffers the backend keeps for it. Every change bumps a version; the
// next draw (or UploadIfDirty) sends the data. A dynamic mesh is rebuilt in place: while the
// vertex and index counts fit the buffers already made, they are overwritten, not reallocated.

#include "engine/render/GpuObject.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ww {

// Per-vertex offsets that a weight of 100 applies in full (weights are on a 0..100 scale).
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaPositions;  // one per vertex
    std::vector<glm::vec3> deltaNormals;    // one per vertex, or empty
};

class Mesh {
public:
    static std::shared_ptr<Mesh> Create(std::string name = {});
    explicit Mesh(std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;  // owns GPU buffers; use CopyDataFrom
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // --- data ----------------------------------------------------------------------------------
    [[nodiscard]] const std::vector<glm::vec3>& Positions() const { return positions_; }
    [[nodiscard]] const std::vector<glm::vec2>& UV0() const { return uv0_; }
    [[nodiscard]] const std::vector<glm::vec2>& UV1() const { return uv1_; }
    [[nodiscard]] const std::vector<glm::vec3>& Normals() const { return normals_; }
    [[nodiscard]] const std::vector<glm::vec4>& Colors() const { return colors_; }  // 0..1
    [[nodiscard]] const std::vector<std::uint32_t>& Triangles() const { return triangles_; }

    // Optional attributes may stay empty (uv: 0, normal: +Y, colour: white); a non-empty one of
    // another length than the positions is logged when uploaded and treated as empty.
    void SetPositions(std::vector<glm::vec3> v);
    void SetUV0(std::vector<glm::vec2> v);
    void SetUV1(std::vector<glm::vec2> v);
    void SetNormals(std::vector<glm::vec3> v);
    void SetColors(std::vector<glm::vec4> v);
    void SetTriangles(std::vector<std::uint32_t> indices);  // three per triangle

    // In-place editing (keeps the vectors' capacity); each marks the mesh modified.
    std::vector<glm::vec3>& EditPositions();
    std::vector<glm::vec2>& EditUV0();
    std::vector<glm::vec2>& EditUV1();
    std::vector<glm::vec3>& EditNormals();
    std::vector<glm::vec4>& EditColors();
    std::vector<std::uint32_t>& EditTriangles();
    void MarkModified() {
        ++version_;
        ++indicesVersion_;
    }

    // Empties every array (blend shapes too); capacities stay.
    void Clear();
    // Copies every array and blend shape of `other`; the GPU buffers stay this mesh's own.
    void CopyDataFrom(const Mesh& other);

    [[nodiscard]] int VertexCount() const { return static_cast<int>(positions_.size()); }
    [[nodiscard]] int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Axis-aligned bounds of the positions, in the mesh's own space; zero for an empty mesh.
    [[nodiscard]] glm::vec3 BoundsMin() const;
    [[nodiscard]] glm::vec3 BoundsMax() const;
    // Empty when the data can be drawn; otherwise why not (index out of range, bad count).
    // Checked again only when the indices or the vertex count change: a mesh whose vertices
    // move every frame keeps its answer.
    [[nodiscard]] const std::string& Validate() const;

    // --- blend shapes --------------------------------------------------------------------------
    // Returns the new shape's index; a delta array of the wrong length is logged and zero-filled.
    int AddBlendShape(std::string shapeName, std::vector<glm::vec3> deltaPositions,
                      std::vector<glm::vec3> deltaNormals = {});
    [[nodiscard]] int BlendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    [[nodiscard]] const BlendShape& GetBlendShape(int index) const {
        return blendShapes_.at(static_cast<std::size_t>(index));
    }
    [[nodiscard]] int BlendShapeIndex(std::string_view shapeName) const;  // -1 when absent
    void ClearBlendShapes();

    // --- GPU -----------------------------------------------------------------------------------
    // Buffers made for frequent rebuilds (streamed usage, overwritten in place while they fit).
    void MarkDynamic() { dynamic_ = true; }
    [[nodiscard]] bool IsDynamic() const { return dynamic_; }
    // Sends changed data through the current renderer's device; without one it does nothing.
    void UploadIfDirty();
    [[nodiscard]] std::uint64_t Version() const { return version_; }
    // Unique over the process's life: caches key derived data by it, never by address.
    [[nodiscard]] std::uint64_t Uid() const { return uid_; }

    // Backend use only.
    [[nodiscard]] GpuObject* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuObject> gpu) { gpu_ = std::move(gpu); }

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> uv0_;
    std::vector<glm::vec2> uv1_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colors_;
    std::vector<std::uint32_t> triangles_;
    std::vector<BlendShape> blendShapes_;
    bool dynamic_ = false;
    std::uint64_t uid_;
    std::uint64_t version_ = 1;
    std::uint64_t indicesVersion_ = 1;  // bumped with version_ by whatever may change the indices
    mutable std::uint64_t validatedIndices_ = 0;
    mutable std::size_t validatedVertices_ = 0;
    mutable std::string validationError_;
    std::unique_ptr<GpuObject> gpu_;
};

}  // namespace ww
