/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet dynamics world and writes simulated
 * poses back. A solid collider under a body becomes a child of that body's compound shape; a
 * trigger, or a collider without a body, gets a static collision object of its own. Sync compares
 * the scene with cached values, marks the compounds it affects as dirty, rebuilds those once and
 * only then frees replaced boxes. Step advances the world, copies dynamic poses to the scene and
 * refreshes the same caches, so the next Sync does not take them for outside moves.
 */
#include "engine/physics/BulletWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ww::physics_detail {
namespace {

constexpr float kMinHalfExtent = 1e-4f;  // scene units; flatter boxes are made this thick
// Bullet reads a mass of zero as immovable, so a dynamic body gets at least this.
constexpr float kMinMass = 1e-6f;
constexpr float kBoxMargin = 0.04f;  // Bullet's default, kept inside the box

// The comparison is written so that NaN fails it and also becomes the minimum.
float Sanitised(float halfExtent) {
    return halfExtent >= kMinHalfExtent ? halfExtent : kMinHalfExtent;
}

// Bullet keeps a box's collision margin inside the box; thin boxes get a thinner margin so that
// their shape stays the box asked for.
std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& half, ColliderEntry* owner) {
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the full 0.04
    // applies.
    shape->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    shape->setUserPointer(owner);
    return shape;
}

// Damping per second as Bullet's per-step factor: v scales by (1 - d)^dt = exp(-drag dt).
float Damping(float perSecond) {
    // A drag of 1 gives about 0.632, which leaves about 0.368 of the speed after one second
    // whatever the step length.
    return perSecond > 0.0f ? 1.0f - std::exp(-perSecond) : 0.0f;
}

// Pairs for the dynamics step: no triggers, at least one dynamic body, and the matrix allows it.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Triggers carry CF_NO_CONTACT_RESPONSE, so they drop out here and are found by Overlaps
        // instead.
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
};

// The broadphase filters whole bodies by the union of their colliders' layers; this filters the
// colliders of a body one by one.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    // The hook is shared by the whole process, so shapes without an entry, or from two different
    // worlds, are left to collide.
    if (!ea || !eb || ea->world != eb->world) return true;
    return ea->world->LayersCollide(ea->layer, eb->layer);
}

// The pose of a collider's box in its body's frame (the body object's position and rotation,
// without its scale), from local transforms only so that it does not jitter as the body moves.
void PoseInBody(const SceneObject& object, const SceneObject& bodyObject, const glm::vec3& center, glm::vec3& position,
                glm::quat& rotation) {
    // Walks from the collider's object up to the body object, putting each parent's transform in
    // front of what has been gathered. For a collider on the body object itself the loop does
    // nothing, which leaves the scaled centre and no rotation.
    glm::mat4 m(1.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const SceneObject* o = &object; o && o != &bodyObject; o = o->Parent()) {
        m = o->LocalMatrix() * m;
        q = o->LocalRotation() * q;
    }
    // The body's frame has no scale, so its scale goes into the positions: under a body scaled by
    // 2, a child at x = 3 sits at x = 6.
    m = glm::scale(glm::mat4(1.0f), bodyObject.LossyScale()) * m;
    position = glm::vec3(m * glm::vec4(center, 1.0f));
    rotation = glm::normalize(q);
}

}  // namespace

// Compares a version number instead of the pose itself; a stamp taken from another object does not
// match.
bool TransformStamp::Matches(const SceneObject& object) const {
    return object_ == &object && pose_ == object.PoseVersion();
}

void TransformStamp::Take(const SceneObject& object) {
    object_ = &object;
    pose_ = object.PoseVersion();
}

BulletWorld::BulletWorld() {
    matrix_.fill(Physics::kAllLayers);
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    pairFilter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders only change when their transform does; Sync updates those it moves.
    world_->setForceUpdateAllAabbs(false);
    // One hook serves several worlds, because ChildShapesCollide finds the world through the
    // entries. A hook that is already set is kept.
    if (!gCompoundChildShapePairCallback) gCompoundChildShapePairCallback = &ChildShapesCollide;
}

