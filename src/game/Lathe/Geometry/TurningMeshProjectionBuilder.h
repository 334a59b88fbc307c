#pragma once
// Keeps the flat silhouette of the turned piece (its surface mirrored across the axis, in the
// plane z = 0), rebuilt in place after every change of the profile; the target pattern's
// silhouette is laid over it while turning.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>

namespace ww {

class TurningController;

class TurningMeshProjectionBuilder : public Component {
public:
    Handle<TurningController> controller;  // editor reference: the target's profile

    // Made on the first frame; owned here, shared with the object's MeshRenderer.
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }

    void OnStart() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "TurningMeshProjectionBuilder"; }
    void Report(nlohmann::json& out) const override;

private:
    void UpdateMesh();

    std::shared_ptr<Mesh> mesh;
    std::uint64_t listener_ = 0;  // this builder's listener on the controller, removed on destruction
};

}  // namespace ww
