/*
 * Keeps a flat silhouette of the turned piece up to date: the start creates the mesh and registers
 * a listener on the controller, a profile change then rebuilds the mesh in place, and destruction
 * removes the listener.
 */
#include "game/Lathe/Geometry/TurningMeshProjectionBuilder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include <nlohmann/json.hpp>

namespace ww {

void TurningMeshProjectionBuilder::OnStart() {
    mesh = Mesh::Create("TurnedPieceProjection");
    mesh->MarkDynamic();
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) renderer->mesh = mesh;
    TurningController* c = controller.Get();
    if (!c) {
        LogError("TurningMeshProjectionBuilder on '" + sceneObject().Name() +
                 "': no TurningController set; the projection stays empty");
        // The listener is registered in this method alone, so the controller has to be set before
        // it runs.
        return;
    }
    // A change of the profile before this registration shows from the next change on.
    Handle<TurningMeshProjectionBuilder> self(this);
    listener_ = c->AddPostShapeChangeAction([self] {
        if (TurningMeshProjectionBuilder* builder = self.Get()) builder->UpdateMesh();
    });
}

void TurningMeshProjectionBuilder::UpdateMesh() {
    TurningController* c = controller.Get();
    if (!c || !mesh) return;
    // The origin is that of the controller's object, not this display's, because the edge's x
    // includes the target's position: with the target at x = 2, edge point (3, 0.5) gives vertices
    // (1, 0.5, 0) and (1, -0.5, 0).
    const glm::vec3& origin = c->sceneObject().LocalPosition();
    BuildProjectionMesh(c->Edge(), origin.x, WriteViewOf(*mesh));
}

void TurningMeshProjectionBuilder::OnDestroy() {
    // The controller may outlive this display; its listener list must not keep growing.
    if (TurningController* c = controller.Get(); c && listener_ != 0) c->RemovePostShapeChangeAction(listener_);
    listener_ = 0;
}

void TurningMeshProjectionBuilder::Report(nlohmann::json& out) const {
    out["vertices"] = mesh ? mesh->VertexCount() : 0;
}

}  // namespace ww
