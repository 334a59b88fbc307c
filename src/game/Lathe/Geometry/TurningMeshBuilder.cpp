#include "game/Lathe/Geometry/TurningMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/Lathe/Geometry/SinCosTable.h"
#include "game/Lathe/Geometry/TurningController.h"

#include <nlohmann/json.hpp>

namespace ww {

void TurningMeshBuilder::OnCreate() {
    mesh = Mesh::Create("TurnedPiece");
    mesh->MarkDynamic();
    view_ = WriteViewOf(*mesh);
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) renderer->mesh = mesh;
    Connect();
}

void TurningMeshBuilder::OnStart() {
    // The controller may have been added to the object after this builder; it registers before
    // its own first frame all the same, as the controller's first-frame rebuild comes later.
    if (!connected_) Connect();
    if (!connected_) {
        LogError("TurningMeshBuilder on '" + sceneObject().Name() +
                 "': no TurningController on the same object; the piece's mesh stays empty");
    }
}

void TurningMeshBuilder::Connect() {
    TurningController* c = GetComponent<TurningController>();
    if (!c) return;
    controller = c;
    connected_ = true;
    table_.Calculate(c->CircumferenceSegmentCount());
    Handle<TurningMeshBuilder> self(this);
    // The controller may outlive this builder: the listener then does nothing.
    listener_ = c->AddPostShapeChangeAction([self] {
        if (TurningMeshBuilder* builder = self.Get()) builder->UpdateMesh();
    });
}

void TurningMeshBuilder::UpdateMesh() {
    TurningController* c = controller.Get();
    if (!c || !mesh) return;
    const glm::vec3& origin = sceneObject().LocalPosition();
    TurningMeshSettings settings;
    settings.height = c->Height();
    settings.segments = c->CircumferenceSegmentCount();
    settings.originX = origin.x;
    table_.Calculate(settings.segments);
    settings.sinValues = table_.SinValues();
    settings.cosValues = table_.CosValues();
    BuildTurningMesh(c->Edge(), settings, scratch_, view_);
}

void TurningMeshBuilder::OnDestroy() {
    // The controller may outlive this display; its listener list must not keep growing.
    if (TurningController* c = controller.Get(); c && listener_ != 0) c->RemovePostShapeChangeAction(listener_);
    listener_ = 0;
}

void TurningMeshBuilder::Report(nlohmann::json& out) const {
    out["vertices"] = mesh ? mesh->VertexCount() : 0;
    out["triangles"] = mesh ? mesh->TriangleCount() : 0;
}

}  // namespace ww
