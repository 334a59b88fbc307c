/*
 * Forwards each free call to the PhysicsSystem of whichever engine is current at that moment,
 * looked up anew every time and not cached. Without one, queries report a miss and the matrix
 * setter logs a warning.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"

namespace ww::Physics {
namespace {

PhysicsSystem* Current() {
    Engine* engine = Engine::Current();
    return engine ? PhysicsSystem::Of(*engine) : nullptr;
}

}  // namespace

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    // Cleared first, so a missing engine or system leaves no stale hit from an earlier query.
    hit = {};
    PhysicsSystem* system = Current();
    return system && system->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
             std::uint32_t layerMask, QueryTriggers triggers) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
}

bool RaycastFromScreen(glm::vec2 screenPixels, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                       QueryTriggers triggers) {
    hit = {};
    PhysicsSystem* system = Current();
    return system && system->RaycastFromScreen(screenPixels, hit, maxDistance, layerMask, triggers);
}

void SetLayerCollision(int layerA, int layerB, bool collide) {
    if (PhysicsSystem* system = Current()) {
        system->SetLayerCollision(layerA, layerB, collide);
    } else {
        LogWarning("physics: SetLayerCollision ignored: the current engine has no PhysicsSystem");
    }
}

bool GetLayerCollision(int layerA, int layerB) {
    PhysicsSystem* system = Current();
    // With no system the answer is true, the same as a new matrix, where every pair collides.
    return system ? system->GetLayerCollision(layerA, layerB) : true;
}

}  // namespace ww::Physics