// The Bullet world holds plain pointers to these objects, so they leave it before their entries
// are freed.
BulletWorld::~BulletWorld() {
    for (auto& e : colliders_) {
        if (e->object) RemoveStandalone(*e);
    }
    for (auto& b : bodies_) {
        if (b->inWorld) RemoveBodyFromWorld(*b);
    }
    // The compounds point at boxes owned by the collider entries, so the bodies go first.
    bodies_.clear();
    colliders_.clear();
}

// --- registration -------------------------------------------------------------------------

ColliderEntry* BulletWorld::AddCollider(Collider& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->world = this;
    // Registration order: ray casts use it to break ties and Overlaps sorts by it.
    entry->serial = nextSerial_++;
    entry->layer = collider.sceneObject().Layer();
    entry->trigger = collider.IsTrigger();
    entry->body = FindBodyFor(collider);
    entry->linked.Take(collider.sceneObject());
    // Entries live on the heap, so this pointer stays valid as the vector grows. Bullet's user
    // pointers and the bodies' solids lists rely on that.
    ColliderEntry* raw = entry.get();
    colliders_.push_back(std::move(entry));
    SyncCollider(*raw);
    if (raw->body && raw->body->compoundDirty) RebuildCompound(*raw->body);
    retired_.clear();
    return raw;
}

void BulletWorld::RemoveCollider(ColliderEntry* entry) {
    // Read before Detach clears it, since the body's compound still has to be rebuilt without this
    // box.
    BodyEntry* body = entry->body;
    Detach(*entry);
    if (body && body->compoundDirty) RebuildCompound(*body);  // before the entry's box is freed
    retired_.clear();
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(), [&](auto& e) { return e.get() == entry; }));
}

BodyEntry* BulletWorld::AddBody(Rigidbody& rigidbody) {
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& b = *entry;
    b.rigidbody = &rigidbody;
    b.world = this;
    const SceneObject& o = rigidbody.sceneObject();
    b.position = o.Position();
    b.rotation = o.Rotation();
    b.motion.pose = Pose(b.rotation, b.position);
    // Mass and inertia are placeholders; ApplyBodyProperties sets the real values before the body
    // enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &b.motion, &b.compound, btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    b.body->setInterpolationWorldTransform(b.motion.pose);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.kinematic = false;
    ApplyBodyProperties(b);
    AddBodyToWorld(b);
    bodies_.push_back(std::move(entry));
    // Colliders already below this object are not linked here; that happens in a Sync whose relink
    // mode covers them.
    IndexBodies();
    return &b;
}

void BulletWorld::RemoveBody(BodyEntry* entry) {
    // Detached colliders are placed again at the next Sync: in another body if that Sync relinks
    // them to one, otherwise as standalone objects.
    for (auto& e : colliders_) {
        if (e->body == entry) Detach(*e);
    }
    if (entry->inWorld) RemoveBodyFromWorld(*entry);
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](auto& b) { return b.get() == entry; }));
    IndexBodies();
}

void BulletWorld::IndexBodies() {
    bodyIndex_.clear();
    for (const auto& b : bodies_) bodyIndex_.emplace_back(&b->rigidbody->sceneObject(), b.get());
    // Sorted by object address for the binary search in FindBodyFor. std::less orders unrelated
    // pointers, which a plain < does not guarantee, and the stable sort lets the first registered
    // body win if two share an object.
    std::stable_sort(bodyIndex_.begin(), bodyIndex_.end(),
                     [](const auto& a, const auto& b) { return std::less<const SceneObject*>()(a.first, b.first); });
}

BodyEntry* BulletWorld::FindBodyFor(const Collider& collider) const {
    // The search starts at the collider's own object and climbs, so the nearest body wins.
    for (const SceneObject* o = &collider.sceneObject(); o; o = o->Parent()) {
        auto it =
            std::lower_bound(bodyIndex_.begin(), bodyIndex_.end(), o, [](const auto& entry, const SceneObject* key) {
                return std::less<const SceneObject*>()(entry.first, key);
            });
        if (it != bodyIndex_.end() && it->first == o) return it->second;
    }
    return nullptr;
}

// --- placement ----------------------------------------------------------------------------

void BulletWorld::Place(ColliderEntry& e) {
    if (!e.body || e.trigger) {
        AddStandalone(e);
    } else {
        e.body->solids.push_back(&e);
        // Only marked here; the caller rebuilds afterwards, so several colliders placed in one
        // Sync cost one rebuild.
        e.body->compoundDirty = true;
    }
    e.placed = true;
}

