/*
 * Forwards immediate drawing to the current device, which is looked up afresh on each call.
 * SetPass and SetViewProjection write to one program-wide ActivePass that DrawMeshNow reads, so
 * SetPass must have succeeded before it; DrawMesh takes everything as arguments and leaves that
 * state alone. Both build their DrawContext with ContextFor. Calls that name their own target
 * switch the device to it and then put the previous one back.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <glm/matrix.hpp>

#include <optional>

namespace ww {
namespace Graphics {

namespace {

// The material is held by value, so the pass does not depend on the caller's object staying alive.
// The shared pointer likewise keeps the shader definition alive, and pass has been checked against
// that same definition.
struct ActivePass {
    std::optional<Material> material;
    std::shared_ptr<const ShaderDef> shader;
    int pass = 0;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

ActivePass& Active() {
    static ActivePass active;
    return active;
}

// For calls that cannot work without a device; ActiveRenderTarget and DeviceName ask GpuDevice
// directly, since having none is a normal answer there.
GpuDevice* DeviceOrError(const char* what) {
    GpuDevice* device = GpuDevice::Current();
    if (!device) LogError(std::string("Graphics::") + what + ": no renderer exists");
    return device;
}

DrawContext ContextFor(const glm::mat4& model, const glm::mat4& view, const glm::mat4& projection) {
    DrawContext c;
    c.model = model;
    c.view = view;
    c.projection = projection;
    // The inverse view maps camera space to the world, so its last column is where the camera's
    // origin lands: a view that only translates by (0, 0, -5) gives a camera at (0, 0, 5).
    c.cameraPosition = glm::vec3(glm::inverse(view)[3]);
    // Light comes from the renderer's default lighting, not from a Light in the scene. Without an
    // engine, time stays 0 and the dpi scale 1.
    if (Renderer* r = Renderer::Current()) r->defaultLighting.ApplyTo(c);
    if (Engine* e = Engine::Current()) {
        c.time = static_cast<float>(e->time().time);
        c.dpiScale = e->screen().dpiScale;
    }
    return c;
}

}  // namespace

bool SetRenderTarget(RenderTexture* target) {
    GpuDevice* device = DeviceOrError("SetRenderTarget");
    return device && device->SetTarget(target);
}

RenderTexture* ActiveRenderTarget() {
    GpuDevice* device = GpuDevice::Current();
    return device ? device->Target() : nullptr;
}

bool SetPass(const Material& material, int pass) {
    auto shader = material.Shader();
    if (!shader) {
        LogError("Graphics::SetPass: material '" + material.name + "' names shader '" + material.ShaderName() +
                 "', which is not registered");
        return false;
    }
    if (pass < 0 || pass >= static_cast<int>(shader->passes.size())) {
        LogError("Graphics::SetPass: shader '" + shader->name + "' has no pass " + std::to_string(pass));
        return false;
    }
    // Stored only after every check has passed, so a refused call leaves the earlier pass active.
    ActivePass& a = Active();
    a.material = material;
    a.shader = std::move(shader);
    a.pass = pass;
    return true;
}

void SetViewProjection(const glm::mat4& view, const glm::mat4& projection) {
    // Kept apart from the pass: a later SetPass does not reset these, so they hold until set
    // again.
    Active().view = view;
    Active().projection = projection;
}

bool DrawMeshNow(Mesh& mesh, const glm::mat4& model) {
    GpuDevice* device = DeviceOrError("DrawMeshNow");
    if (!device) return false;
    ActivePass& a = Active();
    if (!a.material || !a.shader) {
        LogError("Graphics::DrawMeshNow: no material pass is active (call SetPass first)");
        return false;
    }
    return device->Draw(mesh, *a.shader, a.pass, a.material->Properties(), nullptr,
                        ContextFor(model, a.view, a.projection));
}

bool DrawMesh(Mesh& mesh, const Material& material, int pass, RenderTexture* target, const glm::mat4& model,
              const glm::mat4& view, const glm::mat4& projection) {
    GpuDevice* device = DeviceOrError("DrawMesh");
    if (!device) return false;
    auto shader = material.Shader();
    if (!shader) {
        LogError("Graphics::DrawMesh: material '" + material.name + "' names shader '" + material.ShaderName() +
                 "', which is not registered");
        return false;
    }
    // Remembered so that the switch stays invisible to the caller. If the new target is refused
    // the device has kept the old one and there is nothing to restore; once switched, it is
    // restored even when the draw fails. The pass index is checked inside Draw.
    RenderTexture* previous = device->Target();
    if (!device->SetTarget(target)) return false;
    const bool ok =
        device->Draw(mesh, *shader, pass, material.Properties(), nullptr, ContextFor(model, view, projection));
    device->SetTarget(previous);
    return ok;
}

bool Clear(const glm::vec4& color, bool clearDepth) {
    GpuDevice* device = DeviceOrError("Clear");
    if (!device) return false;
    device->Clear(true, color, clearDepth);
    return true;
}

bool Clear(RenderTexture& target, const glm::vec4& color, bool clearDepth) {
    GpuDevice* device = DeviceOrError("Clear");
    if (!device) return false;
    RenderTexture* previous = device->Target();
    if (!device->SetTarget(&target)) return false;
    device->Clear(true, color, clearDepth);
    device->SetTarget(previous);
    return true;
}

bool CopyTexture(const Texture& source, RenderTexture& destination) {
    GpuDevice* device = DeviceOrError("CopyTexture");
    return device && device->CopyTexture(source, destination);
}

bool CopyTexture(const RenderTexture& source, RenderTexture& destination) {
    if (!source.IsCreated()) {
        LogError("Graphics::CopyTexture: the source render texture is released");
        return false;
    }
    GpuDevice* device = DeviceOrError("CopyTexture");
    if (!device) return false;
    // The source's GPU side may not exist yet on this device (made before the renderer).
    if (!device->Owns(source.Gpu())) device->CreateRenderTexture(const_cast<RenderTexture&>(source));
    // Only the colour texture is handed on; the device then checks the destination and makes its
    // GPU side if needed.
    return device->CopyTexture(*source.ColorTexture(), destination);
}

const char* DeviceName() {
    const GpuDevice* device = GpuDevice::Current();
    if (!device) return "None";
    return device->IsNull() ? "Null" : "OpenGL 3.3 Core";
}

}  // namespace Graphics
}  // namespace ww
