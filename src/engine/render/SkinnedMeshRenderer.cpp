#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) {
        LogError("SkinnedMeshRenderer: blend shape index " + std::to_string(index) + " is negative; ignored");
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    // Grows to fit, with zeros in the gap: setting index 3 first leaves weights 0 to 2 at 0.
    if (i >= weights_.size()) weights_.resize(i + 1, 0.0f);
    // An unchanged weight must not raise the version, or the next draw would reblend for nothing.
    if (weights_[i] == weight) return;
    weights_[i] = weight;
    ++weightsVersion_;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

namespace {

// The shapes that have a weight: as many as both the mesh and the weights have.
int WeightedShapes(const Mesh& src, const std::vector<float>& weights) {
    return static_cast<int>(std::min(static_cast<std::size_t>(std::max(src.BlendShapeCount(), 0)), weights.size()));
}

bool AnyWeight(const Mesh& src, const std::vector<float>& weights) {
    const int count = WeightedShapes(src, weights);
    for (int s = 0; s < count; ++s) {
        if (weights[static_cast<std::size_t>(s)] != 0.0f) return true;
    }
    return false;
}

// The source's positions with every weighted shape added. The first shape that moves anything
// is added while the positions are copied, the others after: each vertex gets the same sums in
// the same order as copying first would give. Returns whether a shape moves the normals too.
bool BlendPositions(const Mesh& src, const std::vector<float>& weights, std::vector<glm::vec3>& pos) {
    const std::vector<glm::vec3>& base = src.Positions();
    pos.resize(base.size());
    const bool hasNormals = src.Normals().size() == base.size();
    bool copied = false;
    bool normalsMove = false;
    const int count = WeightedShapes(src, weights);
    for (int s = 0; s < count; ++s) {
        const float w = weights[static_cast<std::size_t>(s)] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = src.GetBlendShape(s);
        const std::size_t n = std::min(pos.size(), shape.deltaPositions.size());
        if (!copied) {
            for (std::size_t i = 0; i < n; ++i) pos[i] = base[i] + shape.deltaPositions[i] * w;
            std::copy(base.begin() + static_cast<std::ptrdiff_t>(n), base.end(),
                      pos.begin() + static_cast<std::ptrdiff_t>(n));
            copied = true;
        } else {
            for (std::size_t i = 0; i < n; ++i) pos[i] += shape.deltaPositions[i] * w;
        }
        normalsMove = normalsMove || (hasNormals && shape.deltaNormals.size() == base.size());
    }
    if (!copied) std::copy(base.begin(), base.end(), pos.begin());
    return normalsMove;
}

// The source's normals, and with `move` the weighted shapes' normal deltas added and each
// normal made unit length again.
void BlendNormals(const Mesh& src, const std::vector<float>& weights, bool move, std::vector<glm::vec3>& nrm) {
    if (src.Normals().size() == src.Positions().size()) {
        nrm.assign(src.Normals().begin(), src.Normals().end());
    } else {
        nrm.clear();
    }
    if (!move) return;
    const int count = WeightedShapes(src, weights);
    for (int s = 0; s < count; ++s) {
        const float w = weights[static_cast<std::size_t>(s)] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = src.GetBlendShape(s);
        if (shape.deltaNormals.size() != nrm.size()) continue;
        for (std::size_t i = 0; i < nrm.size(); ++i) nrm[i] += shape.deltaNormals[i] * w;
    }
    for (glm::vec3& v : nrm) {
        const float len = glm::length(v);
        if (len > 1e-12f) v /= len;
    }
}

}  // namespace

Mesh* SkinnedMeshRenderer::DrawnMesh() {
    if (!mesh) return nullptr;
    const Mesh& src = *mesh;
    if (!AnyWeight(src, weights_)) return mesh.get();
    if (baked_ && bakedMeshUid_ == src.Uid() && bakedMeshVersion_ == src.Version() &&
        bakedWeightsVersion_ == weightsVersion_) {
        return baked_.get();
    }
    if (!baked_) {
        baked_ = Mesh::Create(src.name + " (blended)");
        baked_->MarkDynamic();
    }
    Mesh& out = *baked_;
    const bool meshChanged = bakedMeshUid_ != src.Uid() || bakedMeshVersion_ != src.Version();
    if (meshChanged) {
        out.SetUV0(src.UV0());
        out.SetUV1(src.UV1());
        out.SetColors(src.Colors());
        out.SetTriangles(src.Triangles());
    }
    const bool normalsMove = BlendPositions(src, weights_, out.EditPositions());
    // Normals only follow shapes that carry normal deltas; otherwise the source's are kept, and
    // copied again only when the source changed or an earlier bake had moved them.
    if (normalsMove || meshChanged || !bakedNormalsPlain_) BlendNormals(src, weights_, normalsMove, out.EditNormals());
    bakedNormalsPlain_ = !normalsMove;
    bakedMeshUid_ = src.Uid();
    bakedMeshVersion_ = src.Version();
    bakedWeightsVersion_ = weightsVersion_;
    return baked_.get();
}

void SkinnedMeshRenderer::Report(nlohmann::json& out) const {
    MeshRenderer::Report(out);
    out["blendShapeWeights"] = weights_;
}

}  // namespace ww