void BulletWorld::Unplace(ColliderEntry& e) {
    e.stamp.Clear();  // placed again, it is posed afresh
    if (!e.placed) return;
    if (e.object) {
        RemoveStandalone(e);
    } else if (e.body) {
        auto& solids = e.body->solids;
        solids.erase(std::remove(solids.begin(), solids.end(), &e), solids.end());
        e.body->compoundDirty = true;
    }
    e.placed = false;
}

void BulletWorld::Detach(ColliderEntry& e) {
    // Must come before the body is cleared, because Unplace uses it to find the solids list.
    Unplace(e);
    e.body = nullptr;
}

void BulletWorld::AddStandalone(ColliderEntry& e) {
    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setUserPointer(&e);
    o.setUserIndex(kColliderObject);
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setWorldTransform(Pose(e.rotation, e.position));
    // The layer becomes one group bit and the mask is that layer's matrix row: layer 3 gives group
    // 8.
    const std::uint32_t group = 1u << e.layer;
    world_->addCollisionObject(&o, static_cast<int>(group), static_cast<int>(CollidesWith(group)));
    // Asleep: the step leaves it alone; Sync moves it when its transform moves.
    o.forceActivationState(ISLAND_SLEEPING);
}

void BulletWorld::RemoveStandalone(ColliderEntry& e) {
    // Out of the world before it is freed. The box stays with the entry, ready for the next
    // placement.
    world_->removeCollisionObject(e.object.get());
    e.object.reset();
}

// --- sync ---------------------------------------------------------------------------------

void BulletWorld::Sync(Relink relink, bool boxesChanged) {
    for (auto& b : bodies_) {
        ApplyBodyProperties(*b);
        SyncBodyPose(*b);
    }
    for (auto& e : colliders_) {
        const SceneObject& o = e->collider->sceneObject();
        // kMoved looks up the body again only where the object's pose version has changed since
        // the last link; kAll does so for every collider.
        if (relink == Relink::kAll || (relink == Relink::kMoved && !e->linked.Matches(o))) {
            if (BodyEntry* body = FindBodyFor(*e->collider); body != e->body) {
                // Detach while the entry still names its old body, so that the box leaves that
                // body's solids.
                Detach(*e);
                e->body = body;
            }
            e->linked.Take(o);
        }
        // Most of the scene stands still between two syncs; SyncCollider would find the same.
        if (!boxesChanged && e->placed && o.Layer() == e->layer && e->stamp.Matches(o)) continue;
        // The shortcut above looks at neither centre, size nor trigger flag, so a change to these
        // alone is picked up only when boxesChanged is set.
        SyncCollider(*e);
    }
    // After the collider loop, so each compound sees its final set of solids.
    for (auto& b : bodies_) {
        if (b->compoundDirty) RebuildCompound(*b);
    }
    // Until the rebuild above, a compound could still point at one of these boxes.
    retired_.clear();
    // Last, so that the new filters use the layers just synced.
    if (matrixDirty_) Refilter();
}

