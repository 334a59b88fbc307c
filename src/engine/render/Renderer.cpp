/*
 * Draws a frame from the engine's scene: the active cameras are sorted by depth, and one after
 * another they set a target, build a draw context, gather items, order them and submit them to the
 * GPU device. The 2D overlay goes between the cameras below it and those marked overUI. Item lists
 * and draw orders live in members so their memory is reused, but they are moved out while a camera
 * draws, because drawing may lead back into RenderCamera. Frame size and count are stored before a
 * pending screenshot is taken, since saving reads both.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Outline.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace ww {

namespace {

// Holds pointers without owning them; the constructor adds and the destructor removes. Being a
// function-local static, the list is built on first use, whatever the initialisation order of
// other statics.
std::vector<Renderer*>& LiveRenderers() {
    static std::vector<Renderer*> live;
    return live;
}

// The range test must come first, since shifting a 32-bit value by a negative count or by 32 or
// more is undefined. Layer 5 with mask 0x20 gives 0x20 >> 5 = 1, so it is drawn; layer 40 is not.
bool OnLayer(const Camera& camera, const SceneObject& object) {
    const int layer = object.Layer();
    return layer >= 0 && layer < 32 && ((camera.cullingMask >> static_cast<unsigned>(layer)) & 1u) != 0;
}

// True when `order` puts the items exactly where a stable sort by `before` would: sorted, and
// equal items in the order they were collected.
template <class Item, class Before>
bool SortsStably(const std::vector<Item>& items, const std::vector<std::uint32_t>& order, const Before& before) {
    // A different count means items came or went. With equal counts the old indices are all in
    // range, because SortItems fills an order of n entries with exactly 0 to n-1.
    if (order.size() != items.size()) return false;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::uint32_t a = order[k - 1], b = order[k];
        if (before(items[b], items[a])) return false;
        // Neither sorts before the other, so they are equal and must keep ascending indices: order
        // {1, 0} over two equal items is refused. Checking neighbours is enough because the
        // ordering is transitive.
        if (!before(items[a], items[b]) && a > b) return false;
    }
    return true;
}

// Whether the picture is the same whatever order the shader's draws come in: every pass opaque,
// depth-tested and writing depth (the nearest wins; only exact ties depend on the order).
const PropertyId kOutlineWidth{"_OutlineWidth"}, kOutlineColor{"_OutlineColor"};

bool OrderFree(const ShaderDef& shader) {
    // One blended pass, or one that skips the depth test or depth write, makes the whole shader
    // order-bound. A shader without passes counts as free.
    return std::all_of(shader.passes.begin(), shader.passes.end(),
                       [](const ShaderPass& p) { return p.blend == BlendMode::Opaque && p.depthTest && p.depthWrite; });
}

}  // namespace

// One thing to draw through one camera.
struct Renderer::DrawItem {
    // The kind decides which pointers are set: Mesh has renderer and shader, Outline has outline
    // and renderer, Line has line, Particles has particles. SubmitItems reads only those, so a new
    // kind needs a branch there as well as in CollectItems.
    enum class Kind { Mesh, Outline, Line, Particles };
    Kind kind = Kind::Mesh;
    int queue = kRenderQueueOpaque;
    float distance = 0.0f;              // from the camera, for transparent ordering
    float nearFirst = 0.0f;             // opaque: the view depth where order is free (near drawn first), else 0
    std::uint64_t shaderId = 0;         // opaque things are grouped by shader
    const ShaderDef* shader = nullptr;  // a mesh's, held by the library for the frame
    MeshRenderer* renderer = nullptr;
    Outline* outline = nullptr;
    LineRenderer* line = nullptr;
    ParticleEffect* particles = nullptr;
};

using Item = Renderer::DrawItem;

void DefaultLighting::ApplyTo(DrawContext& context) const {
    // The field points the way the light travels and the context wants the way back to it, hence
    // the minus. The direction must not be zero, as a zero vector cannot be normalised. Intensity
    // scales the light colour but not the ambient.
    context.lightDirection = -glm::normalize(direction);
    context.lightColor = color * intensity;
    context.ambientColor = ambient;
}

Renderer::Renderer(std::unique_ptr<GpuDevice> device) : device_(std::move(device)) {
    LiveRenderers().push_back(this);
}

Renderer::~Renderer() {
    auto& live = LiveRenderers();
    // Removing keeps the order of the remaining pointers, so the last entry is still the newest
    // living renderer, which Current() relies on.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Renderer* Renderer::Current() {
    // The current engine's own renderer first, so that engines side by side each draw (and lay
    // out their UI) with theirs.
    if (const Engine* engine = Engine::Current()) {
        if (Renderer* own = engine->GetSystem<Renderer>()) return own;
    }
    return LiveRenderers().empty() ? nullptr : LiveRenderers().back();
}

std::unique_ptr<Renderer> Renderer::CreateGL(Window& window) {
    auto device = GLDevice::Create(window);
    if (!device) return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Renderer>(new Renderer(std::move(device)));
}

std::unique_ptr<Renderer> Renderer::CreateNull() {
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<NullDevice>()));
}

bool Renderer::IsNull() const {
    return device_->IsNull();
}

void Renderer::Render(Engine& engine) {
    // At least one pixel each way, so a screen of zero size still gives the device a usable frame.
    const int width = std::max(engine.screen().width, 1);
    const int height = std::max(engine.screen().height, 1);
    GpuDevice& d = *device_;
    // A copy, not a reference: the counters run on while drawing, and the statistics are the
    // difference between this snapshot and the values at the end.
    const DeviceCounters before = d.Counters();
    RenderTexture* previous = d.Target();
    d.BeginFrame(width, height);
    d.SetTarget(nullptr);

    std::vector<Camera*>& cameras = cameras_;
    cameras.clear();
    engine.ForEachObjectOfType<Camera>([&](Camera& c) {
        if (c.IsActiveAndEnabled()) cameras.push_back(&c);
    });
    // Stable, so cameras of equal depth draw in the order the engine listed them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // With no camera nothing else would clear the frame, so it starts as opaque black behind the
    // overlay.
    if (cameras.empty()) d.Clear(true, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true);
    bool first = true;
    for (Camera* c : cameras) {
        if (c->overUI) continue;
        // Only the first camera below the overlay clears colour; the later ones clear depth alone
        // and so draw on top of what is there.
        RenderCamera(engine, *c, nullptr, first);
        first = false;
    }

    Overlay2D& overlay = Overlay2D::Of(engine);
    d.DrawOverlay(overlay.Batches());
    for (Camera* c : cameras) {
        if (c->overUI) RenderCamera(engine, *c, nullptr, false);
    }
    // Counted before Clear() empties the batches, as the statistics are filled in later.
    const int overlayBatches = static_cast<int>(overlay.Batches().size());
    overlay.Clear();
    d.EndFrame();
    // Puts back the target that was set on entry, unless it has since lost its GPU side; then the
    // frame itself becomes the target.
    d.SetTarget(previous && previous->IsCreated() ? previous : nullptr);

    const DeviceCounters& after = d.Counters();
    stats_ = {};
    stats_.cameras = static_cast<int>(cameras.size());
    stats_.drawCalls = static_cast<int>(after.drawCalls - before.drawCalls);
    stats_.triangles = static_cast<int>(after.triangles - before.triangles);
    stats_.overlayBatches = overlayBatches;
    frameWidth_ = width;
    frameHeight_ = height;
    ++framesDrawn_;
    if (!pendingScreenshot_.empty()) {
        // The request is taken out before saving, so a failed save is not tried again on the next
        // frame. The clear() is needed because a moved-from string may still hold text.
        const std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        SaveScreenshot(path);
    }
}

namespace {

// Opaque queues: grouped by shader, near to far within one (what lies behind then fails the depth
// test before it is shaded; equal depths and order-bound shaders keep the scene's order).
// Transparent queues: far to near.
bool DrawsBefore(const Item& a, const Item& b) {
    // The queue decides first: 2000 draws before 3000. Below 2500, shader id and then nearFirst
    // decide; from 2500 up, the larger distance wins, so an item at 8 draws before one at 3.
    // Order-bound shaders have nearFirst 0, so their items tie here and SortItems falls back to
    // the collected order.
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue < kRenderQueueSortedBackToFront) {
        if (a.shaderId != b.shaderId) return a.shaderId < b.shaderId;
        return a.nearFirst < b.nearFirst;
    }
    return a.distance > b.distance;
}

}  // namespace

void Renderer::RenderCamera(Engine& engine, Camera& camera, RenderTexture* target, bool clearColor) {
    GpuDevice& d = *device_;
    RenderTexture* previous = d.Target();
    // When the target cannot be set, nothing is cleared or drawn, so the picture in the current
    // target stays as it was.
    if (!d.SetTarget(target)) return;
    // Must follow SetTarget, because the aspect ratio comes from the size of the target now set.
    DrawContext ctx = CameraContext(engine, camera);
    d.Clear(clearColor, camera.clearColor, true);

    // The item list and last frame's order are reused from frame to frame, taken out of their
    // members while this camera draws (a draw may render another camera meanwhile).
    std::vector<Item> items = std::move(items_);
    CollectItems(engine, camera, ctx.cameraPosition, items);
    std::vector<std::uint32_t> order = TakeOrder(camera);
    SortItems(items, order);
    SubmitItems(items, order, ctx);
    // Given back only after the draws. A camera drawn in between found items_ empty and left its
    // own list there, which this replaces.
    items_ = std::move(items);
    KeepOrder(camera, std::move(order));
    d.SetTarget(previous);
}

DrawContext Renderer::CameraContext(const Engine& engine, const Camera& camera) const {
    const GpuDevice& d = *device_;
    // Converted to float before dividing, so 1920 by 1080 gives about 1.78 and not 1. The height
    // is kept at 1 or more against division by zero.
    const float aspect = static_cast<float>(d.TargetWidth()) / static_cast<float>(std::max(d.TargetHeight(), 1));
    DrawContext ctx;
    ctx.view = camera.ViewMatrix();
    ctx.projection = camera.ProjectionMatrix(aspect);
    ctx.cameraPosition = camera.sceneObject().Position();
    ctx.time = static_cast<float>(engine.time().time);
    ctx.dpiScale = engine.screen().dpiScale;
    if (const Light* light = engine.FindObjectOfType<Light>(); light && light->IsActiveAndEnabled()) {
        ctx.lightDirection = -light->sceneObject().Forward();
        ctx.lightColor = light->color * light->intensity;
        ctx.ambientColor = light->ambient;
    } else {
        defaultLighting.ApplyTo(ctx);
    }
    return ctx;
}

// The per-type lists give each kind without walking the scene.
void Renderer::CollectItems(const Engine& engine, const Camera& camera, const glm::vec3& eye,
                            std::vector<Item>& items) {
    items.clear();
    const glm::vec3 forward = camera.sceneObject().Forward();
    // Depth along the viewing direction, not straight-line distance: with the eye at the origin
    // looking along +z, an object at (3, 4, 10) is at 10, not 11.2. It is negative behind the eye
    // and measures the object's position, not its mesh.
    auto distanceOf = [&](const SceneObject& o) { return glm::dot(o.Position() - eye, forward); };
    engine.ForEachLiveObjectOfType<MeshRenderer>([&](MeshRenderer& r) {
        if (!r.mesh || !r.material || !OnLayer(camera, r.sceneObject())) return;
        const ShaderDef* shader = r.material->Shader().get();
        if (!shader) {
            // insert() reports true only for a name not yet in the set, so a missing shader is
            // logged once per renderer and not on every frame.
            if (reportedShaders_.insert(r.material->ShaderName()).second) {
                LogError("Renderer: material '" + r.material->name + "' names shader '" + r.material->ShaderName() +
                         "', which is not registered; its renderers are skipped");
            }
            return;
        }
        Item it;
        it.kind = Item::Kind::Mesh;
        it.renderer = &r;
        it.shader = shader;
        // A negative queue on the material means it has no choice of its own and takes the
        // shader's.
        it.queue = r.material->renderQueue >= 0 ? r.material->renderQueue : shader->renderQueue;
        it.distance = distanceOf(r.sceneObject());
        it.nearFirst = OrderFree(*shader) ? it.distance : 0.0f;
        it.shaderId = shader->id;
        items.push_back(it);
    });
    engine.ForEachLiveObjectOfType<Outline>([&](Outline& o) {
        if (o.width <= 0.0f) return;
        o.sceneObject().ForEachComponentInChildren<MeshRenderer>([&](MeshRenderer& r) {
            // Enabled state is asked for here because this walks the components under the
            // outline's object, not a list of live objects as the other kinds do.
            if (!r.IsActiveAndEnabled() || !r.mesh || !OnLayer(camera, r.sceneObject())) return;
            Item it;
            it.kind = Item::Kind::Outline;
            it.outline = &o;
            it.renderer = &r;
            it.queue = kRenderQueueOpaque;
            // The largest 64-bit value, so within the opaque queue no shader id can sort after it.
            it.shaderId = ~std::uint64_t{0};  // after the opaque meshes: most of the hull then fails the depth test
            items.push_back(it);
        });
    });
    engine.ForEachLiveObjectOfType<LineRenderer>([&](LineRenderer& l) {
        if (l.PositionCount() < 2 || !OnLayer(camera, l.sceneObject())) return;
        Item it;
        it.kind = Item::Kind::Line;
        it.line = &l;
        it.queue = l.DrawMaterial().RenderQueue();
        it.distance = distanceOf(l.sceneObject());
        items.push_back(it);
    });
    engine.ForEachLiveObjectOfType<ParticleEffect>([&](ParticleEffect& p) {
        if (p.ParticleCount() == 0 || !OnLayer(camera, p.sceneObject())) return;
        Item it;
        it.kind = Item::Kind::Particles;
        it.particles = &p;
        // Particles go to the transparent queue whatever their material says, unlike lines, which
        // follow their material.
        it.queue = kRenderQueueTransparent;
        it.distance = distanceOf(p.sceneObject());
        items.push_back(it);
    });
}

std::vector<std::uint32_t> Renderer::TakeOrder(const Camera& camera) {
    auto slot = std::find_if(orders_.begin(), orders_.end(), [&](const DrawOrder& o) { return o.camera == &camera; });
    // Moves the list out of its slot. The camera's address is only a key: if a new camera reuses
    // it, the old order is merely tested by SortItems and rebuilt if it does not fit.
    return slot != orders_.end() ? std::move(slot->order) : std::vector<std::uint32_t>{};
}

void Renderer::KeepOrder(const Camera& camera, std::vector<std::uint32_t> order) {
    // Found again: a camera drawn meanwhile may have moved the list.
    auto slot = std::find_if(orders_.begin(), orders_.end(), [&](const DrawOrder& o) { return o.camera == &camera; });
    if (slot == orders_.end()) {
        constexpr std::size_t kMaxOrders = 8;  // cameras come and go; a stale order only costs a sort
        if (orders_.size() >= kMaxOrders) orders_.erase(orders_.begin());
        orders_.push_back(DrawOrder{&camera, {}});
        // Taken afresh, since erase and push_back both invalidate iterators. When the list is
        // full, the entry added earliest goes.
        slot = orders_.end() - 1;
    }
    slot->order = std::move(order);
}

// Last frame's order is kept while it still sorts the items, which is most frames.
void Renderer::SortItems(const std::vector<Item>& items, std::vector<std::uint32_t>& order) {
    if (SortsStably(items, order, DrawsBefore)) return;
    order.resize(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // std::sort is not stable, but the index as last tie-break leaves no two entries equal, so the
    // result matches a stable sort. Queues 3000, 2000, 2000 with the last two otherwise equal give
    // order 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (DrawsBefore(items[a], items[b])) return true;
        if (DrawsBefore(items[b], items[a])) return false;
        return a < b;  // equal items keep the order they were found in
    });
}

void Renderer::SubmitItems(const std::vector<Item>& items, const std::vector<std::uint32_t>& order, DrawContext& ctx) {
    GpuDevice& d = *device_;
    // The inverse of the view matrix is the camera's place in the world; its first two columns are
    // the right and up axes that particle meshes are built along.
    const glm::mat4 camWorld = glm::inverse(ctx.view);
    const glm::vec3 camRight = glm::normalize(glm::vec3(camWorld[0]));
    const glm::vec3 camUp = glm::normalize(glm::vec3(camWorld[1]));
    // The stored generation starts at 0, which the library never returns, so the first call always
    // looks the shader up.
    if (outlineShaderGeneration_ != ShaderLibrary::Generation()) {
        outlineShader_ = ShaderLibrary::Find("Outline");
        outlineShaderGeneration_ = ShaderLibrary::Generation();
    }
    // A second owner for the length of the loop: a camera drawn meanwhile may replace
    // outlineShader_, and this copy keeps the definition alive.
    const std::shared_ptr<const ShaderDef> outlineShader = outlineShader_;
    auto drawPasses = [&](Mesh& mesh, const ShaderDef& shader, const MaterialProperties& properties,
                          const MaterialProperties* overrides) {
        for (int pass = 0; pass < static_cast<int>(shader.passes.size()); ++pass)
            d.Draw(mesh, shader, pass, properties, overrides, ctx);
    };
    for (const std::uint32_t index : order) {
        const Item& it = items[index];
        switch (it.kind) {
            case Item::Kind::Mesh: {
                // Asked for again although the mesh was checked when collecting, because the mesh
                // to draw may still be null; such an item is skipped.
                Mesh* mesh = it.renderer->DrawnMesh();
                if (!mesh) break;
                ctx.model = it.renderer->sceneObject().LocalToWorld();
                const MaterialProperties& overrides = it.renderer->PropertyOverrides();
                drawPasses(*mesh, *it.shader, it.renderer->material->Properties(),
                           overrides.Empty() ? nullptr : &overrides);
                break;
            }
            case Item::Kind::Outline: {
                Mesh* mesh = it.renderer->DrawnMesh();
                if (!mesh || !outlineShader) break;
                // One property set serves all hulls and is overwritten for each, so it holds the
                // right values only until the next outline item.
                outlineProperties_.SetFloat(kOutlineWidth, it.outline->width);
                outlineProperties_.SetColor(kOutlineColor, it.outline->color);
                ctx.model = it.renderer->sceneObject().LocalToWorld();
                d.Draw(it.outline->HullFor(*mesh), *outlineShader, 0, outlineProperties_, nullptr, ctx);
                break;
            }
            case Item::Kind::Line: {
                const Material& m = it.line->DrawMaterial();
                const ShaderDef* shader = m.Shader().get();
                if (!shader) break;
                // Built from this camera's position, so it is made anew for each camera. The
                // identity model matrix means its points are taken as world positions.
                Mesh& mesh = it.line->BuildMesh(ctx.cameraPosition);
                ctx.model = glm::mat4(1.0f);
                drawPasses(mesh, *shader, m.Properties(), nullptr);
                break;
            }
            case Item::Kind::Particles: {
                const Material& m = it.particles->DrawMaterial();
                const ShaderDef* shader = m.Shader().get();
                if (!shader) break;
                Mesh& mesh = it.particles->BuildMesh(camRight, camUp);
                ctx.model = glm::mat4(1.0f);
                d.Draw(mesh, *shader, 0, m.Properties(), nullptr, ctx);
                break;
            }
        }
    }
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
    // Tested before reading pixels, so a headless run gets its own message and not the one about
    // no frame having been drawn.
    if (device_->IsNull()) {
        LogError("Renderer: cannot save screenshot " + pngPath + ": the headless renderer draws no pixels");
        return false;
    }
    const std::vector<std::uint8_t> pixels = ReadFramePixels();
    if (pixels.empty()) {
        LogError("Renderer: cannot save screenshot " + pngPath + ": no frame has been drawn yet");
        return false;
    }
    if (!WritePng(pngPath, frameWidth_, frameHeight_, pixels)) return false;
    LogInfo("Screenshot saved: " + pngPath);
    return true;
}

void Renderer::RequestScreenshot(const std::string& pngPath) {
    // An empty path cancels a waiting request, since an empty string is what marks that none is
    // pending.
    pendingScreenshot_ = pngPath;
}

std::vector<std::uint8_t> Renderer::ReadFramePixels() const {
    if (framesDrawn_ == 0) return {};
    return device_->ReadFrame();
}

}  // namespace ww
