/*
 * Runs one engine's physics: it keeps the Bullet world in line with the scene, steps it, answers
 * ray queries and turns trigger overlaps into enter and exit callbacks. Registering a component or
 * changing a box only raises a dirty flag for the next step or query to act on. A fixed step
 * syncs, simulates, syncs again for the poses it wrote, then compares the overlaps with the stored
 * contacts. Callbacks may destroy or unregister things, so contacts hold handles, which are
 * checked again during delivery.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace ww {
namespace {

using ContactKey = std::pair<std::uint64_t, std::uint64_t>;

// The index fills the high half and the generation the low half: index 3, generation 1 gives
// 0x300000001.
std::uint64_t KeyOf(const Object& o) {
    return (static_cast<std::uint64_t>(o.Id().index) << 32) | o.Id().generation;
}
// Smaller key first, so the pair is the same whichever side found it: keys 7 and 4 give {4, 7} in
// both orders.
ContactKey KeyOf(const Collider& a, const Collider& b) {
    const std::uint64_t ka = KeyOf(a), kb = KeyOf(b);
    return ka < kb ? ContactKey{ka, kb} : ContactKey{kb, ka};
}

using Relink = physics_detail::BulletWorld::Relink;

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Physics::kLayerCount;
}

}  // namespace

struct PhysicsSystem::Impl {
    // A trigger contact. `first` is the trigger that found it; its object hears of it first.
    struct Contact {
        Handle<Collider> first;
        Handle<Collider> second;
        bool announced = false;  // its enter was delivered (or is being delivered)
    };

    explicit Impl(const Engine& e) : engine(e) {}

    const Engine& engine;
    physics_detail::BulletWorld world;
    bool structureDirty = true;   // a collider or body came or went: re-decide who belongs to whom
    bool collidersDirty = false;  // a collider's box or trigger flag was set since the last sync
    // The engine's transform change count when the world was last brought in line with it.
    std::uint64_t syncedChanges = ~std::uint64_t{0};
    // Keyed by the unordered pair, so two triggers that overlap each other share one contact.
    // Rebuilt after each step; Unregister takes entries out in between.
    std::map<ContactKey, Contact> contacts;

    void Sync() {
        world.Sync(structureDirty ? Relink::kAll : Relink::kMoved, collidersDirty);
        structureDirty = false;
        collidersDirty = false;
        syncedChanges = engine.TransformChanges();
    }
    // Before a query: with nothing set or moved since the last sync a query costs its broadphase
    // walk only, however many colliders the world holds.
    void SyncForQuery() {
        if (structureDirty || collidersDirty || syncedChanges != engine.TransformChanges()) Sync();
    }

    void UpdateContacts();
    std::vector<Contact> TakeContactsOf(const Collider& collider);
    void DeliverEnter(const ContactKey& key);
    void DeliverExit(const Contact& contact);
    // `enterOf`: the contact an enter is for; it stops as soon as a callback ends that contact.
    void DeliverTo(const Handle<Collider>& self, const Handle<Collider>& other, const ContactKey* enterOf);
};

// --- trigger contacts -----------------------------------------------------------------------

void PhysicsSystem::Impl::UpdateContacts() {
    std::vector<std::pair<ContactKey, Contact>> found;
    std::set<ContactKey> seen;
    std::vector<physics_detail::ColliderEntry*> overlaps;
    for (const auto& e : world.Colliders()) {
        if (!e->trigger || !e->object) continue;
        overlaps.clear();
        world.Overlaps(*e, overlaps);
        for (physics_detail::ColliderEntry* other : overlaps) {
            const ContactKey key = KeyOf(*e->collider, *other->collider);
            // Two overlapping triggers find each other, so their key turns up twice; only the
            // first insert succeeds, and that trigger becomes `first`.
            if (seen.insert(key).second) found.push_back({key, Contact{e->collider, other->collider}});
        }
    }

    std::vector<Contact> ended;
    for (const auto& [key, contact] : contacts) {
        // A contact whose enter never went out is owed no exit.
        if (!seen.count(key) && contact.announced) ended.push_back(contact);
    }
    std::map<ContactKey, Contact> next;
    std::vector<ContactKey> begun;
    for (auto& [key, contact] : found) {
        if (auto it = contacts.find(key); it != contacts.end()) {
            // Keeps the stored contact, not the one just found: it carries `announced`, without
            // which its later exit would be dropped.
            next.emplace(key, it->second);
        } else {
            next.emplace(key, contact);
            begun.push_back(key);
        }
    }
    // The map must be current before any callback runs, since one that disables a collider edits
    // it through TakeContactsOf. The lists walked below are local and stay intact.
    contacts.swap(next);

    // Callbacks may disable, destroy or move anything; every delivery re-checks its contact.
    for (const Contact& c : ended) DeliverExit(c);
    for (const ContactKey& key : begun) DeliverEnter(key);
}

// Removes the collider's contacts and returns those owed an exit. The collider may be on either
// side of a key, so the whole map is walked.
std::vector<PhysicsSystem::Impl::Contact> PhysicsSystem::Impl::TakeContactsOf(const Collider& collider) {
    const std::uint64_t key = KeyOf(collider);
    std::vector<Contact> out;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->first.first == key || it->first.second == key) {
            if (it->second.announced) out.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

void PhysicsSystem::Impl::DeliverEnter(const ContactKey& key) {
    auto it = contacts.find(key);
    if (it == contacts.end() || it->second.announced) return;  // ended by an earlier callback
    // Announced before the first call, so that a callback ending it delivers its exit.
    it->second.announced = true;
    // A copy, since the first delivery may erase the map entry. In that case the second one finds
    // the key gone and calls nothing.
    const Contact c = it->second;
    DeliverTo(c.first, c.second, &key);
    DeliverTo(c.second, c.first, &key);
}

void PhysicsSystem::Impl::DeliverExit(const Contact& contact) {
    // No key is passed: an ended contact has already left the map, and that must not stop its
    // exit.
    DeliverTo(contact.first, contact.second, nullptr);
    DeliverTo(contact.second, contact.first, nullptr);
}

void PhysicsSystem::Impl::DeliverTo(const Handle<Collider>& self, const Handle<Collider>& other,
                                    const ContactKey* enterOf) {
    Collider* me = self.Get();
    if (!me || !other) return;
    const SceneObject& object = me->sceneObject();
    if (object.IsPendingDestroy()) return;
    // A callback may add or destroy components, which would upset a walk over the live list.
    // Handles show which of them are gone; components added meanwhile are not called.
    std::vector<Handle<Component>> snapshot;
    snapshot.reserve(object.Components().size());
    for (const auto& c : object.Components()) snapshot.emplace_back(c.get());
    for (const auto& h : snapshot) {
        Component* c = h.Get();
        Collider* o = other.Get();
        if (!o || !self) return;
        if (enterOf && !contacts.count(*enterOf)) return;  // its exit has gone out already
        // Unlike BeginFrame, this does not ask whether the object is active, so exits can still
        // reach the components of an object being deactivated.
        if (!c || !c->Enabled() || c->IsPendingDestroy()) continue;
        if (enterOf) {
            c->OnTriggerEnter(*o);
        } else {
            c->OnTriggerExit(*o);
        }
    }
}

// --- life -----------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(&engine), impl_(std::make_unique<Impl>(engine)) {
    WW_ASSERT(Of(engine) == nullptr, "an engine has one PhysicsSystem; a second one would simulate nothing");
    engine.AddSystem(this);
    // Picks up components enabled before the system existed: their OnEnable found no system to
    // register with.
    for (Rigidbody* body : engine.FindObjectsOfType<Rigidbody>()) {
        if (body->IsActiveAndEnabled()) Register(*body);
    }
    for (Collider* collider : engine.FindObjectsOfType<Collider>()) {
        if (collider->IsActiveAndEnabled()) Register(*collider);
    }
}

PhysicsSystem::~PhysicsSystem() {
    engine_->RemoveSystem(this);
    // Components may outlive the system. With these pointers cleared, their OnDisable and
    // destructor no longer call into it. The entries can still be walked, as impl_ is freed only
    // after this body.
    for (const auto& e : impl_->world.Colliders()) {
        e->collider->system_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (const auto& b : impl_->world.Bodies()) {
        b->rigidbody->system_ = nullptr;
        b->rigidbody->entry_ = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::Of(const Engine& engine) {
    return engine.GetSystem<PhysicsSystem>();
}

void PhysicsSystem::Register(Collider& collider) {
    // A collider that is already registered keeps its entry, so a repeated call adds nothing.
    if (collider.system_) return;
    collider.system_ = this;
    collider.entry_ = impl_->world.AddCollider(collider);
    impl_->structureDirty = true;
}

void PhysicsSystem::Unregister(Collider& collider, bool deliverExits) {
    if (collider.system_ != this) return;
    // Contacts are taken out and the collider is fully detached before any callback runs. A
    // callback may therefore enable it again, and a nested Unregister returns at the check above.
    std::vector<Impl::Contact> ended = impl_->TakeContactsOf(collider);
    impl_->world.RemoveCollider(collider.entry_);
    collider.entry_ = nullptr;
    collider.system_ = nullptr;
    impl_->structureDirty = true;
    if (!deliverExits) return;
    for (const Impl::Contact& c : ended) impl_->DeliverExit(c);
}

void PhysicsSystem::ColliderChanged() {
    impl_->collidersDirty = true;
}

void PhysicsSystem::Register(Rigidbody& body) {
    if (body.system_) return;
    body.system_ = this;
    body.entry_ = impl_->world.AddBody(body);
    impl_->structureDirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& body) {
    if (body.system_ != this) return;
    // The body's colliders stay registered and keep their contacts; the flag set below makes the
    // next sync decide again which body they belong to.
    impl_->world.RemoveBody(body.entry_);
    body.entry_ = nullptr;
    body.system_ = nullptr;
    impl_->structureDirty = true;
}

// --- settings -------------------------------------------------------------------------------

glm::vec3 PhysicsSystem::Gravity() const {
    return impl_->world.Gravity();
}
void PhysicsSystem::SetGravity(const glm::vec3& gravity) {
    impl_->world.SetGravity(gravity);
}

void PhysicsSystem::SetLayerCollision(int layerA, int layerB, bool collide) {
    WW_ASSERT(ValidLayer(layerA) && ValidLayer(layerB), "layers run from 0 to 31");
    // The world uses a layer as an index into 32 masks and as a shift count, so -1 or 32 must not
    // get through.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    impl_->world.SetLayerCollision(layerA, layerB, collide);
}

bool PhysicsSystem::GetLayerCollision(int layerA, int layerB) const {
    WW_ASSERT(ValidLayer(layerA) && ValidLayer(layerB), "layers run from 0 to 31");
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return impl_->world.LayersCollide(layerA, layerB);
}

int PhysicsSystem::TriggerContactCount() const {
    return static_cast<int>(impl_->contacts.size());
}

// --- queries --------------------------------------------------------------------------------

void PhysicsSystem::SyncTransforms() {
    impl_->Sync();
}

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                            QueryTriggers triggers) {
    impl_->SyncForQuery();
    return impl_->world.Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, hit);
}

int PhysicsSystem::Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, float maxDistance,
                            std::uint32_t layerMask, QueryTriggers triggers) {
    WW_ASSERT(hits.size() >= rays.size(), "Raycasts needs a hit for every ray");
    // One sync serves the whole batch, as nothing moves between its rays.
    impl_->SyncForQuery();
    int count = 0;
    // The shorter span sets the limit: if the assert lets 5 rays with 3 hits pass, 3 rays are
    // cast.
    const std::size_t n = std::min(rays.size(), hits.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (impl_->world.Raycast(rays[i].origin, rays[i].direction, maxDistance, layerMask, triggers, hits[i])) ++count;
    }
    return count;
}

Camera* PhysicsSystem::MainCamera() const {
    return Camera::Main(*engine_);
}

bool PhysicsSystem::RaycastFromScreen(glm::vec2 screenPixels, RaycastHit& hit, float maxDistance,
                                      std::uint32_t layerMask, QueryTriggers triggers) {
    // Cleared first, so that without a camera the caller is not left with an old hit.
    hit = {};
    const Camera* camera = MainCamera();
    if (!camera) return false;
    return Raycast(camera->ScreenPointToRay(screenPixels), hit, maxDistance, layerMask, triggers);
}

// --- engine hooks ---------------------------------------------------------------------------

void PhysicsSystem::BeginFrame(Engine& engine) {
    if (&engine != engine_ || !engine.input().GetPointerDown()) return;
    RaycastHit hit;
    if (!RaycastFromScreen(engine.input().PointerPosition(), hit)) return;
    const SceneObject& object = hit.collider->sceneObject();
    if (object.IsPendingDestroy()) return;
    std::vector<Handle<Component>> snapshot;
    for (const auto& c : object.Components()) snapshot.emplace_back(c.get());
    for (const auto& h : snapshot) {
        Component* c = h.Get();
        if (c && c->IsActiveAndEnabled() && !c->IsPendingDestroy()) c->OnPress();
    }
}

void PhysicsSystem::FixedStep(Engine& engine, float stepSeconds) {
    if (&engine != engine_) return;
    // Does the work of Impl::Sync but leaves syncedChanges alone: Step still moves objects, and a
    // count taken here would make the next query sync again for nothing.
    impl_->world.Sync(impl_->structureDirty ? Relink::kAll : Relink::kMoved, impl_->collidersDirty);
    impl_->structureDirty = false;
    impl_->collidersDirty = false;
    impl_->world.Step(stepSeconds);
    // Triggers riding on bodies follow the poses just written; the step set no box.
    impl_->world.Sync(Relink::kNone, false);
    // Taken before the callbacks, so that whatever they move makes the count differ and the next
    // query syncs.
    impl_->syncedChanges = engine.TransformChanges();
    impl_->UpdateContacts();
}

void PhysicsSystem::ObjectDestroyed(Engine& engine, SceneObject& object) {
    if (&engine != engine_) return;
    // The object is still whole here: end its contacts now, while both sides can hear of it.
    std::vector<Handle<Collider>> colliders;
    // Collected before any is unregistered, because exit callbacks may change the component list.
    for (const auto& c : object.Components()) {
        if (auto* collider = dynamic_cast<Collider*>(c.get())) colliders.emplace_back(collider);
    }
    for (const auto& h : colliders) {
        // Afterwards the collider has no system, so its own OnDisable and destructor do not send
        // these exits twice.
        if (Collider* c = h.Get()) Unregister(*c, true);
    }
}

}  // namespace ww
