#pragma once
// Draws the scene. An EngineSystem: add it with engine.AddSystem(renderer.get()); in Render() it
// draws every enabled camera in increasing depth (the first clears colour and depth, later ones
// depth only), each with its culling mask, then the Overlay2D batches, then the cameras marked
// overUI (depth only, over the 2D layer), then takes a requested
// screenshot. The GL backend draws into its own multisampled frame buffer and copies the result
// to the window; the application presents with Window::Present() after the frame. The null
// backend (headless) does the same bookkeeping without a GPU.

#include "engine/core/Engine.h"
#include "engine/render/MaterialProperties.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ww {

class Camera;
class GpuDevice;
class RenderTexture;
struct DrawContext;
struct ShaderDef;
class Window;

// What one frame drew.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // every mesh, outline, line, particle and overlay draw
    int triangles = 0;
    int overlayBatches = 0;
};

// Used when the scene holds no enabled Light: a warm key light from the upper left front and a
// soft, slightly cool ambient.
struct DefaultLighting {
    glm::vec3 direction{-0.45f, -0.75f, -0.5f};  // the way the light travels, world space
    glm::vec3 color{1.0f, 0.95f, 0.86f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.36f, 0.38f, 0.44f};

    // Sets the context's light direction (towards the light), light colour and ambient.
    void ApplyTo(DrawContext& context) const;
};

class Renderer : public EngineSystem {
public:
    // nullptr on failure (one error line). The window's GL context must outlive the renderer.
    static std::unique_ptr<Renderer> CreateGL(Window& window);
    // Headless: same API, no GPU.
    static std::unique_ptr<Renderer> CreateNull();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;  // owns the device
    Renderer& operator=(const Renderer&) = delete;

    // The current engine's renderer (a system of Engine::Current()), else the renderer made last
    // that still lives (immediate drawing goes through its device).
    [[nodiscard]] static Renderer* Current();
    [[nodiscard]] bool IsNull() const;
    [[nodiscard]] GpuDevice& Device() { return *device_; }

    void Render(Engine& engine) override;

    // Of the last drawn frame; false + error line on failure (null backend: false).
    bool SaveScreenshot(const std::string& pngPath);
    // Taken after the next frame is drawn; a later request replaces an earlier one.
    void RequestScreenshot(const std::string& pngPath);
    [[nodiscard]] bool ScreenshotPending() const { return !pendingScreenshot_.empty(); }

    // The last drawn frame: RGBA8, rows bottom-up, FrameWidth() x FrameHeight(). Empty on the null
    // backend and before the first frame.
    [[nodiscard]] std::vector<std::uint8_t> ReadFramePixels() const;
    [[nodiscard]] int FrameWidth() const { return frameWidth_; }
    [[nodiscard]] int FrameHeight() const { return frameHeight_; }

    [[nodiscard]] const RenderStats& LastFrameStats() const { return stats_; }
    [[nodiscard]] std::int64_t FramesDrawn() const { return framesDrawn_; }

    // Draws the scene through one camera into `target` (nullptr: the frame), clearing it first.
    // Useful for mirrors, thumbnails and tests; Render() calls it for every camera.
    void RenderCamera(Engine& engine, Camera& camera, RenderTexture* target, bool clearColor = true);

    DefaultLighting defaultLighting;

    struct DrawItem;  // one thing to draw through one camera

private:
    explicit Renderer(std::unique_ptr<GpuDevice> device);

    // RenderCamera's steps: the context of the camera's draws, what it sees, in which order, the draws.
    [[nodiscard]] DrawContext CameraContext(const Engine& engine, const Camera& camera) const;
    void CollectItems(const Engine& engine, const Camera& camera, const glm::vec3& eye, std::vector<DrawItem>& items);
    [[nodiscard]] std::vector<std::uint32_t> TakeOrder(const Camera& camera);
    static void SortItems(const std::vector<DrawItem>& items, std::vector<std::uint32_t>& order);
    void SubmitItems(const std::vector<DrawItem>& items, const std::vector<std::uint32_t>& order, DrawContext& context);
    void KeepOrder(const Camera& camera, std::vector<std::uint32_t> order);

    std::unique_ptr<GpuDevice> device_;
    std::string pendingScreenshot_;
    RenderStats stats_;
    std::int64_t framesDrawn_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::set<std::string> reportedShaders_;  // missing shaders already logged
    // Scratch lists kept from frame to frame, so that a steady frame allocates nothing.
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> items_;
    // The draw order of the last frame through each camera (indices into its items): reused
    // while it still sorts that camera's items, which is most frames.
    struct DrawOrder {
        const Camera* camera = nullptr;  // compared only, never used
        std::vector<std::uint32_t> order;
    };
    std::vector<DrawOrder> orders_;
    // The outline shader's two properties, set again for each hull (nothing allocated per frame).
    MaterialProperties outlineProperties_;
    std::shared_ptr<const ShaderDef> outlineShader_;  // looked up again when the library changes
    std::uint64_t outlineShaderGeneration_ = 0;
};

}  // namespace ww
