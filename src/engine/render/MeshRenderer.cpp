/*
 * Gives a renderer a private copy of its material on request and reports what it draws.
 */
#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

namespace ww {

Material* MeshRenderer::UniqueMaterial() {
    if (!material) return nullptr;
    // After the first copy both pointers match, so further calls reuse it.
    if (material != unique_) {
        unique_ = std::make_shared<Material>(*material);
        material = unique_;
    }
    return material.get();
}

void MeshRenderer::Report(nlohmann::json& out) const {
    out["mesh"] = mesh ? mesh->name : "";
    out["vertices"] = mesh ? mesh->VertexCount() : 0;
    out["shader"] = material ? material->ShaderName() : "";
}

}  // namespace ww
