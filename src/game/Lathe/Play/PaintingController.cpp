#include "game/Lathe/Play/PaintingController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"
#include "game/Lathe/Play/PaintFootprint.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {
namespace {

// Without any renderer (plain logic tests) the textures keep their CPU mirrors, and clears and
// copies act on those, so the paint flow behaves the same headless.
bool HasRenderer() {
    return GpuDevice::Current() != nullptr;
}

void Fill(RenderTexture& texture, const glm::vec4& color) {
    if (HasRenderer()) {
        Graphics::Clear(texture, color, true);
    } else {
        FillRgba8(texture.ColorTexture()->MirrorPixels(), color);
    }
}

bool Copy(const RenderTexture& source, RenderTexture& destination) {
    if (HasRenderer()) return Graphics::CopyTexture(source, destination);
    if (!source.IsCreated() || !destination.IsCreated()) return false;
    destination.ColorTexture()->MirrorPixels() = source.ColorTexture()->Pixels();
    return true;
}

const PropertyId kMVMatrix{"_MVMatrix"}, kPMatrix{"_PMatrix"}, kBrushUVClamp{"_BrushUVClamp"};

bool IsBrushPass(const Material& material) {
    return material.HasProperty(kMVMatrix) && material.HasProperty(kPMatrix) && material.HasProperty(kBrushUVClamp);
}

}  // namespace

std::shared_ptr<RenderTexture> PaintingController::MakePaintTexture() const {
    auto texture = RenderTexture::Make(textureSize, textureSize, false);
    texture->SetWrapRepeat(true);
    texture->SetLinearFilter(true);
    return texture;
}

void PaintingController::OnCreate() {
    if (textureSize < 1) {
        LogError("PaintingController: textureSize " + std::to_string(textureSize) + " is not positive; using 1024");
        textureSize = 1024;
    }
    mainTexture = MakePaintTexture();
    targetTexture1 = MakePaintTexture();
    footprint_ = Mesh::Create("Paint footprint");
    footprint_->MarkDynamic();
    ResetState();
}

void PaintingController::OnStart() {
    (void)PaintMesh();
    ShowPaint();
}

void PaintingController::OnDestroy() {
    // The textures may be shared with a material property for a moment longer; their memory goes now.
    if (mainTexture) mainTexture->Release();
    if (targetTexture1) targetTexture1->Release();
}

Mesh* PaintingController::PaintMesh() {
    if (!mesh) {
        // The builder's mesh is rebuilt in place by every cut, so holding it once is enough.
        if (auto* builder = GetComponent<TurningMeshBuilder>()) mesh = builder->GetMesh();
        if (!mesh) {
            if (auto* renderer = GetComponent<MeshRenderer>()) mesh = renderer->mesh;
        }
    }
    return mesh.get();
}

void PaintingController::ShowPaint() {
    if (!mainTexture) return;
    if (auto* renderer = GetComponent<MeshRenderer>())
        renderer->PropertyOverrides().SetTexture(kPaintTexProperty, *mainTexture);
}

void PaintingController::ResetState() {
    if (!targetTexture1 || !mainTexture) return;
    Fill(*targetTexture1, kClearColor);
    Copy(*targetTexture1, *mainTexture);
}

bool PaintingController::RenderUVSpace(const Material& uvSpaceMaterial, int pass) {
    if (!targetTexture1 || !mainTexture) return false;
    Mesh* paintMesh = PaintMesh();
    if (!paintMesh || !HasRenderer()) return false;
    // DrawMesh remembers the active target and restores it; the material is used in place, so a
    // pass allocates nothing once the footprint's arrays have grown.
    if (IsBrushPass(uvSpaceMaterial)) {
        // Two pixels of slack around the brush: the shader makes the exact cut.
        const Screen& screen = engine().screen();
        const glm::vec2 margin(2.0f / static_cast<float>(std::max(screen.width, 1)),
                               2.0f / static_cast<float>(std::max(screen.height, 1)));
        // A turned piece's side goes on across its wrap: the paint does too.
        const PaintUvWrap wrap =
            GetComponent<TurningMeshBuilder>() ? PaintUvWrap{kSideUvAround, kSideUvWrapBand} : PaintUvWrap{};
        if (!BuildPaintFootprint(*paintMesh, uvSpaceMaterial.GetMatrix(kMVMatrix), uvSpaceMaterial.GetMatrix(kPMatrix),
                                 uvSpaceMaterial.GetVector(kBrushUVClamp), margin, *footprint_, footprintScratch_,
                                 1.0f / static_cast<float>(textureSize), wrap)) {
            return true;  // the brush is beside the piece: the paint stays as it is
        }
        if (!Graphics::DrawMesh(*footprint_, uvSpaceMaterial, pass, targetTexture1.get())) return false;
    } else if (!Graphics::DrawMesh(*paintMesh, uvSpaceMaterial, pass, targetTexture1.get())) {
        return false;
    }
    return Copy(*targetTexture1, *mainTexture);
}

void PaintingController::SetTexture(std::shared_ptr<RenderTexture> texture) {
    if (!texture || !texture->IsCreated()) return;
    if (texture == mainTexture) return;
    if (texture->Width() != textureSize || texture->Height() != textureSize) {
        LogError("PaintingController: a paint texture must be " + std::to_string(textureSize) + "x" +
                 std::to_string(textureSize) + " texels, not " + std::to_string(texture->Width()) + "x" +
                 std::to_string(texture->Height()) + "; the paint stays as it is");
        return;
    }
    if (mainTexture) mainTexture->Release();
    mainTexture = std::move(texture);
    // The pass target keeps the same paint too, so texels that no pass reaches never disagree.
    if (targetTexture1) Copy(*mainTexture, *targetTexture1);
    ShowPaint();
}

std::shared_ptr<RenderTexture> PaintingController::GetCopyTexture() const {
    if (!mainTexture || !mainTexture->IsCreated()) {
        LogError("PaintingController: there is no paint to copy");
        return nullptr;
    }
    auto copy = MakePaintTexture();
    if (!Copy(*mainTexture, *copy)) return nullptr;
    return copy;
}

void PaintingController::Report(nlohmann::json& out) const {
    out["textureSize"] = textureSize;
    out["allocated"] = mainTexture && mainTexture->IsCreated();
}

}  // namespace ww
