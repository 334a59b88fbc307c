/*
 * Turns each move of the chisel into one cut on the profile found at start. A changed, usable
 * position is swept from the previous one into clipPolygon and its box, and the profile is clipped
 * only when it overlaps that box. The previous position then moves up, so successive sweeps join
 * end to end.
 */
#include "game/Lathe/Geometry/TurningChisel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/ChiselSweep.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/TurningController.h"

#include <nlohmann/json.hpp>

namespace ww {

void TurningChisel::OnStart() {
    const glm::vec3 position = sceneObject().Position();
    previousPosition = {position.x, position.y};
    currentPosition = previousPosition;
    basePolygon.clear();
    const ChiselShape* shape = GetComponent<ChiselShape>();
    if (!shape || shape->points.empty()) {
        // A set-up error of the chisel template: say so once, and never cut.
        outlineMissing_ = true;
        LogError("TurningChisel on '" + sceneObject().Name() +
                 "': no ChiselShape with outline points on the same object; this chisel will not cut");
    } else {
        basePolygon.reserve(shape->points.size());
        for (const glm::vec2& p : shape->points) basePolygon.push_back(shape->offset + p);
    }
    subject = engine().FindObjectOfType<TurningController>();
}

bool TurningChisel::PlacementChanged() {
    const glm::vec3& position = sceneObject().LocalPosition();
    // The flag starts out true, so the first call reports a change even at the origin. A NaN
    // coordinate never equals itself and so counts as changed on each call; positionRefused_ keeps
    // that to one log message.
    const bool changed = changeMarked_ || position != seenPosition_;
    seenPosition_ = position;
    changeMarked_ = false;
    return changed;
}

void TurningChisel::OnUpdate() {
    TurningController* target = subject.Get();
    if (!target) return;
    if (!PlacementChanged()) return;
    const glm::vec3& position = sceneObject().LocalPosition();
    if (!MathExtension::IsUsable({position.x, position.y})) {
        // Refused, not clamped: the next usable position sweeps from the last usable one, so
        // the stroke goes on cutting as if the bad frame had not happened.
        if (!positionRefused_) {
            LogError("TurningChisel on '" + sceneObject().Name() +
                     "': position is not finite or out of range; not cutting until it is");
        }
        positionRefused_ = true;
        return;
    }
    positionRefused_ = false;
    currentPosition = {position.x, position.y};
    if (!outlineMissing_) {
        // Must come before the overlap test: it fills both the box tested there and the polygon
        // that Clip subtracts.
        BuildChiselCut(basePolygon, previousPosition, currentPosition, target->OutsideY(), clipPolygon, bound);
        if (target->OverlapChisel(bound)) target->Clip(*this);
    }
    // Advances even when nothing was cut: after a miss from x = 1 to 3, a move to 5 sweeps only 3
    // to 5.
    previousPosition = currentPosition;
}

void TurningChisel::ChangePosition(const glm::vec3& position) {
    sceneObject().SetPosition(position);
    changeMarked_ = true;
    if (MathExtension::IsUsable({position.x, position.y}))
        currentPosition = previousPosition = {position.x, position.y};
}

void TurningChisel::Report(nlohmann::json& out) const {
    out["position"] = {currentPosition.x, currentPosition.y};
    // Stays true while a position is being refused, as it depends only on the profile and the
    // outline.
    out["cuts"] = static_cast<bool>(subject) && !outlineMissing_;
}

}  // namespace ww
