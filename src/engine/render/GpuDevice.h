#pragma once
// The backend interface behind the renderer: a GL implementation and a null one that keeps all
// CPU-side bookkeeping (uploads and buffer allocations counted, render texture contents mirrored
// for clears and copies, every draw recorded). The checks and counters shared by both live here;
// backends fill in the GPU work.

#include "engine/render/GpuObject.h"
#include "engine/render/MaterialProperties.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ww {

class Mesh;
class RenderTexture;
class Texture;
struct ScreenBatch;
struct ShaderDef;

// Everything a draw needs besides mesh and material.
struct DrawContext {
    glm::mat4 model{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 lightDirection{0.0f, 1.0f, 0.0f};  // unit, towards the light
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambientColor{0.3f};
    float time = 0.0f;
    float dpiScale = 1.0f;
};

// One accepted draw, kept until the next frame begins (at most kMaxDrawRecords of them).
struct DrawRecord {
    std::string shader;
    int pass = 0;
    const RenderTexture* target = nullptr;  // nullptr: the frame
    const Mesh* mesh = nullptr;
    int triangles = 0;
    glm::mat4 mvp{1.0f};
};

struct DeviceCounters {
    std::int64_t drawCalls = 0;
    std::int64_t triangles = 0;
    std::int64_t meshUploads = 0;      // every upload of changed mesh data
    std::int64_t meshAllocations = 0;  // uploads that had to (re)allocate buffers
    std::int64_t textureUploads = 0;
    std::int64_t copies = 0;
    std::int64_t clears = 0;
    std::int64_t overlayBatches = 0;
};

// Per-mesh state both backends keep.
class MeshGpuBase : public GpuObject {
public:
    using GpuObject::GpuObject;
    std::uint64_t uploadedVersion = 0;
    std::size_t vertexCapacity = 0;  // vertices the buffers hold
    std::size_t indexCapacity = 0;
    std::size_t vertexCount = 0;  // of the last upload
    std::size_t indexCount = 0;
};

// How buffers change for an upload: overwritten while the data fits (a dynamic mesh keeps any
// larger capacity, a static one only an exact fit), otherwise reallocated (dynamic ones with a
// quarter of headroom, so that a growing mesh does not reallocate every time).
struct BufferPlan {
    bool reallocate = false;
    std::size_t capacity = 0;
};
[[nodiscard]] BufferPlan PlanBuffer(std::size_t capacity, std::size_t needed, bool dynamic);

class GpuDevice {
public:
    static constexpr std::size_t kMaxDrawRecords = 4096;

    GpuDevice();
    virtual ~GpuDevice();
    GpuDevice(const GpuDevice&) = delete;  // GPU objects point back at it by serial
    GpuDevice& operator=(const GpuDevice&) = delete;

    // The current renderer's device, or nullptr.
    [[nodiscard]] static GpuDevice* Current();

    [[nodiscard]] virtual bool IsNull() const = 0;
    [[nodiscard]] std::uint64_t Serial() const { return serial_; }
    [[nodiscard]] std::weak_ptr<void> AliveToken() const { return alive_; }
    [[nodiscard]] bool Owns(const GpuObject* object) const { return object && object->DeviceSerial() == serial_; }

    // --- frame ---------------------------------------------------------------------------------
    // Sizes the frame buffer and forgets the last frame's draw records.
    void BeginFrame(int width, int height);
    // GL: resolves the frame and copies it to the window's back buffer.
    virtual void EndFrame() {}
    [[nodiscard]] int FrameWidth() const { return frameWidth_; }
    [[nodiscard]] int FrameHeight() const { return frameHeight_; }
    // The last drawn frame, RGBA8 rows bottom-up (null backend: empty).
    [[nodiscard]] virtual std::vector<std::uint8_t> ReadFrame() { return {}; }

    // --- targets -------------------------------------------------------------------------------
    // nullptr: the frame. A released render texture is refused (false, error line).
    bool SetTarget(RenderTexture* target);
    [[nodiscard]] RenderTexture* Target() const { return target_; }
    [[nodiscard]] int TargetWidth() const;
    [[nodiscard]] int TargetHeight() const;
    void Clear(bool color, const glm::vec4& clearColor, bool depth);

    // --- resources -----------------------------------------------------------------------------
    // Sends the mesh's data if it changed since the last upload to this device.
    void UploadMesh(Mesh& mesh);
    // Makes the GPU side of an allocated render texture (on Create, or on first use here).
    virtual bool CreateRenderTexture(RenderTexture& texture) = 0;
    // RGBA8 rows bottom-up of the given rectangle (clamped to the texture); empty when none of it
    // lies inside.
    std::vector<std::uint8_t> ReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h);

    // --- drawing -------------------------------------------------------------------------------
    // One pass of a shader over a mesh into the current target; overrides win over material
    // values, which win over the shader's defaults. False (error line once per mesh version or
    // shader) for an invalid mesh or a missing pass; an empty mesh draws nothing and is true.
    bool Draw(Mesh& mesh, const ShaderDef& shader, int pass, const MaterialProperties& material,
              const MaterialProperties* overrides, const DrawContext& context);
    // The screen-space batches in order, over the whole frame.
    void DrawOverlay(const std::vector<ScreenBatch>& batches);
    // GPU copy of `source` into `destination`, scaled when the sizes differ.
    bool CopyTexture(const Texture& source, RenderTexture& destination);

    [[nodiscard]] const DeviceCounters& Counters() const { return counters_; }
    [[nodiscard]] const std::vector<DrawRecord>& Records() const { return records_; }
    // Records are kept at first, for tools and tests that look at what a frame drew; a program
    // that never reads them saves their copy of the shader name and matrix product per draw.
    void KeepDrawRecords(bool keep);
    [[nodiscard]] bool KeepsDrawRecords() const { return keepRecords_; }

protected:
    virtual void OnBeginFrame() {}
    virtual void BindTarget(RenderTexture* target) = 0;
    virtual void DoClear(bool color, const glm::vec4& clearColor, bool depth) = 0;
    virtual void DoUploadMesh(Mesh& mesh, MeshGpuBase* existing, const BufferPlan& vertices,
                              const BufferPlan& indices) = 0;
    virtual bool DoDraw(Mesh& mesh, const ShaderDef& shader, int pass, const MaterialProperties& material,
                        const MaterialProperties* overrides, const DrawContext& context) = 0;
    virtual void DoDrawOverlay(const std::vector<ScreenBatch>& batches) = 0;
    virtual bool DoCopy(const Texture& source, RenderTexture& destination) = 0;
    // The rectangle lies inside the texture and is not empty; the target is this device's.
    virtual std::vector<std::uint8_t> DoReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) = 0;
    // Makes the target's GPU side when it has none of this device's yet.
    bool EnsureTarget(RenderTexture& texture);

    DeviceCounters counters_;
    int frameWidth_ = 1;
    int frameHeight_ = 1;

private:
    std::uint64_t serial_;
    std::shared_ptr<int> alive_;
    RenderTexture* target_ = nullptr;
    std::vector<DrawRecord> records_;
    bool keepRecords_ = true;
    // A camera's projection x view, kept for the records of the draws through it.
    glm::mat4 recordView_{0.0f};
    glm::mat4 recordProjection_{0.0f};
    glm::mat4 recordViewProjection_{0.0f};
    std::map<std::uint64_t, std::uint64_t> reportedMeshVersions_;  // mesh uid -> invalid version already logged
    std::set<std::string> reportedShaders_;                        // missing passes already logged
};

}  // namespace ww
