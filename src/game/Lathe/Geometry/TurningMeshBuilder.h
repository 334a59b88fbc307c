#pragma once
// Keeps the turned piece's 3D mesh: after every change of the profile on the same object it
// rebuilds the mesh in place (see BuildTurningMesh). The mesh object is made once and never
// replaced, so references to it (the painting keeps one) stay valid across rebuilds.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "game/Lathe/Geometry/SinCosTable.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include <memory>

namespace ww {

class TurningController;

class TurningMeshBuilder : public Component {
public:
    using EdgeVertexProp = ww::EdgeVertexProp;

    // The piece's mesh; owned here, shared with the object's MeshRenderer. Made on creation.
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
    [[nodiscard]] TurningController* Controller() const { return controller.Get(); }
    // The rings of the last rebuild.
    [[nodiscard]] const std::vector<EdgeVertexProp>& Rings() const { return scratch_.rings; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "TurningMeshBuilder"; }
    void Report(nlohmann::json& out) const override;

private:
    void Connect();
    void UpdateMesh();

    std::shared_ptr<Mesh> mesh;
    Handle<TurningController> controller;  // on the same object, taken on creation
    MeshWriteView view_;                   // of `mesh`, made once (making one counts as an edit)
    TurningMeshScratch scratch_;           // reused by every rebuild
    SinCosTable table_;                    // for the controller's segment count
    bool connected_ = false;
    std::uint64_t listener_ = 0;  // this builder's listener on the controller, removed on destruction
};

}  // namespace ww
