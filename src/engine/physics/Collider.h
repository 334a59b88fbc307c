#pragma once
// Base of the 3D colliders. A collider belongs to its scene object: it moves with it, takes its
// layer (and follows later layer changes) and takes part in the world while it is enabled on an
// active object. A collider with a live Rigidbody on its object or an ancestor is part of that
// body; any other collider is static and follows its transform when moved.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class PhysicsSystem;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
class BulletWorld;
}  // namespace physics_detail

class Collider : public Component {
public:
    ~Collider() override;

    // Reports overlaps (OnTriggerEnter/OnTriggerExit on both objects) instead of pushing back.
    // Rays hit triggers unless the query ignores them. May change at run time; the next physics
    // step or scene query sees the change.
    [[nodiscard]] bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The live Rigidbody this collider is part of, or nullptr for a static collider. Kept up to
    // date at every physics step and scene query.
    [[nodiscard]] Rigidbody* AttachedRigidbody() const;

    // The box in the object's local space, before scale (world size = size x lossy scale).
    virtual void LocalBox(glm::vec3& center, glm::vec3& size) const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    // Called by every setter of a field that LocalBox reads. Queries look at colliders again only
    // after a call (or a transform change), so a field changed without one goes unseen until the
    // next physics step.
    void MarkChanged();

private:
    friend class PhysicsSystem;
    friend class physics_detail::BulletWorld;

    PhysicsSystem* system_ = nullptr;                 // the system it is registered with, if any
    physics_detail::ColliderEntry* entry_ = nullptr;  // owned by that system
    bool isTrigger_ = false;
};

}  // namespace ww
