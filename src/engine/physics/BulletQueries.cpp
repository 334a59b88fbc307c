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

// Every collider is a box, so a ray needs no general narrowphase: the broadphase hands over
// the objects whose bounds the ray crosses, and each box is met exactly (slab test) in its own
// frame. A ray that starts inside a box does not hit that box.
class BoxRayCallback final : public btBroadphaseRayCallback {
public:
    BoxRayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool hitTriggers)
        : from_(from), delta_(to - from), mask_(mask), hitTriggers_(hitTriggers) {
        const btVector3 dir = delta_.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(delta_);
        length_ = m_lambda_max;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderEntry* e = EntryOf(object)) {
            if (Accepts(*e)) Test(*e, object->getWorldTransform());
        } else if (const BodyEntry* b = BodyOf(object); b && (b->layers & mask_) != 0) {
            const btTransform& bodyPose = object->getWorldTransform();
            for (const ColliderEntry* child : b->solids) {
                if (Accepts(*child)) Test(*child, bodyPose * Pose(child->rotation, child->position));
            }
        }
        return true;
    }

    const ColliderEntry* best = nullptr;
    btScalar fraction = 1;  // of the ray, to the best hit
    btVector3 normal{0, 0, 0};

private:
    bool Accepts(const ColliderEntry& e) const { return ((mask_ >> e.layer) & 1u) && (hitTriggers_ || !e.trigger); }

    void Test(const ColliderEntry& e, const btTransform& pose) {
        const btVector3 origin = pose.invXform(from_);
        const btVector3 delta = pose.getBasis().transpose() * delta_;
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            const btScalar h = e.halfExtents[i];
            if (std::abs(delta[i]) < btScalar(1e-12)) {
                if (std::abs(origin[i]) > h) return;  // parallel to this slab and outside it
                continue;
            }
            btScalar t1 = (-h - origin[i]) / delta[i], t2 = (h - origin[i]) / delta[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > enter) {
                enter = t1;
                axis = i;
            }
            exit = std::min(exit, t2);
            if (enter > exit) return;
        }
        // Not from inside (enter < 0), not beyond the ray's end, and only a nearer hit replaces one.
        if (axis < 0 || enter < 0 || enter >= fraction) return;
        btVector3 local(0, 0, 0);
        local[axis] = delta[axis] > 0 ? btScalar(-1) : btScalar(1);
        fraction = enter;
        normal = pose.getBasis() * local;
        best = &e;
        // Nothing beyond this hit can win: the broadphase's walk of its next tree stops there.
        m_lambda_max = fraction * length_;
    }

    btVector3 from_, delta_;
    btScalar length_ = 0;
    std::uint32_t mask_;
    bool hitTriggers_;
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
    BoxRayCallback callback(from, to, layerMask, triggers == QueryTriggers::Collide);
    broadphase_->rayTest(from, to, callback);
    if (!callback.best) return false;

    hit.distance = callback.fraction * length;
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
