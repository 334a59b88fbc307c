#pragma once
// A 2D RGBA8 texture: CPU pixels plus a GPU copy that the backend creates lazily and refreshes
// whenever the pixels change. Render textures expose their colour buffer as a Texture too, so
// a material property can point at either.

#include "engine/render/GpuObject.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace ww {

// One colour channel (0..1, clamped) as an RGBA8 byte.
[[nodiscard]] inline std::uint8_t ChannelToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Sets every texel of an RGBA8 buffer to one colour (components 0..1).
void FillRgba8(std::vector<std::uint8_t>& pixels, const glm::vec4& color);

class Texture {
public:
    // Pixels are RGBA8, rows bottom-up, width * height * 4 bytes. A buffer of the wrong size is
    // logged and padded (or cut) so that the texture stays usable; sizes below 1 become 1.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba8,
                                               bool linearFilter = true);
    // A width x height texture filled with one colour (components 0..1).
    static std::shared_ptr<Texture> Solid(int width, int height, const glm::vec4& color);

    ~Texture();
    Texture(const Texture&) = delete;  // owns its GPU object
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // RGBA8, rows bottom-up. For a render texture's colour this is the CPU mirror, which only the
    // null backend keeps current (read the GPU contents with RenderTexture::ReadPixels).
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // Replaces the pixels (same size; a wrong size is logged and ignored); the GPU copy is redone.
    void SetPixels(std::vector<std::uint8_t> rgba8);
    // Texel (x, y) from the bottom left as 0..1 colour; transparent black outside.
    [[nodiscard]] glm::vec4 GetPixel(int x, int y) const;

    void SetWrapRepeat(bool repeat);
    [[nodiscard]] bool WrapRepeat() const { return wrapRepeat_; }
    void SetLinearFilter(bool linear);
    [[nodiscard]] bool LinearFilter() const { return linearFilter_; }

    // Bumped by every pixel change; the backend compares it with what it uploaded.
    [[nodiscard]] std::uint64_t PixelVersion() const { return pixelVersion_; }
    // Bumped by every sampler change (wrap, filter).
    [[nodiscard]] std::uint64_t SamplerVersion() const { return samplerVersion_; }
    // True for the colour buffer of a render texture: the GPU copy is the real contents.
    [[nodiscard]] bool IsRenderTarget() const { return renderTarget_; }

    // Backend use only: the GPU side of this texture (may be null).
    [[nodiscard]] GpuObject* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuObject> gpu) { gpu_ = std::move(gpu); }
    // Backend use only: the CPU mirror of a render target, written without a GPU upload.
    std::vector<std::uint8_t>& MirrorPixels() { return pixels_; }

private:
    friend class RenderTexture;
    struct Key {};

public:
    // A render target's colour keeps no CPU pixels unless the backend mirrors them.
    Texture(Key, int width, int height, std::vector<std::uint8_t> rgba8, bool linearFilter, bool renderTarget = false);

private:
    int width_ = 1;
    int height_ = 1;
    std::vector<std::uint8_t> pixels_;
    bool linearFilter_ = true;
    bool wrapRepeat_ = false;
    bool renderTarget_ = false;
    std::uint64_t pixelVersion_ = 1;
    std::uint64_t samplerVersion_ = 1;
    std::unique_ptr<GpuObject> gpu_;
};

}  // namespace ww
