#pragma once
// The headless backend: no GPU, but the same bookkeeping. Meshes count their uploads and buffer
// allocations as the GL backend would; render textures keep a CPU copy of their contents that
// clears and copies update (draws do not rasterise, so they leave it alone).

#include "engine/render/GpuDevice.h"

namespace ww {

class NullDevice final : public GpuDevice {
public:
    [[nodiscard]] bool IsNull() const override { return true; }
    bool CreateRenderTexture(RenderTexture& texture) override;

protected:
    void BindTarget(RenderTexture*) override {}
    void DoClear(bool color, const glm::vec4& clearColor, bool depth) override;
    void DoUploadMesh(Mesh& mesh, MeshGpuBase* existing, const BufferPlan& vertices,
                      const BufferPlan& indices) override;
    bool DoDraw(Mesh&, const ShaderDef&, int, const MaterialProperties&, const MaterialProperties*,
                const DrawContext&) override {
        return true;
    }
    void DoDrawOverlay(const std::vector<ScreenBatch>&) override {}
    bool DoCopy(const Texture& source, RenderTexture& destination) override;
    std::vector<std::uint8_t> DoReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) override;
};

}  // namespace ww
