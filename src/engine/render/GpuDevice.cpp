/*
 * Does the part of drawing that both backends share: it checks arguments, plans buffer sizes,
 * counts work and records draws around calls to the Do and BindTarget hooks. A mesh goes from Draw
 * through UploadMesh and PlanBuffer to DoUploadMesh, then through DoDraw into the target SetTarget
 * last chose. A GPU object whose serial belongs to another device counts as absent and is built
 * again here.
 */
#include "engine/render/GpuDevice.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <cstring>

namespace ww {

namespace {

// The first device gets 1 and numbers are not reused, so an object left from a destroyed device
// cannot match a newer one.
std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

// Capacity 0 means no buffer yet and forces an allocation. A dynamic buffer of 100 asked for 101
// grows to 101 + 25 = 126 and then serves up to 126; a static one of 100 asked for 80 is remade at
// 80. The floor of 1 keeps the capacity nonzero after an empty upload.
BufferPlan PlanBuffer(std::size_t capacity, std::size_t needed, bool dynamic) {
    if (dynamic) {
        if (capacity > 0 && needed <= capacity) return {false, capacity};
        return {true, std::max<std::size_t>(needed + needed / 4, 1)};
    }
    if (capacity > 0 && needed == capacity) return {false, capacity};
    return {true, std::max<std::size_t>(needed, 1)};
}

GpuDevice::GpuDevice() : serial_(NextSerial()), alive_(std::make_shared<int>(0)) {}
// alive_ expires with the base part, after the backend's own destructor, so GPU objects freed in
// there still see the device as alive.
GpuDevice::~GpuDevice() = default;

GpuDevice* GpuDevice::Current() {
    Renderer* r = Renderer::Current();
    return r ? &r->Device() : nullptr;
}

void GpuDevice::BeginFrame(int width, int height) {
    frameWidth_ = std::max(width, 1);
    frameHeight_ = std::max(height, 1);
    records_.clear();
    OnBeginFrame();
}

void GpuDevice::KeepDrawRecords(bool keep) {
    keepRecords_ = keep;
    if (!keep) records_.clear();
}

bool GpuDevice::SetTarget(RenderTexture* target) {
    if (target && !target->IsCreated()) {
        LogError("Graphics: a released render texture cannot be drawn into; the target stays as it was");
        return false;
    }
    // Comes before target_ is changed, so a failure leaves the earlier target in place.
    if (target && !EnsureTarget(*target)) return false;
    target_ = target;
    BindTarget(target);
    return true;
}

bool GpuDevice::EnsureTarget(RenderTexture& texture) {
    if (!texture.IsCreated()) return false;
    if (Owns(texture.Gpu())) return true;
    return CreateRenderTexture(texture);
}

std::vector<std::uint8_t> GpuDevice::ReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) {
    if (!EnsureTarget(texture)) return {};
    // Both corners are clamped, not the size: x = -10 with w = 30 gives columns 0 to 20, so the
    // result can be smaller than asked for.
    const int x0 = std::clamp(x, 0, texture.Width());
    const int y0 = std::clamp(y, 0, texture.Height());
    const int x1 = std::clamp(x + w, 0, texture.Width());
    const int y1 = std::clamp(y + h, 0, texture.Height());
    if (x1 <= x0 || y1 <= y0) return {};
    return DoReadRenderTexture(texture, x0, y0, x1 - x0, y1 - y0);
}

int GpuDevice::TargetWidth() const {
    return target_ ? target_->Width() : frameWidth_;
}
int GpuDevice::TargetHeight() const {
    return target_ ? target_->Height() : frameHeight_;
}

void GpuDevice::Clear(bool color, const glm::vec4& clearColor, bool depth) {
    ++counters_.clears;
    DoClear(color, clearColor, depth);
}

void GpuDevice::UploadMesh(Mesh& mesh) {
    auto* existing = Owns(mesh.Gpu()) ? static_cast<MeshGpuBase*>(mesh.Gpu()) : nullptr;
    if (existing && existing->uploadedVersion == mesh.Version()) return;
    const std::size_t n = mesh.Positions().size();
    // An empty attribute is fine; only a nonzero length that differs from the vertex count is
    // logged, and the upload still goes on. An unchanged mesh has already returned above, so this
    // does not run on every draw.
    auto checkLength = [&](std::size_t size, const char* what) {
        if (size != 0 && size != n && reportedMeshVersions_[mesh.Uid()] != mesh.Version()) {
            LogError("Mesh '" + mesh.name + "': " + std::to_string(size) + " " + what + " for " + std::to_string(n) +
                     " vertices; drawn without them");
        }
    };
    checkLength(mesh.UV0().size(), "uv0 coordinates");
    checkLength(mesh.UV1().size(), "uv1 coordinates");
    checkLength(mesh.Normals().size(), "normals");
    checkLength(mesh.Colors().size(), "colours");
    const BufferPlan vertices = PlanBuffer(existing ? existing->vertexCapacity : 0, n, mesh.IsDynamic());
    const BufferPlan indices =
        PlanBuffer(existing ? existing->indexCapacity : 0, mesh.Triangles().size(), mesh.IsDynamic());
    ++counters_.meshUploads;
    if (!existing || vertices.reallocate || indices.reallocate) ++counters_.meshAllocations;
    DoUploadMesh(mesh, existing, vertices, indices);
    // Fetched again because the hook may have installed a new object; it must leave a MeshGpuBase
    // on the mesh. The version stored next is what lets later draws skip the upload.
    auto* state = static_cast<MeshGpuBase*>(mesh.Gpu());
    state->uploadedVersion = mesh.Version();
    state->vertexCapacity = vertices.capacity;
    state->indexCapacity = indices.capacity;
    state->vertexCount = n;
    state->indexCount = mesh.Triangles().size();
}

bool GpuDevice::Draw(Mesh& mesh, const ShaderDef& shader, int pass, const MaterialProperties& material,
                     const MaterialProperties* overrides, const DrawContext& context) {
    if (pass < 0 || pass >= static_cast<int>(shader.passes.size())) {
        const std::string key = shader.name + "#" + std::to_string(pass);
        // insert reports true only for a new key, so each shader and pass pair is logged once.
        if (reportedShaders_.insert(key).second) {
            LogError("Graphics: shader '" + shader.name + "' has no pass " + std::to_string(pass) + " (it has " +
                     std::to_string(shader.passes.size()) + ")");
        }
        return false;
    }
    const std::string& invalid = mesh.Validate();
    if (!invalid.empty()) {
        auto& reported = reportedMeshVersions_[mesh.Uid()];
        if (reported != mesh.Version()) {
            reported = mesh.Version();
            LogError("Mesh '" + mesh.name + "' cannot be drawn: " + invalid);
        }
        return false;
    }
    // Returns before the upload and the counters, so an empty mesh leaves no trace in either or in
    // the records.
    if (mesh.Triangles().empty()) return true;
    UploadMesh(mesh);
    if (!DoDraw(mesh, shader, pass, material, overrides, context)) return false;
    ++counters_.drawCalls;
    counters_.triangles += mesh.TriangleCount();
    // Draws past the limit still happen and are counted; they are just not recorded.
    if (keepRecords_ && records_.size() < kMaxDrawRecords) {
        // Compared bit for bit, so that the record is exactly the product made afresh (a -0 or a
        // NaN that compares equal by value must still make a new product).
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        if (std::memcmp(&recordView_, &context.view, sizeof(glm::mat4)) != 0 ||
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
            std::memcmp(&recordProjection_, &context.projection, sizeof(glm::mat4)) != 0) {
            // Draws through one camera share this product and only multiply in their own model
            // matrix. All three members start as zero matrices, which is itself a consistent
            // product.
            recordView_ = context.view;
            recordProjection_ = context.projection;
            recordViewProjection_ = context.projection * context.view;
        }
        records_.push_back(
            DrawRecord{shader.name, pass, target_, &mesh, mesh.TriangleCount(), recordViewProjection_ * context.model});
    }
    return true;
}

void GpuDevice::DrawOverlay(const std::vector<ScreenBatch>& batches) {
    if (batches.empty()) return;
    counters_.overlayBatches += static_cast<std::int64_t>(batches.size());
    counters_.drawCalls += static_cast<std::int64_t>(batches.size());
    DoDrawOverlay(batches);
}

bool GpuDevice::CopyTexture(const Texture& source, RenderTexture& destination) {
    if (!destination.IsCreated()) {
        LogError("Graphics::CopyTexture: the destination render texture is released");
        return false;
    }
    // A plain Texture is judged by what it holds: a render target with neither a GPU object nor
    // pixels counts as released.
    if (source.IsRenderTarget() && !source.Gpu() && source.Pixels().empty()) {
        LogError("Graphics::CopyTexture: the source render texture is released");
        return false;
    }
    // Copying a target onto itself succeeds without touching the backend or the copy counter.
    if (&source == destination.ColorTexture().get()) return true;
    if (!EnsureTarget(destination)) return false;
    if (!DoCopy(source, destination)) return false;
    ++counters_.copies;
    return true;
}

}  // namespace ww
