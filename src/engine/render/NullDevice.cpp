/*
 * Stands in for a GPU by keeping render texture contents in the CPU mirror of each colour texture,
 * as four bytes per pixel. Creation sizes the mirror, clears and copies write to it, and read-back
 * cuts a rectangle out of it. Meshes and targets get small placeholder GPU objects built with the
 * device's serial and alive token.
 */
#include "engine/render/NullDevice.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace ww {

namespace {

class NullMesh final : public MeshGpuBase {
public:
    using MeshGpuBase::MeshGpuBase;
};

// Marks a render texture as created on this device. It holds no pixels, since those live in the
// colour texture's mirror.
class NullTarget final : public GpuObject {
public:
    using GpuObject::GpuObject;
};

}  // namespace

bool NullDevice::CreateRenderTexture(RenderTexture& texture) {
    auto& mirror = texture.ColorTexture()->MirrorPixels();
    const std::size_t want =
        static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * 4u;
    // A mirror that already has the right size keeps its contents; otherwise it is replaced by
    // zero bytes.
    if (mirror.size() != want) mirror.assign(want, 0);
    texture.SetGpu(std::make_unique<NullTarget>(Serial(), AliveToken()));
    return true;
}

std::vector<std::uint8_t> NullDevice::DoReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) {
    const auto& mirror = texture.ColorTexture()->Pixels();
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    // The rectangle must lie inside the texture, as nothing is clipped here. For width 4, x 1, row
    // 2 and w 2, begin is (2 * 4 + 1) * 4 = 36 and end is 44.
    for (int row = y; row < y + h; ++row) {
        const std::size_t begin =
            (static_cast<std::size_t>(row) * static_cast<std::size_t>(texture.Width()) + static_cast<std::size_t>(x)) *
            4u;
        const std::size_t end = begin + static_cast<std::size_t>(w) * 4u;
        out.insert(out.end(), mirror.begin() + static_cast<std::ptrdiff_t>(begin),
                   mirror.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
}

void NullDevice::DoClear(bool color, const glm::vec4& clearColor, bool) {
    RenderTexture* target = Target();
    // Depth has no mirror, so a depth-only clear does nothing, and neither does a clear without a
    // render texture bound.
    if (!color || !target) return;
    FillRgba8(target->ColorTexture()->MirrorPixels(), clearColor);
}

void NullDevice::DoUploadMesh(Mesh& mesh, MeshGpuBase* existing, const BufferPlan&, const BufferPlan&) {
    // An existing object is kept; replacing it would discard what its MeshGpuBase has recorded.
    if (!existing) mesh.SetGpu(std::make_unique<NullMesh>(Serial(), AliveToken()));
}

bool NullDevice::DoCopy(const Texture& source, RenderTexture& destination) {
    const std::vector<std::uint8_t>& src = source.Pixels();
    auto& dst = destination.ColorTexture()->MirrorPixels();
    const int sw = source.Width(), sh = source.Height();
    const int dw = destination.Width(), dh = destination.Height();
    // A source whose pixel array does not match its size leaves the destination unchanged, yet the
    // copy still counts as done.
    if (src.size() != static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4u)
        return true;  // nothing known to copy
    if (sw == dw && sh == dh) {
        dst = src;
        return true;
    }
    // Nearest-texel scaling, as a GPU blit without filtering would do.
    dst.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4u, 0);
    for (int y = 0; y < dh; ++y) {
        // Maps the centre of each destination row to a source row in whole numbers. Shrinking 4
        // rows to 2 picks rows 1 and 3; growing 2 rows to 4 picks 0, 0, 1, 1. Columns work the
        // same way.
        const int sy = std::min(sh - 1, (2 * y + 1) * sh / (2 * dh));
        for (int x = 0; x < dw; ++x) {
            const int sx = std::min(sw - 1, (2 * x + 1) * sw / (2 * dw));
            for (int c = 0; c < 4; ++c) {
                dst[(static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)) * 4u +
                    static_cast<std::size_t>(c)] =
                    src[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)) *
                            4u +
                        static_cast<std::size_t>(c)];
            }
        }
    }
    return true;
}

}  // namespace ww