void BulletWorld::SyncCollider(ColliderEntry& e) {
    const Collider& c = *e.collider;
    const SceneObject& o = c.sceneObject();
    // Layer and trigger flag decide the filter bits and whether the collider stands alone, so a
    // change takes it out and the Place at the end puts it back.
    if (o.Layer() != e.layer || c.IsTrigger() != e.trigger) {
        Unplace(e);
        e.layer = o.Layer();
        e.trigger = c.IsTrigger();
    }

    glm::vec3 center, size;
    c.LocalBox(center, size);
    if (e.placed && center == e.localCenter && size == e.localSize && e.stamp.Matches(o)) return;
    e.localCenter = center;
    e.localSize = size;
    e.stamp.Take(o);
    const glm::vec3 lossy = o.LossyScale();
    // A size of 2 under a scale of -3 gives a half extent of 3; mirroring does not matter to a
    // box.
    const glm::vec3 scaled = glm::abs(size * lossy) * 0.5f;
    const glm::vec3 half(Sanitised(scaled.x), Sanitised(scaled.y), Sanitised(scaled.z));

    // Must agree with the test in Place, since it decides whether the pose is in world space or in
    // the body's frame.
    const bool standalone = !e.body || e.trigger;
    glm::vec3 position;
    glm::quat rotation;
    if (standalone) {
        rotation = o.Rotation();
        position = o.Position() + rotation * (center * lossy);
    } else {
        PoseInBody(o, e.body->rigidbody->sceneObject(), center, position, rotation);
    }

    if (!e.shape || half != e.halfExtents) {
        auto shape = MakeBox(half, &e);
        if (e.placed && e.object) {
            // Pairs cache contact data made for the old box, so it is dropped before the shape is
            // swapped.
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(e.object->getBroadphaseHandle(),
                                                                        dispatcher_.get());
            e.object->setCollisionShape(shape.get());
        } else if (e.placed) {
            e.body->compoundDirty = true;
        }
        if (e.shape) retired_.push_back(std::move(e.shape));  // a compound may still hold it
        e.shape = std::move(shape);
        e.halfExtents = half;
        // Automatic bounds updates are off for static objects, so a resized box has to refresh its
        // own.
        if (e.placed && e.object) world_->updateSingleAabb(e.object.get());
    }
    // When only the body moves, its solids' poses in its frame come out the same, so the compound
    // is not rebuilt.
    if (position != e.position || rotation != e.rotation) {
        e.position = position;
        e.rotation = rotation;
        if (e.placed && e.object) {
            e.object->setWorldTransform(Pose(rotation, position));
            world_->updateSingleAabb(e.object.get());
        } else if (e.placed) {
            e.body->compoundDirty = true;
        }
    }
    // Only now are the box and pose final, and Place reads both.
    if (!e.placed) Place(e);
}

void BulletWorld::ApplyBodyProperties(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // A negative mass marks a body not yet set up. It is read before the mass is stored below, and
    // forces the gravity settings to be applied once.
    const bool first = b.mass < 0.0f;

    if (rb.isKinematic != b.kinematic) {
        const bool wasInWorld = b.inWorld;
        // PairFilter rejects pairs by whether each side is kinematic, and Bullet keeps the pairs
        // it has accepted. Leaving and re-entering the world makes them anew.
        if (wasInWorld) RemoveBodyFromWorld(b);
        b.kinematic = rb.isKinematic;
        // Velocity and forces do not survive a switch in either direction, and the interpolation
        // pose is reset so that no motion is derived from an old one.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        b.motion.pose = body.getWorldTransform();
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        UpdateMassProperties(b);
        if (wasInWorld) AddBodyToWorld(b);
    }
    const float mass = rb.mass >= kMinMass ? rb.mass : kMinMass;
    if (mass != b.mass) {
        b.mass = mass;
        UpdateMassProperties(b);
    }
    if (first || rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        // Without this flag Bullet would put the world's gravity on the body again each time it is
        // added.
        body.setFlags(b.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                   : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(Damping(b.drag), Damping(b.angularDrag));
    }
}

void BulletWorld::UpdateMassProperties(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // No inverse mass, so contacts cannot move it, but not static: Bullet still derives its
        // velocity from its target pose every step.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps marks a massless body as static, so that flag has to be cleared after the
        // call.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        const float mass = b.mass > 0.0f ? b.mass : 1.0f;
        btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a unit cube, for a body without solids
        // The compound is not recentred, so the object's origin stays the centre of mass wherever
        // the solids lie.
        if (b.compound.getNumChildShapes() > 0) b.compound.calculateLocalInertia(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
    }
    // The world-space inertia is derived from the values just set and must be recomputed with
    // them.
    body.updateInertiaTensor();
}

void BulletWorld::SyncBodyPose(BodyEntry& b) {
    const SceneObject& o = b.rigidbody->sceneObject();
    if (b.stamp.Matches(o)) return;
    b.stamp.Take(o);
    const glm::vec3 position = o.Position();
    const glm::quat rotation = o.Rotation();
    // The version may change without this body moving; equal values then leave Bullet's state
    // alone.
    if (position == b.position && rotation == b.rotation) return;
    b.position = position;
    b.rotation = rotation;
    const btTransform pose = Pose(rotation, position);
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // The interpolation pose keeps the previous step's, so the step sees the motion.
        b.motion.pose = pose;
        body.setWorldTransform(pose);
    } else {
        // Moved by its transform: a teleport that keeps the velocity.
        body.setWorldTransform(pose);
        // With both poses equal, the jump is not read as motion.
        body.setInterpolationWorldTransform(pose);
    }
    if (b.inWorld) world_->updateSingleAabb(&body);
}

