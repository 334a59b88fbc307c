// Scene queries on the Bullet world: ray casts and the overlaps of triggers.

#include "engine/physics/BulletWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace ww::physics_detail {
namespace {

const ColliderEntry* EntryOf(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderObject ? static_cast<const ColliderEntry*>(object->getUserPointer())
                                                     : nullptr;
}
const BodyEntry* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyObject ? static_cast<const BodyEntry*>(object->getUserPointer()) : nullptr;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = 0;
    bool hitTriggers = true;
    const ColliderEntry* best = nullptr;
    btVector3 normal{0, 0, 0};

    bool Accepts(const ColliderEntry& e) const { return ((mask >> e.layer) & 1u) && (hitTriggers || !e.trigger); }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderEntry* e = EntryOf(object)) return Accepts(*e);
        if (const BodyEntry* b = BodyOf(object)) return (b->layers & mask) != 0;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* object = r.m_collisionObject;
        const ColliderEntry* e = EntryOf(object);
        if (!e && BodyOf(object) && r.m_localShapeInfo) {
            const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
            const int child = r.m_localShapeInfo->m_triangleIndex;
            if (child >= 0 && child < compound->getNumChildShapes()) {
                e = static_cast<const ColliderEntry*>(compound->getChildShape(child)->getUserPointer());
            }
        }
        if (!e || !Accepts(*e) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = object;
        best = e;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const BulletWorld* world = nullptr;
    const ColliderEntry* self = nullptr;
    std::vector<ColliderEntry*>* out = nullptr;

    // Not itself, not a collider of its own body or of its own object (which overlap it for good).
    bool Accepts(const ColliderEntry& e) const {
        return &e != self && (!e.body || e.body != self->body) &&
               &e.collider->sceneObject() != &self->collider->sceneObject() &&
               world->LayersCollide(self->layer, e.layer);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderEntry* e = EntryOf(object)) return Accepts(*e);
        if (const BodyEntry* b = BodyOf(object)) {
            return b != self->body && (b->layers & world->CollidesWith(1u << self->layer)) != 0;
        }
        return false;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > 0.0f) return 0;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == self->object.get() ? b : a;
        // For a body this is the child box that touches, whose user pointer is its collider.
        auto* e = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
        if (!e || !Accepts(*e)) return 0;
        if (std::find(out->begin(), out->end(), e) == out->end()) out->push_back(e);
        return 0;
    }
};

}  // namespace

bool BulletWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          std::uint32_t layerMask, QueryTriggers triggers, RaycastHit& hit) {
    hit = {};
    const float lengthSquared = glm::dot(direction, direction);
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared) || !(maxDistance > 0.0f)) return false;
    const glm::vec3 dir = direction / std::sqrt(lengthSquared);

    // Bullet needs a finite ray. Nothing lies outside the broadphase's bounds, so a ray that
    // reaches past their farthest corner is as good as an endless one, and keeps hit distances
    // precise.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float reach = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(), corner & 4 ? hi.z() : lo.z());
        reach = std::max(reach, glm::distance(origin, p));
    }
    const float length = std::min(maxDistance, reach + 1.0f);

    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayCallback callback;
    callback.mask = layerMask;
    callback.hitTriggers = triggers == QueryTriggers::Collide;
    world_->rayTest(from, to, callback);
    if (!callback.best) return false;

    hit.distance = callback.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    const glm::vec3 n = ToGlm(callback.normal);
    hit.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : -dir;
    hit.collider = callback.best->collider;
    return true;
}

void BulletWorld::Overlaps(const ColliderEntry& trigger, std::vector<ColliderEntry*>& out) {
    if (!trigger.object) return;
    OverlapCallback callback;
    callback.world = this;
    callback.self = &trigger;
    callback.out = &out;
    world_->contactTest(trigger.object.get(), callback);
    std::sort(out.begin(), out.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
}

}  // namespace ww::physics_detail
