/*
 * Gives a scene object's body its velocity, force and torque calls by passing them to the Bullet
 * body behind its registered entry. Every such call goes through Dynamic, which first applies the
 * component's fields and yields null for an unregistered or kinematic body; setters then do
 * nothing and getters return zero. Enabling and disabling only register and unregister the body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsSystem.h"

#include <nlohmann/json.hpp>

namespace ww {
namespace physics_detail {
void WarnNotSimulated(const Component& component);  // Collider.cpp
}

namespace {

using physics_detail::ToBt;
using physics_detail::ToGlm;

// The Bullet body with this component's fields applied, or nullptr when forces have no effect.
btRigidBody* Dynamic(physics_detail::BodyEntry* entry) {
    if (!entry) return nullptr;
    // Applied on every access, so a field set since the last step already counts: after
    // isKinematic is set to true, the next AddForce has no effect.
    entry->world->ApplyBodyProperties(*entry);
    return entry->kinematic ? nullptr : entry->body.get();
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (system_) system_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Of(engine())) {
        system->Register(*this);
    } else {
        physics_detail::WarnNotSimulated(*this);
    }
}

void Rigidbody::OnDisable() {
    if (system_) system_->Unregister(*this);
}

glm::vec3 Rigidbody::Velocity() const {
    const btRigidBody* body = Dynamic(entry_);
    return body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (btRigidBody* body = Dynamic(entry_)) body->setLinearVelocity(ToBt(velocity));
}

glm::vec3 Rigidbody::AngularVelocity() const {
    const btRigidBody* body = Dynamic(entry_);
    return body ? ToGlm(body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (btRigidBody* body = Dynamic(entry_)) body->setAngularVelocity(ToBt(angularVelocity));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = Dynamic(entry_);
    if (!body) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        // Bullet sums forces until the end of the next step, then clears them.
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels Bullet's division by it: acceleration 2 on mass 4
            // becomes force 8, and 8 / 4 = 2.
            body->applyCentralForce(f * entry_->mass);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Added straight to the velocity, so mass plays no part and the change shows at once.
            body->setLinearVelocity(body->getLinearVelocity() + f);
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = Dynamic(entry_);
    if (!body) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: world inertia x alpha.
            const btMatrix3x3& basis = body->getWorldTransform().getBasis();
            const btVector3 inv = body->getInvInertiaDiagLocal();
            // Bullet stores the inverse inertia. A zero there means the axis cannot be turned, so
            // it gets zero torque instead of a division by zero.
            const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                    inv.z() > 0 ? 1 / inv.z() : 0);
            // Read from right to left: turn the acceleration into body axes, scale by inertia,
            // turn back to world axes. With an inverse of 0.5 the inertia is 2, so acceleration 3
            // about that axis needs torque 6.
            body->applyTorque(basis * (inertia * (basis.transpose() * t)));
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t);
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!Dynamic(entry_)) return;
    // The scene's pose, which is the body's once synced; it may have been moved since the step.
    const glm::vec3 centre = sceneObject().Position();
    const float distance = glm::distance(centre, position);
    // A radius of zero or less means no limit and full force at any distance.
    if (radius > 0.0f && distance > radius) return;
    // Fades linearly to zero at the rim: distance 2 in radius 8 leaves 0.75 of the force.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowers the source for the direction only; falloff keeps the true distance. A body 3 units
    // along x at the same height, with modifier 4, is pushed along (3, 4, 0) / 5 = (0.6, 0.8, 0).
    glm::vec3 direction = centre - (position - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(direction);
    // A source at the body's centre gives no direction, so the push goes straight up.
    direction = length > 1e-6f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * (force * falloff), mode);
}

void Rigidbody::Report(nlohmann::json& out) const {
    const glm::vec3 v = Velocity();
    out["mass"] = mass;
    out["useGravity"] = useGravity;
    out["isKinematic"] = isKinematic;
    out["velocity"] = {v.x, v.y, v.z};
}

}  // namespace ww
