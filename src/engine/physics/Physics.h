#pragma once
// Scene queries and world settings. The free functions act on the physics system of the current
// engine (Engine::Current()); with no engine or no PhysicsSystem they find nothing and change
// nothing. PhysicsSystem has the same calls for a given engine.

#include "engine/core/Math.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>

namespace ww {

class Collider;

// Whether a query sees trigger colliders. Rays see them unless told otherwise.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    glm::vec3 point{0.0f};         // world space
    glm::vec3 normal{0.0f};        // unit, of the surface hit, facing back along the ray
    float distance = 0.0f;         // from the ray origin, scene units
    Collider* collider = nullptr;  // what was hit; take a Handle to keep it past this frame
};

namespace Physics {

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but the ignore-ray-cast layer: what rays test unless given a mask.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
// A ray range with no limit.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Nearest collider on the layers of `layerMask` along the ray within `maxDistance` (infinity and
// the largest float are fine). A ray that starts inside a box does not hit that box. A zero
// direction hits nothing; other directions need not be unit length.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             std::uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             std::uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
// The ray from the main camera through a screen point (pixels, origin bottom left); false when
// there is no main camera.
bool RaycastFromScreen(glm::vec2 screenPixels, RaycastHit& hit, float maxDistance = kInfinity,
                       std::uint32_t layerMask = kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::Collide);

// The 32 x 32 collision matrix (symmetric; every pair collides at first). It decides both which
// solid colliders push each other and which pairs report trigger contacts.
void SetLayerCollision(int layerA, int layerB, bool collide);
[[nodiscard]] bool GetLayerCollision(int layerA, int layerB);

}  // namespace Physics
}  // namespace ww
