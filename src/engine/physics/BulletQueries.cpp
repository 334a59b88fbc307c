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

// Every collider is a box, so a ray needs no general narrowphase: each box whose bounds the ray
// crosses is met exactly (slab test) in its own frame. A ray that starts inside a box does not
// hit that box. Distances are along the unit direction, from the ray's origin.
//
// The broadphase's trees are walked nearest first, and a subtree that begins beyond the best hit
// so far is skipped, so a ray costs what it passes on its way to the first thing it meets, not
// what lies behind that. Bullet's own ray walk visits every box along the whole ray.
class BoxRay {
public:
    BoxRay(const btVector3& from, const btVector3& dir, btScalar maxDistance, std::uint32_t mask, bool hitTriggers)
        : from_(from), dir_(dir), best_(maxDistance), mask_(mask), hitTriggers_(hitTriggers) {
        for (int i = 0; i < 3; ++i) {
            inverse_[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            negative_[i] = inverse_[i] < 0;  // it comes in through a box's upper face on this axis
        }
    }

    void Walk(const btDbvt& tree0, const btDbvt& tree1, std::vector<Pending>& stack) {
        std::size_t top = 0;
        PushPair(tree0.m_root, tree1.m_root, stack, top);
        while (top > 0) {
            --top;
            const btDbvtNode* node = stack[top].node;
            if (stack[top].enter > best_) continue;  // something nearer was found after it was queued
            if (node->isleaf()) {
                Process(*static_cast<const btBroadphaseProxy*>(node->data));
            } else {
                PushPair(node->childs[0], node->childs[1], stack, top);
            }
        }
    }

    const ColliderEntry* best = nullptr;
    [[nodiscard]] btScalar Distance() const { return best_; }
    btVector3 normal{0, 0, 0};

private:
    // Queues the nodes whose bounds the ray enters before the best hit so far, the nearer on top.
    void PushPair(const btDbvtNode* a, const btDbvtNode* b, std::vector<Pending>& stack, std::size_t& top) const {
        btScalar ta = 0, tb = 0;
        const bool hitA = a && Enters(*a, ta);
        const bool hitB = b && Enters(*b, tb);
        if (top + 2 > stack.size()) stack.resize(2 * stack.size() + 32);
        if (hitA && hitB && ta < tb) {
            stack[top++] = {b, tb};
            stack[top++] = {a, ta};
        } else {
            if (hitA) stack[top++] = {a, ta};
            if (hitB) stack[top++] = {b, tb};
        }
    }

    bool Enters(const btDbvtNode& node, btScalar& at) const {
        const btVector3& lo = node.volume.Mins();
        const btVector3& hi = node.volume.Maxs();
        btScalar enter = 0, exit = best_;
        for (int i = 0; i < 3; ++i) {
            enter = std::max(enter, ((negative_[i] ? hi[i] : lo[i]) - from_[i]) * inverse_[i]);
            exit = std::min(exit, ((negative_[i] ? lo[i] : hi[i]) - from_[i]) * inverse_[i]);
        }
        at = enter;
        return enter <= exit;
    }

    void Process(const btBroadphaseProxy& proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (const ColliderEntry* e = EntryOf(object)) {
            if (Accepts(*e)) Test(*e, object->getWorldTransform());
        } else if (const BodyEntry* b = BodyOf(object); b && (b->layers & mask_) != 0) {
            // The compound holds the solids in order, each with its pose in the body's frame.
            const btTransform& bodyPose = object->getWorldTransform();
            for (std::size_t i = 0; i < b->solids.size(); ++i) {
                const ColliderEntry& child = *b->solids[i];
                if (Accepts(child)) Test(child, bodyPose * b->compound.getChildTransform(static_cast<int>(i)));
            }
        }
    }

    bool Accepts(const ColliderEntry& e) const { return ((mask_ >> e.layer) & 1u) && (hitTriggers_ || !e.trigger); }

    void Test(const ColliderEntry& e, const btTransform& pose) {
        const btVector3 origin = pose.invXform(from_);
        const btVector3 dir = pose.getBasis().transpose() * dir_;
        btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            const btScalar h = e.halfExtents[i];
            if (std::abs(dir[i]) < btScalar(1e-12)) {
                if (std::abs(origin[i]) > h) return;  // parallel to this slab and outside it
                continue;
            }
            btScalar t1 = (-h - origin[i]) / dir[i], t2 = (h - origin[i]) / dir[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > enter) {
                enter = t1;
                axis = i;
            }
            exit = std::min(exit, t2);
            if (enter > exit) return;
        }
        // Not from inside (enter < 0) and within range; of two boxes met at the same distance
        // the first registered wins, whatever order the walk found them in.
        if (axis < 0 || enter < 0 || enter > best_) return;
        if (enter == best_ && (!best || best->serial < e.serial)) return;
        btVector3 local(0, 0, 0);
        local[axis] = dir[axis] > 0 ? btScalar(-1) : btScalar(1);
        best_ = enter;
        normal = pose.getBasis() * local;
        best = &e;
    }

    btVector3 from_, dir_, inverse_;
    bool negative_[3];
    btScalar best_;  // the best hit's distance, or the range while there is none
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

    BoxRay ray(ToBt(origin), ToBt(dir), maxDistance, layerMask, triggers == QueryTriggers::Collide);
    ray.Walk(broadphase_->m_sets[0], broadphase_->m_sets[1], rayStack_);
    if (!ray.best) return false;

    hit.distance = ray.Distance();
    hit.point = origin + dir * hit.distance;
    const glm::vec3 n = ToGlm(ray.normal);
    hit.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : -dir;
    hit.collider = ray.best->collider;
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
