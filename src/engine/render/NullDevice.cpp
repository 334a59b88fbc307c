#include "engine/render/NullDevice.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

class NullMesh final : public MeshGpuBase {
public:
    using MeshGpuBase::MeshGpuBase;
};

class NullTarget final : public GpuObject {
public:
    using GpuObject::GpuObject;
};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

bool NullDevice::CreateRenderTexture(RenderTexture& texture) {
    auto& mirror = texture.ColorTexture()->MirrorPixels();
    const std::size_t want = static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * 4u;
    if (mirror.size() != want) mirror.assign(want, 0);
    texture.SetGpu(std::make_unique<NullTarget>(Serial(), AliveToken()));
    return true;
}

std::vector<std::uint8_t> NullDevice::ReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) {
    if (!EnsureTarget(texture)) return {};
    const int x0 = std::clamp(x, 0, texture.Width());
    const int y0 = std::clamp(y, 0, texture.Height());
    const int x1 = std::clamp(x + w, 0, texture.Width());
    const int y1 = std::clamp(y + h, 0, texture.Height());
    const auto& mirror = texture.ColorTexture()->Pixels();
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(std::max(x1 - x0, 0) * std::max(y1 - y0, 0)) * 4u);
    for (int row = y0; row < y1; ++row) {
        const std::size_t begin = (static_cast<std::size_t>(row) * static_cast<std::size_t>(texture.Width()) + static_cast<std::size_t>(x0)) * 4u;
        const std::size_t end = begin + static_cast<std::size_t>(x1 - x0) * 4u;
        out.insert(out.end(), mirror.begin() + static_cast<std::ptrdiff_t>(begin), mirror.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
}

void NullDevice::DoClear(bool color, const glm::vec4& clearColor, bool) {
    RenderTexture* target = Target();
    if (!color || !target) return;
    auto& mirror = target->ColorTexture()->MirrorPixels();
    const std::uint8_t c[4] = {ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b), ToByte(clearColor.a)};
    for (std::size_t i = 0; i < mirror.size(); ++i) mirror[i] = c[i % 4];
}

void NullDevice::DoUploadMesh(Mesh& mesh, MeshGpuBase* existing, const BufferPlan&, const BufferPlan&) {
    if (!existing) mesh.SetGpu(std::make_unique<NullMesh>(Serial(), AliveToken()));
}

bool NullDevice::DoCopy(const Texture& source, RenderTexture& destination) {
    const std::vector<std::uint8_t>& src = source.Pixels();
    auto& dst = destination.ColorTexture()->MirrorPixels();
    const int sw = source.Width(), sh = source.Height();
    const int dw = destination.Width(), dh = destination.Height();
    if (src.size() != static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4u) return true;  // nothing known to copy
    if (sw == dw && sh == dh) {
        dst = src;
        return true;
    }
    // Nearest-texel scaling, as a GPU blit without filtering would do.
    dst.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4u, 0);
    for (int y = 0; y < dh; ++y) {
        const int sy = std::min(sh - 1, (2 * y + 1) * sh / (2 * dh));
        for (int x = 0; x < dw; ++x) {
            const int sx = std::min(sw - 1, (2 * x + 1) * sw / (2 * dw));
            for (int c = 0; c < 4; ++c) {
                dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)) * 4u + static_cast<std::size_t>(c)] =
                    src[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)) * 4u + static_cast<std::size_t>(c)];
            }
        }
    }
    return true;
}

}  // namespace ww
