#pragma once
// An off-screen render target: an RGBA8 colour texture (wrap mode repeat by default), with an
// optional depth buffer. It is allocated when made and can be released and created again; a
// released one keeps its size but owns no memory. Its colour is a Texture, so a material
// property can show it.

#include "engine/render/GpuObject.h"
#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace ww {

class RenderTexture {
public:
    // Made allocated. Sizes below 1 are logged and raised to 1.
    static std::shared_ptr<RenderTexture> Make(int width, int height, bool depth = false);
    RenderTexture(int width, int height, bool depth);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;  // owns GPU memory
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Allocates (again, after Release); the contents start as transparent black.
    bool Create();
    // Frees the colour and depth memory; safe to call on a released texture.
    void Release();
    [[nodiscard]] bool IsCreated() const { return created_; }

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] bool HasDepth() const { return depth_; }
    // The colour buffer as a texture; the same object across Release/Create.
    [[nodiscard]] const std::shared_ptr<Texture>& ColorTexture() const { return color_; }
    void SetWrapRepeat(bool repeat) { color_->SetWrapRepeat(repeat); }
    void SetLinearFilter(bool linear) { color_->SetLinearFilter(linear); }

    // The contents, RGBA8 rows bottom-up: read back from the GPU on the GL backend, the CPU
    // mirror on the null backend. Empty when released.
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels() const;
    // Texel (x, y) from the bottom left as 0..1 colour (one texel read back).
    [[nodiscard]] glm::vec4 ReadPixel(int x, int y) const;

    // Backend use only.
    [[nodiscard]] GpuObject* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuObject> gpu) { gpu_ = std::move(gpu); }

private:
    int width_;
    int height_;
    bool depth_;
    bool created_ = false;
    std::shared_ptr<Texture> color_;
    std::unique_ptr<GpuObject> gpu_;  // the frame buffer and depth; the colour's lives in color_
};

}  // namespace ww
