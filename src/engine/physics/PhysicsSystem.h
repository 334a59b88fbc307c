#pragma once
// The physics world of one engine, on Bullet. Create it right after its engine and let it die
// before the engine (declare it after the engine): it registers itself with the engine on
// construction, takes in the colliders and bodies that are already live, and leaves on
// destruction. Colliders and bodies find it through their engine (PhysicsSystem::Of).
//
// Every fixed step (after the components' OnFixedUpdate): kinematic bodies and static colliders
// take their transforms, the world advances by exactly one step of the fixed length, dynamic
// bodies write their poses back, then trigger contacts are delivered: OnTriggerEnter when an
// overlap begins and OnTriggerExit when it ends, to the components of both scene objects (the
// trigger's first). Any trigger makes contacts with any other collider, trigger or solid, that the
// collision matrix lets it meet, static ones included; colliders of one body or of one object
// never do. A contact also ends, with its exit delivered at once, when one of its colliders is
// disabled, its object deactivated or destroyed. Objects awaiting destruction receive no more
// trigger calls (the other side still does); disabled components receive none.
//
// Every frame (after input): when the primary pointer goes down, the main camera's ray through
// it (default layers, triggers included) gives the components of the object hit OnPress.
//
// Scene queries first bring the world in line with every transform changed since the last step
// (nothing to do when the engine counted no transform change since the last sync and no
// collider's fields changed).

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <span>

namespace ww {

class Collider;
class Rigidbody;

class PhysicsSystem final : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;  // registered with its engine by address
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system registered with this engine, or nullptr.
    [[nodiscard]] static PhysicsSystem* Of(const Engine& engine);
    [[nodiscard]] Engine& engine() const { return *engine_; }

    // m/s^2; (0, -9.81, 0) at first.
    [[nodiscard]] glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    void SetLayerCollision(int layerA, int layerB, bool collide);
    [[nodiscard]] bool GetLayerCollision(int layerA, int layerB) const;

    // See Physics::Raycast; the main camera is this engine's.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Physics::kInfinity,
                 std::uint32_t layerMask = Physics::kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    // A burst of rays against one state of the world, synced once for all of them: hits[i] is
    // rays[i]'s (empty where it misses). Returns how many hit.
    int Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, float maxDistance = Physics::kInfinity,
                 std::uint32_t layerMask = Physics::kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    bool RaycastFromScreen(glm::vec2 screenPixels, RaycastHit& hit, float maxDistance = Physics::kInfinity,
                           std::uint32_t layerMask = Physics::kDefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Collide);
    // The first enabled main camera of this engine, or nullptr.
    [[nodiscard]] Camera* MainCamera() const;

    // Brings the world in line with the scene now (queries and steps do it themselves).
    void SyncTransforms();

    // Trigger contacts currently reported as begun.
    [[nodiscard]] int TriggerContactCount() const;

    void BeginFrame(Engine& engine) override;
    void FixedStep(Engine& engine, float stepSeconds) override;
    void ObjectDestroyed(Engine& engine, SceneObject& object) override;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Register(Collider& collider);
    void Unregister(Collider& collider, bool deliverExits);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    // A registered collider's box or trigger flag was set.
    void ColliderChanged();

    Engine* engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ww
