#pragma once
// A mesh renderer whose mesh is bent by blend-shape weights (0..100 scale; larger and negative
// weights extrapolate). The blending runs on the CPU into a dynamic copy of the mesh, redone
// only when a weight or the mesh changes; the copy's buffers are rebuilt in place.

#include "engine/render/MeshRenderer.h"

#include <vector>

namespace ww {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    // An index below zero is logged and ignored. Indices past the mesh's shapes are kept, so
    // that weights may be set before the mesh is.
    void SetBlendShapeWeight(int index, float weight);
    // 0 for a shape never set.
    [[nodiscard]] float GetBlendShapeWeight(int index) const;
    [[nodiscard]] const std::vector<float>& BlendShapeWeights() const { return weights_; }

    // The blended mesh (the shared mesh itself while every weight is 0); nullptr without a mesh.
    [[nodiscard]] Mesh* DrawnMesh() override;

    std::string TypeName() const override { return "SkinnedMeshRenderer"; }
    void Report(nlohmann::json& out) const override;

private:
    std::vector<float> weights_;
    std::uint64_t weightsVersion_ = 1;
    std::shared_ptr<Mesh> baked_;
    std::uint64_t bakedMeshUid_ = 0;
    std::uint64_t bakedMeshVersion_ = 0;
    std::uint64_t bakedWeightsVersion_ = 0;
    bool bakedNormalsPlain_ = false;  // the baked normals are the source's, unmoved
};

}  // namespace ww