void BulletWorld::RebuildCompound(BodyEntry& b) {
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    std::uint32_t layers = 0;
    // Children must keep the order of solids: ray casts pair solids[i] with child transform i.
    for (ColliderEntry* e : b.solids) {
        b.compound.addChildShape(Pose(e->rotation, e->position), e->shape.get());
        layers |= 1u << e->layer;
    }
    b.compoundDirty = false;
    // Inertia depends on the children, so it follows every rebuild.
    UpdateMassProperties(b);
    if (!b.inWorld) {
        b.layers = layers;
    } else if (layers != b.layers) {
        // Bullet fixes group and mask when a body is added, so a new set of layers means adding it
        // again.
        RemoveBodyFromWorld(b);
        b.layers = layers;
        AddBodyToWorld(b);
    } else {
        // With the same layers the body can stay; only contact data that refers to the removed
        // children is dropped.
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), dispatcher_.get());
        world_->updateSingleAabb(b.body.get());
    }
}

void BulletWorld::AddBodyToWorld(BodyEntry& b) {
    // A body without solids has no layer bits, so PairFilter rejects its pairs.
    world_->addRigidBody(b.body.get(), static_cast<int>(b.layers), static_cast<int>(CollidesWith(b.layers)));
    b.body->forceActivationState(DISABLE_DEACTIVATION);  // bodies never sleep
    b.inWorld = true;
}

void BulletWorld::RemoveBodyFromWorld(BodyEntry& b) {
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void BulletWorld::Refilter() {
    matrixDirty_ = false;
    // Bullet keeps the masks it was given on adding, so a changed matrix takes effect only by
    // adding each object again.
    for (auto& e : colliders_) {
        if (e->object) {
            RemoveStandalone(*e);
            AddStandalone(*e);
        }
    }
    for (auto& b : bodies_) {
        if (b->inWorld) {
            RemoveBodyFromWorld(*b);
            AddBodyToWorld(*b);
        }
    }
}

// --- stepping and queries -----------------------------------------------------------------

void BulletWorld::Step(float seconds) {
    // No substeps: exactly one step of the given length.
    world_->stepSimulation(seconds, 0, seconds);
    for (auto& b : bodies_) {
        // Kinematic bodies are driven by the scene, so nothing is read back for them.
        if (b->kinematic || !b->inWorld) continue;
        const btTransform& t = b->body->getWorldTransform();
        SceneObject& o = b->rigidbody->sceneObject();
        o.SetPosition(ToGlm(t.getOrigin()));
        o.SetRotation(ToGlm(t.getRotation()));
        // Read back what the scene holds, so that the next sync sees no teleport.
        b->position = o.Position();
        b->rotation = o.Rotation();
        b->stamp.Take(o);
    }
    // The step computed its boxes before integrating; queries after it need the new ones.
    world_->updateAabbs();
}

// --- settings -----------------------------------------------------------------------------

void BulletWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    // ApplyBodyProperties sets gravity only when useGravity changes, so a new value has to be
    // handed to the bodies here.
    for (auto& b : bodies_) {
        if (b->useGravity) b->body->setGravity(ToBt(gravity));
    }
}

void BulletWorld::SetLayerCollision(int a, int b, bool collide) {
    // Both layers must be from 0 to 31: they index the matrix and shift a 32-bit word. The two
    // rows are written together to keep the matrix symmetric, because PairFilter wants both sides
    // to agree.
    const std::uint32_t before = matrix_[a];
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    // By symmetry, row a changes whenever row b does. The refiltering waits for the next Sync, so
    // many edits cost one pass.
    if (matrix_[a] != before) matrixDirty_ = true;
}

std::uint32_t BulletWorld::CollidesWith(std::uint32_t layers) const {
    // Joins the rows of all given layers: for bits 0 and 2 the result is matrix_[0] | matrix_[2].
    // This is broad for a body with mixed layers, and ChildShapesCollide narrows it per box.
    std::uint32_t out = 0;
    for (int l = 0; l < 32; ++l) {
        if ((layers >> l) & 1u) out |= matrix_[l];
    }
    return out;
}

}  // namespace ww::physics_detail
