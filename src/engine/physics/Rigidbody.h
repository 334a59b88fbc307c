#pragma once
// A simulated body. Dynamic bodies are moved by gravity, forces and contacts, and write their pose
// back to their scene object after every physics step; kinematic bodies follow their transform and
// push dynamic ones out of the way. The colliders on the object and its descendants (down to the
// next Rigidbody) form the body's shape; its centre of mass is the object's origin.
//
// Fields may be changed at any time; every method of this class, the next physics step and the
// next scene query apply them. A body that is disabled or deactivated leaves the world, and comes
// back at rest. Bodies never fall asleep.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class PhysicsSystem;
namespace physics_detail {
struct BodyEntry;
class BulletWorld;
}  // namespace physics_detail

// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,           // newtons (newton metres), applied over the next physics step
    Acceleration,    // like Force, but regardless of mass: m/s^2 (rad/s^2)
    Impulse,         // newton seconds: the velocity changes at once by impulse / mass
    VelocityChange,  // m/s (rad/s): the velocity changes at once, regardless of mass
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;  // kg; at least 1e-6
    bool useGravity = true;
    bool isKinematic = false;   // switching it on stops the body dead where it is
    float drag = 0.0f;          // linear damping per second, >= 0
    float angularDrag = 0.05f;  // angular damping per second, >= 0

    // World space, m/s; zero for kinematic bodies and bodies not in a world.
    [[nodiscard]] glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // World space, radians per second.
    [[nodiscard]] glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    // At the centre of mass. Ignored by kinematic bodies and bodies not in a world.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from an explosion at `position` (world space). The direction runs from the
    // explosion's centre, lowered by `upwardsModifier` along world y, to the body's centre of
    // mass; the magnitude is `force` x (1 - d / radius), d the distance from the real centre to the
    // centre of mass. Nothing happens beyond the radius; a radius of 0 means full force at any
    // distance. `force` is read in `mode` like AddForce's argument.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() final;
    void OnDisable() final;

    std::string TypeName() const override { return "Rigidbody"; }
    void Report(nlohmann::json& out) const override;

private:
    friend class PhysicsSystem;
    friend class physics_detail::BulletWorld;

    PhysicsSystem* system_ = nullptr;             // the system it is registered with, if any
    physics_detail::BodyEntry* entry_ = nullptr;  // owned by that system
};

}  // namespace ww
