#pragma once
// Private to the physics module: the Bullet world and the records that tie colliders and bodies
// to it. Only .cpp files of src/engine/physics include this header, so no other module sees a
// Bullet type.
//
// Layout in Bullet:
// - a solid collider of a body is a child box of that body's compound shape, placed relative to
//   the body's object (whose origin is the centre of mass);
// - every other collider (static solids, and all triggers, attached or not) is a collision object
//   of its own, posed from its scene object;
// - triggers never take part in the dynamics step (the pair filter drops them); their overlaps
//   are found after the step by contact queries;
// - the broadphase filter group of an object is the set of its colliders' layers and its mask the
//   layers those collide with, so the collision matrix filters pairs.

#include "engine/core/Object.h"

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ww {
class Collider;
class Rigidbody;
class SceneObject;
struct RaycastHit;
enum class QueryTriggers;
}  // namespace ww

namespace ww::physics_detail {

class BulletWorld;
struct BodyEntry;

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(const glm::quat& rotation, const glm::vec3& position) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The pose version of the object a world pose was computed from: while it matches, the pose is
// still good, whatever else in the scene moved.
class TransformStamp {
public:
    [[nodiscard]] bool Matches(const SceneObject& object) const;
    void Take(const SceneObject& object);
    void Clear() { object_ = nullptr; }

private:
    const SceneObject* object_ = nullptr;  // compared, never followed
    std::uint64_t pose_ = 0;
};

// What the user pointer of a Bullet collision object points to (kept in its user index).
enum ObjectKind : int { kNone = 0, kColliderObject = 1, kBodyObject = 2 };

struct ColliderEntry {
    Collider* collider = nullptr;  // registered while live; removed before it can die
    BulletWorld* world = nullptr;
    BodyEntry* body = nullptr;  // the body it belongs to; nullptr: static
    std::uint64_t serial = 0;   // registration order
    int layer = 0;
    bool trigger = false;
    // Shape and pose as last given to Bullet. Standalone: world pose of the box centre; part of a
    // body: pose in the body's frame.
    glm::vec3 halfExtents{-1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localCenter{0.0f};  // the collider's fields they were made from
    glm::vec3 localSize{0.0f};
    TransformStamp stamp;                       // and its object's transforms
    TransformStamp linked;                      // its object's transforms when `body` was decided
    std::unique_ptr<btBoxShape> shape;          // user pointer: this entry
    std::unique_ptr<btCollisionObject> object;  // standalone only; user pointer: this entry
    bool placed = false;                        // in the world or in its body's compound
};

// A subtree of the broadphase a ray walk has still to visit, and where the ray enters its bounds.
struct Pending {
    const btDbvtNode* node;
    btScalar enter;
};

// Kinematic bodies give Bullet their target pose here; Bullet derives their velocity from it.
class TargetMotionState final : public btMotionState {
public:
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
    btTransform pose = btTransform::getIdentity();
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;  // registered while live
    BulletWorld* world = nullptr;
    TargetMotionState motion;
    btCompoundShape compound{false, 0};  // a few children: no tree needed
    std::unique_ptr<btRigidBody> body;   // user pointer: this entry
    std::vector<ColliderEntry*> solids;  // the compound's children, in order
    bool compoundDirty = true;
    std::uint32_t layers = 0;  // of its solid colliders, as given to the broadphase
    // Properties as applied.
    float mass = -1.0f;
    bool useGravity = true;
    bool kinematic = false;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    // World pose of the object, as last synced or written back, and what it was computed from.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    TransformStamp stamp;
    bool inWorld = false;
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    ColliderEntry* AddCollider(Collider& collider);
    void RemoveCollider(ColliderEntry* entry);
    BodyEntry* AddBody(Rigidbody& body);
    void RemoveBody(BodyEntry* entry);

    // Which colliders a sync asks again which body they belong to: none (nothing was re-parented
    // since the last sync), those whose chain of parents may have changed since they were last
    // asked (a re-parenting changes the pose version of everything below it), or all (bodies
    // came or went).
    enum class Relink { kNone, kMoved, kAll };
    // Brings Bullet in line with the scene: properties, layers, shapes and poses. Without
    // `boxesChanged` (no collider's box or trigger flag was set since the last sync) a collider
    // whose object neither moved nor changed layer is passed over at the cost of one compare.
    void Sync(Relink relink, bool boxesChanged);
    // A body's fields (mass, kinematic switch, ...) only.
    void ApplyBodyProperties(BodyEntry& entry);

    // Advances by one step of exactly `seconds`, then writes dynamic poses back to the scene.
    void Step(float seconds);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                 QueryTriggers triggers, RaycastHit& hit);
    // The colliders that a trigger overlaps now (allowed by the matrix, not of its own body), in a
    // stable order.
    void Overlaps(const ColliderEntry& trigger, std::vector<ColliderEntry*>& out);

    [[nodiscard]] const std::vector<std::unique_ptr<ColliderEntry>>& Colliders() const { return colliders_; }
    [[nodiscard]] const std::vector<std::unique_ptr<BodyEntry>>& Bodies() const { return bodies_; }

    void SetGravity(const glm::vec3& gravity);
    [[nodiscard]] glm::vec3 Gravity() const { return gravity_; }
    void SetLayerCollision(int a, int b, bool collide);
    [[nodiscard]] bool LayersCollide(int a, int b) const { return (matrix_[a] >> b) & 1u; }
    // The layers that collide with any layer of `layers`.
    [[nodiscard]] std::uint32_t CollidesWith(std::uint32_t layers) const;

private:
    void Place(ColliderEntry& entry);  // into the world, or into its body's compound
    void Unplace(ColliderEntry& entry);
    void Detach(ColliderEntry& entry);  // unplaced and static; the next sync places it again
    void AddStandalone(ColliderEntry& entry);
    void RemoveStandalone(ColliderEntry& entry);
    void SyncCollider(ColliderEntry& entry);
    void SyncBodyPose(BodyEntry& entry);
    void RebuildCompound(BodyEntry& entry);
    void UpdateMassProperties(BodyEntry& entry);
    void AddBodyToWorld(BodyEntry& entry);
    void RemoveBodyFromWorld(BodyEntry& entry);
    void Refilter();
    BodyEntry* FindBodyFor(const Collider& collider) const;
    void IndexBodies();

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> matrix_;
    bool matrixDirty_ = false;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // Registration order, which is also Bullet's order: the simulation is deterministic.
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    // Bodies by their object, for finding a collider's body; the first registered wins a tie.
    std::vector<std::pair<const SceneObject*, BodyEntry*>> bodyIndex_;
    std::vector<std::unique_ptr<btBoxShape>> retired_;
    std::vector<Pending> rayStack_;  // kept between rays: a walk allocates nothing
    std::uint64_t nextSerial_ = 1;   // replaced shapes, freed once no compound holds them
};

}  // namespace ww::physics_detail
