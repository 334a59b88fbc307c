#pragma once
// Ray-cast helpers that hand back a component of a requested type from what a ray hits: the
// pointer ray from the main camera (layer 3 only, where the grid cells lie) and a ray between
// given points.

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Foundation/Enums.h"
#include "game/Foundation/Extensions.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace ww {

class RaycastManager {
public:
    RaycastManager() = delete;  // a static class

    // This engine's values (Engine::State).
    struct RunValues {
        int layerMask = 8;  // layers the pointer ray tests: 8 is layer 3 alone
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // The T on the object under the pointer, or nullptr (no main camera, no hit on the layers of
    // `layerMask`, or the object hit has no T). The ray has no length limit.
    template <class T>
    [[nodiscard]] static T* SendRayFromCameraToMousePos();

    // The T on the object first hit by the ray from `position` along `direction`, at most
    // `rayRange` long, against the layers of `mask`; nullptr when nothing or no T is hit.
    template <class T>
    [[nodiscard]] static T* SendRayToGivenPos(const glm::vec3& position, const glm::vec3& direction, float rayRange,
                                              int mask);
};

template <class T>
T* RaycastManager::SendRayFromCameraToMousePos() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    RaycastHit hit;
    if (!Physics::RaycastFromScreen(engine->input().PointerPosition(), hit, Physics::kInfinity,
                                    static_cast<std::uint32_t>(Run().layerMask))) {
        return nullptr;
    }
    Extensions::Logger(hit.collider->sceneObject().Name(), LogTypes::LOG);
    return hit.collider->sceneObject().GetComponent<T>();
}

template <class T>
T* RaycastManager::SendRayToGivenPos(const glm::vec3& position, const glm::vec3& direction, float rayRange, int mask) {
    RaycastHit hit;
    if (!Physics::Raycast(position, direction, hit, rayRange, static_cast<std::uint32_t>(mask))) return nullptr;
    return hit.collider->sceneObject().GetComponent<T>();
}

}  // namespace ww
