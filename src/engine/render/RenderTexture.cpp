/*
 * Tracks whether an off-screen target holds memory and routes its work to the current GpuDevice,
 * or to the colour texture's CPU mirror when there is none. Create and Release switch created_,
 * and both read functions check it before touching any pixels.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/render/GpuDevice.h"

#include <algorithm>
#include <string>

namespace ww {

// The constructor only fixes the size; Create allocates. The object is returned even if that
// fails, so IsCreated tells the outcome.
std::shared_ptr<RenderTexture> RenderTexture::Make(int width, int height, bool depth) {
    auto rt = std::make_shared<RenderTexture>(width, height, depth);
    rt->Create();
    return rt;
}

RenderTexture::RenderTexture(int width, int height, bool depth)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(depth) {
    if (width < 1 || height < 1) {
        LogError("RenderTexture: size " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not positive; using at least 1x1");
    }
    color_ = std::make_shared<Texture>(Texture::Key{}, width_, height_, std::vector<std::uint8_t>{}, true, true);
}

RenderTexture::~RenderTexture() {
    Release();
}

bool RenderTexture::Create() {
    if (created_) return true;
    // Set before the device call, so the target already counts as created during it, and taken
    // back on failure.
    created_ = true;
    // Without a device (none made yet) the GPU side follows on first use.
    if (GpuDevice* device = GpuDevice::Current()) {
        if (!device->CreateRenderTexture(*this)) {
            created_ = false;
            return false;
        }
    } else {
        color_->MirrorPixels().assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
    }
    return true;
}

void RenderTexture::Release() {
    if (!created_) return;
    // Unbound first, so the device does not keep drawing to a target whose memory is gone.
    if (GpuDevice* device = GpuDevice::Current(); device && device->Target() == this) device->SetTarget(nullptr);
    created_ = false;
    gpu_.reset();
    color_->SetGpu(nullptr);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(color_->MirrorPixels());
}

std::vector<std::uint8_t> RenderTexture::ReadPixels() const {
    if (!created_) return {};
    GpuDevice* device = GpuDevice::Current();
    if (!device) return color_->Pixels();
    return device->ReadRenderTexture(const_cast<RenderTexture&>(*this), 0, 0, width_, height_);
}

glm::vec4 RenderTexture::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
    if (!created_) return glm::vec4(0.0f);
    GpuDevice* device = GpuDevice::Current();
    if (!device) return color_->GetPixel(x, y);
    const std::vector<std::uint8_t> px = device->ReadRenderTexture(const_cast<RenderTexture&>(*this), x, y, 1, 1);
    // A read that returns too few bytes yields transparent black instead of indexing past the end.
    if (px.size() < 4) return glm::vec4(0.0f);
    return glm::vec4(px[0], px[1], px[2], px[3]) / 255.0f;
}

}  // namespace ww
