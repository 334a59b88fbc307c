#pragma once
// Draws a mesh with a material at its object's transform, on the cameras whose culling mask
// holds the object's layer. Per-renderer property overrides win over the material's values
// without touching the (possibly shared) material. Switch drawing off with SetEnabled(false).

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace ww {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;          // may be null: nothing drawn
    std::shared_ptr<Material> material;  // may be null: nothing drawn

    // The per-renderer overrides, edited in place.
    [[nodiscard]] MaterialProperties& PropertyOverrides() { return overrides_; }
    [[nodiscard]] const MaterialProperties& PropertyOverrides() const { return overrides_; }
    // Read-modify-write form: copy the overrides out, change them, apply them back.
    void GetPropertyBlock(MaterialProperties& out) const { out = overrides_; }
    void SetPropertyBlock(const MaterialProperties& block) { overrides_ = block; }

    // A material of this renderer's own: the shared one is copied on first use (a later
    // assignment of `material` ends that). nullptr without a material.
    Material* UniqueMaterial();

    // The mesh the renderer draws this frame (skinned renderers draw their blended copy).
    [[nodiscard]] virtual Mesh* DrawnMesh() { return mesh.get(); }

    std::string TypeName() const override { return "MeshRenderer"; }
    void Report(nlohmann::json& out) const override;

private:
    MaterialProperties overrides_;
    std::shared_ptr<Material> unique_;  // what UniqueMaterial made, to tell it from a shared one
};

}  // namespace ww
