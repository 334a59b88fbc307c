/*
 * Feeds the component's editor values and the object's local x and y to the profile, which holds
 * the shape and does the cutting.
 */
#include "game/Lathe/Geometry/TurningController.h"

#include "engine/core/SceneObject.h"
#include "game/Lathe/Geometry/TurningChisel.h"

#include <nlohmann/json.hpp>

namespace ww {

glm::vec2 TurningController::LocalPositionXY() const {
    const glm::vec3& p = sceneObject().LocalPosition();
    return {p.x, p.y};
}

// Runs before a start or a reset but not before a cut, so a width or height edited between cuts
// reaches the profile at the next reset.
void TurningController::SyncSettings() {
    profile_.width = width;
    profile_.height = height;
}

void TurningController::ResetState() {
    SyncSettings();
    profile_.ResetState(LocalPositionXY());
}

void TurningController::Clip(const TurningChisel& chisel) {
    profile_.Clip(chisel.Polygon(), LocalPositionXY());
}

void TurningController::OnStart() {
    SyncSettings();
    profile_.Start(LocalPositionXY());
}

void TurningController::Report(nlohmann::json& out) const {
    out["surfacePoints"] = profile_.Edge().size();
    out["empty"] = profile_.Polygon() == nullptr;
}

}  // namespace ww
