/*
 * Ties a collider's enabled time to its registration with the engine's physics system. Enabling
 * registers it, or warns when the engine has no such system; disabling and destruction unregister
 * it. Setters only flag a change, which the next sync picks up.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsSystem.h"

#include <nlohmann/json.hpp>

namespace ww {
namespace physics_detail {

// Said once per engine (while the object it was said about lives), so that a scene without
// physics is noticed but does not flood the log.
void WarnNotSimulated(const Component& component) {
    struct Warned {
        Handle<SceneObject> about;
    };
    Handle<SceneObject>& warnedAbout = component.engine().State<Warned>().about;
    if (warnedAbout) return;
    warnedAbout = &component.sceneObject();
    LogWarning("physics: " + component.TypeName() + " on '" + component.sceneObject().Name() +
               "' is not simulated: its engine has no PhysicsSystem (create one right after the engine)");
}

}  // namespace physics_detail

Collider::~Collider() {
    // No exits are delivered from here: the derived part is already gone, and callbacks would be
    // handed this collider.
    if (system_) system_->Unregister(*this, false);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Reads what the world last decided; nullptr also while unregistered.
    return entry_ && entry_->body ? entry_->body->rigidbody : nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again costs no sync before the next query.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkChanged();
}

void Collider::MarkChanged() {
    if (system_) system_->ColliderChanged();
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Of(engine())) {
        system->Register(*this);
    } else {
        physics_detail::WarnNotSimulated(*this);
    }
}

void Collider::OnDisable() {
    if (system_) system_->Unregister(*this, true);
}

void BoxCollider::Report(nlohmann::json& out) const {
    out["center"] = {center_.x, center_.y, center_.z};
    out["size"] = {size_.x, size_.y, size_.z};
    out["isTrigger"] = IsTrigger();
}

}  // namespace ww
