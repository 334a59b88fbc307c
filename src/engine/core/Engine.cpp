#include "engine/core/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace ww {
namespace {
// Live engines in creation order; the current one is the newest that still lives.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

// The engines this thread is inside, innermost last.
std::vector<Engine*>& EnteredEngines() {
    thread_local std::vector<Engine*> entered;
    return entered;
}

nlohmann::json Vec3Json(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

int CallbackListIndex(std::uint8_t which) {
    switch (which) {
        case kCallsFixedUpdate:
            return 0;
        case kCallsUpdate:
            return 1;
        default:
            return 2;
    }
}
}  // namespace

std::uint32_t engine_detail::NextTypeListSlot() {
    // Slots are handed out on first use of a type, which may be on any thread.
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine::Engine(const EngineConfig& config) : config_(config), random_(config.seed), screen_(config.screen) {
    LiveEngines().push_back(this);
}

Engine::~Engine() {
    const CurrentScope current(*this);  // what goes now reaches this engine, not the newest
    tearingDown_ = true;
    DestroyAllObjects();
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    for (auto& s : suspended_) s.routine.handle.destroy();
    suspended_.clear();
    while (!ownedSystems_.empty()) {  // newest first
        RemoveSystem(ownedSystems_.back().get());
        ownedSystems_.pop_back();
    }
    states_.clear();  // while still current: a module state may reach the engine as it goes
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Engine* Engine::Current() {
    if (const auto& entered = EnteredEngines(); !entered.empty()) return entered.back();
    const auto& live = LiveEngines();
    return live.empty() ? nullptr : live.back();
}

Engine::CurrentScope::CurrentScope(Engine& engine) {
    EnteredEngines().push_back(&engine);
}

Engine::CurrentScope::~CurrentScope() {
    EnteredEngines().pop_back();
}

Engine::ManagerSlot& Engine::ManagerSlotAt(std::uint32_t slot) const {
    if (slot >= managers_.size()) managers_.resize(slot + 1);
    return managers_[slot];
}

template <class Fn>
void Engine::ForEachSystem(Fn&& fn) {
    // A hook may add or remove systems; a removed one is not called again, even in this pass.
    const std::vector<EngineSystem*> snapshot = systems_;
    // Systems added by a hook are not in the snapshot and are first called in the next pass.
    for (EngineSystem* s : snapshot) {
        if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) fn(*s);
    }
}

// --- objects ------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    // The raw pointer is taken before ownership moves into the parent's children or the roots. The
    // scene order version stays as it is, because the order numbers components and a new object
    // has none yet.
    SceneObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return raw;
}

SceneObject* Engine::Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                                 SceneObject* parent) {
    // The inner scope closes the batch before this handle is read, so a copy destroyed by its own
    // callbacks is noticed and not returned as a dangling pointer.
    Handle<SceneObject> copy;
    {
        Batch batch(*this);
        SceneObject* root = CreateObject(tpl.name, parent);
        copy = root;
        // While this is set, Findable treats the whole copy as inactive. RefreshActivation runs
        // after the flag is cleared, when all components, children and the final pose are in
        // place.
        root->building_ = true;
        root->SetLocalScale(tpl.scale);
        if (tpl.build) tpl.build(*root);
        root->SetPosition(position);
        root->SetRotation(rotation);
        root->building_ = false;
        root->RefreshActivation();
    }
    return copy.Get();  // nullptr when the copy removed itself on creation
}

void Engine::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->pendingDestroy_) return;
    if (delaySeconds > 0.0f) {
        // The object is not marked yet and stays fully active. The due time is in scaled game
        // time: asked at 10 s with a delay of 2, it goes in the frame that reaches 12, and a
        // timeScale of 0 holds it back.
        delayedDestroy_.push_back({Handle<SceneObject>(object), time_.time + delaySeconds});
        return;
    }
    object->pendingDestroy_ = true;
    destroyQueue_.emplace_back(object);
    // Outside a frame or batch the object is gone when this call returns, so the caller's pointer
    // is dead. Inside one it lives on, marked, until the queue is flushed.
    if (!inFrame_ && batchDepth_ == 0) FlushDestroyed();
}

void Engine::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    componentDestroyQueue_.emplace_back(component);
    if (!inFrame_ && batchDepth_ == 0) FlushDestroyed();
}

void Engine::DestroyAllObjects() {
    ++batchDepth_;  // everything goes anyway: what callbacks destroy meanwhile needs no flush
    while (!roots_.empty()) DestroyNow(*roots_.back());
    --batchDepth_;
    // A scene load or destruction requested by the callbacks above is dropped here, since there is
    // nothing left for it to act on.
    pendingScene_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroy_.clear();
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

// --- per-type lists -------------------------------------------------------------------------

bool Engine::Findable(const Component& c, bool includeInactive) {
    if (c.pendingDestroy_ || (!includeInactive && !c.enabled_)) return false;
    // One inactive, unfinished or dying ancestor is enough to rule a component out. With
    // includeInactive, only pending destruction still counts.
    for (const SceneObject* o = c.owner_; o; o = o->parent_) {
        if (o->pendingDestroy_) return false;
        if (!includeInactive && (!o->activeSelf_ || o->building_)) return false;
    }
    return true;
}

void Engine::MakeList(std::uint32_t slot, bool (*matches)(const Component&)) const {
    if (slot >= typeLists_.size()) typeLists_.resize(slot + 1);
    if (typeLists_[slot]) return;
    // First use of this type: take in what the scene holds already (the only walk it costs).
    auto list = std::make_unique<TypeList>();
    list->matches = matches;
    std::vector<SceneObject*> stack;
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) {
            if (matches(*c)) {
                // Membership is recorded on both sides: the list knows the component and the
                // component knows the slot, so Unregister need not search the lists of unrelated
                // types.
                list->members.push_back(c.get());
                c->typeLists_.push_back(slot);
            }
        }
        for (auto& child : o->children_) stack.push_back(child.get());
    }
    typeLists_[slot] = std::move(list);
    listsOfType_.clear();  // each type's memberships now miss this list
}

const std::vector<Component*>& Engine::Sorted(std::uint32_t slot, bool (*matches)(const Component&)) const {
    MakeList(slot, matches);
    TypeList& list = *typeLists_[slot];
    // Sorting waits until somebody asks, so adding 100 components in a row costs one sort. The
    // returned reference is the live list: registering or unregistering a component while walking
    // it would invalidate the walk.
    if (list.sortedAt != sceneOrderVersion_) SortList(list);
    return list.members;
}

void Engine::SortList(TypeList& list) const {
    // The numbering is shared by all lists. The first list sorted after a change walks the scene,
    // and the others only sort.
    if (numberedAt_ != sceneOrderVersion_) NumberSceneOrder();
    std::sort(list.members.begin(), list.members.end(),
              [](const Component* a, const Component* b) { return a->sceneOrder_ < b->sceneOrder_; });
    list.sortedAt = sceneOrderVersion_;
}

void Engine::NumberSceneOrder() const {
    std::uint64_t next = 0;
    std::vector<SceneObject*> stack;
    // Pushing in reverse makes the stack pop in natural order: an object's components, then its
    // children. A root with two components and a child with one, followed by a second root with
    // one, gives 0, 1, 2 and 3.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) c->sceneOrder_ = next++;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    numberedAt_ = sceneOrderVersion_;
}

void Engine::Register(Component& c) {
    SceneOrderChanged();
    // The matching lists depend only on the concrete type, so they are worked out for its first
    // component and copied for later ones. typeid must see the finished object here; called from a
    // base constructor, it would name the base.
    auto [entry, fresh] = listsOfType_.try_emplace(std::type_index(typeid(c)));
    if (fresh) {
        for (std::uint32_t slot = 0; slot < typeLists_.size(); ++slot) {
            if (typeLists_[slot] && typeLists_[slot]->matches(c)) entry->second.push_back(slot);
        }
    }
    c.typeLists_ = entry->second;
    for (std::uint32_t slot : c.typeLists_) typeLists_[slot]->members.push_back(&c);
    for (std::uint8_t which : {kCallsFixedUpdate, kCallsUpdate, kCallsLateUpdate}) {
        if (c.callbacks_ & which) callbackLists_[CallbackListIndex(which)].members.push_back(&c);
    }
}

void Engine::Unregister(Component& c) {
    // Only the address is used: this runs from the component's base destructor too.
    const auto drop = [&c](std::vector<Component*>& members) {
        // Erasing keeps the order of the rest, so the list stays sorted and the scene order
        // version need not change.
        if (auto it = std::find(members.begin(), members.end(), &c); it != members.end()) members.erase(it);
    };
    for (std::uint32_t slot : c.typeLists_) {
        if (slot < typeLists_.size() && typeLists_[slot]) drop(typeLists_[slot]->members);
    }
    c.typeLists_.clear();
    for (std::uint8_t which : {kCallsFixedUpdate, kCallsUpdate, kCallsLateUpdate}) {
        if (c.callbacks_ & which) drop(callbackLists_[CallbackListIndex(which)].members);
    }
    // With the slots and callback bits cleared, a second call for the same component finds nothing
    // to remove.
    c.callbacks_ = 0;
}

std::vector<SceneObject*> Engine::AllObjects(bool includeInactive) const {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping an object here also skips its children, because they are pushed only further
        // down.
        if (o->pendingDestroy_) continue;
        if (!includeInactive && !o->ActiveInHierarchy()) continue;
        out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

SceneObject* Engine::Find(std::string_view name) const {
    // Names need not be unique: the first active match in depth-first order wins. Each call walks
    // the active scene, so keep the result instead of searching every frame.
    for (SceneObject* o : AllObjects(false)) {
        if (o->Name() == name) return o;
    }
    return nullptr;
}

void Engine::RefreshComponent(Component& c, bool objectActive) {
    // A callback may destroy the component (even its whole object) at once when no frame runs:
    // after each one, look it up again by id before touching it.
    const ObjectId id = c.Id();
    if (c.pendingDestroy_) objectActive = false;
    if (objectActive && !c.created_) {
        c.created_ = true;
        c.OnCreate();
        if (!Object::Resolve(id)) return;
        objectActive = c.owner_->ActiveInHierarchy() && !c.owner_->pendingDestroy_ && !c.pendingDestroy_;
    }
    const bool shouldLive = objectActive && c.enabled_ && c.created_;
    if (shouldLive != c.live_) {
        c.live_ = shouldLive;
        if (shouldLive) {
            c.OnEnable();
            if (!Object::Resolve(id)) return;
            if (!c.started_ && !c.startQueued_) QueueStart(c);
        } else {
            c.OnDisable();
            if (!Object::Resolve(id)) return;
        }
    }
    // Routines belong to an active object; deactivating it ends them, those of a component that
    // was disabled already included (disabling a component alone leaves them running).
    // (Asked afresh: a callback may have re-activated the object.)
    // Routines put to sleep with the object (SuspendRoutines) are not among them.
    if (c.created_ && !(c.owner_->ActiveInHierarchy() && !c.owner_->pendingDestroy_ && !c.pendingDestroy_)) {
        StopScheduledRoutines(c);
    }
}

void Engine::QueueStart(Component& c) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::Settle() {
    FlushDestroyed();
    // The name is taken out of the member first: callbacks during the load may request another
    // scene, and the string in use must not change under them.
    if (!pendingScene_.empty()) DoLoadScene(std::exchange(pendingScene_, {}));
}

void Engine::FlushDestroyed() {
    // Callbacks of dying objects may destroy more: that is queued (never done inside the walk
    // below) and taken in the next round, until the queues are dry.
    ++batchDepth_;
    // A guard object lowers the depth again on every way out, including the early return in the
    // loop.
    struct Release {
        int& depth;
        ~Release() { --depth; }
    } release{batchDepth_};
    for (int guard = 0; guard < 64; ++guard) {
        if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
        // The queues are moved to locals, so callbacks can add to the members without disturbing
        // the loops below.
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : components) {
            // An entry may have gone together with an earlier one, such as a child queued after
            // its parent. Its handle then gives null and is skipped.
            if (Component* c = h.Get()) DestroyComponentNow(*c);
        }
        for (auto& h : objects) {
            if (SceneObject* o = h.Get()) DestroyNow(*o);
        }
    }
    LogError("object destruction kept queueing more destruction; the rest waits for the next frame");
}

void Engine::DestroyNow(SceneObject& object) {
    const ObjectId targetId = object.Id();
    // Every object that has been through its callbacks here. Callbacks may create objects under
    // the dying tree or move others into it (they go too, with their own callbacks), or move a
    // dying one out of it (it still goes: it has had its OnDestroy).
    std::vector<Handle<SceneObject>> done;
    std::unordered_set<std::uint64_t> seen;  // ids of `done` and of this round's newcomers
    for (int round = 0;; ++round) {
        std::vector<SceneObject*> reached;
        if (Object::Resolve(targetId)) object.CollectSubtree(reached);
        for (std::size_t i = 0, n = done.size(); i < n; ++i) {
            SceneObject* o = done[i].Get();
            if (o && o != &object && !o->IsChildOf(&object)) o->CollectSubtree(reached);
        }
        std::vector<Handle<SceneObject>> fresh;
        for (SceneObject* o : reached) {
            const std::uint64_t id = (static_cast<std::uint64_t>(o->Id().index) << 32) | o->Id().generation;
            if (seen.insert(id).second) fresh.emplace_back(o);
        }
        if (fresh.empty()) break;
        if (round == 16) {
            LogError("objects kept joining a tree while it was being destroyed; the rest goes without callbacks");
            break;
        }
        RunDestroyCallbacks(fresh);
        done.insert(done.end(), fresh.begin(), fresh.end());
    }
    if (Object::Resolve(targetId)) ReleaseDestroyed(object);
    for (auto& h : done) {
        if (SceneObject* o = h.Get()) ReleaseDestroyed(*o);  // moved out of the tree while it went
    }
}

void Engine::RunDestroyCallbacks(const std::vector<Handle<SceneObject>>& fresh) {
    for (const auto& h : fresh) h.Get()->pendingDestroy_ = true;
    for (const auto& h : fresh) {
        if (SceneObject* o = h.Get()) {
            ForEachSystem([&](EngineSystem& s) { s.ObjectDestroyed(*this, *o); });
        }
    }
    // Every OnDisable of the tree before any OnDestroy; callbacks may change the tree, so each
    // pass walks handles and skips what has gone or moved.
    const auto forEachComponent = [&](auto&& fn) {
        for (const auto& h : fresh) {
            SceneObject* o = h.Get();
            if (!o) continue;
            // Handles taken first: a callback may add or remove components of the object.
            std::vector<Handle<Component>> components;
            components.reserve(o->components_.size());
            for (auto& c : o->components_) components.emplace_back(c.get());
            for (const Handle<Component>& ch : components) {
                Component* c = ch.Get();
                if (!c || c->owner_ != o) continue;
                StopRoutines(*c);
                fn(*c);
            }
        }
    };
    forEachComponent([](Component& c) {
        if (c.live_) {
            c.live_ = false;
            c.OnDisable();
        }
    });
    forEachComponent([](Component& c) {
        if (c.created_) {
            c.created_ = false;
            c.OnDestroy();
        }
    });
}

void Engine::ReleaseDestroyed(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    std::unique_ptr<SceneObject> dying = std::move(*it);
    list.erase(it);
    dying.reset();
}

void Engine::DestroyComponentNow(Component& c) {
    // FlushDestroyed has raised the batch depth, so a Destroy from these callbacks only queues and
    // the component stays valid until its owner's list gives it up.
    SceneObject* owner = c.owner_;
    StopRoutines(c);
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.created_) {
        c.created_ = false;
        c.OnDestroy();
    }
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        std::unique_ptr<Component> dying = std::move(*it);
        list.erase(it);
    }
}

// --- scenes -------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, std::function<void(Engine&)> build) {
    // Registering a name again replaces the earlier builder.
    scenes_[name] = std::move(build);
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        LogError("no scene named '" + name + "' is registered; staying in '" + activeScene_ + "'");
        return;
    }
    if (inFrame_ || batchDepth_ > 0) {
        // There is room for one request: a later call before the switch replaces an earlier one.
        pendingScene_ = name;
        return;
    }
    DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
    Batch batch(*this);
    std::vector<Handle<SceneObject>> doomed;
    for (auto& r : roots_) {
        if (!r->persistent_) doomed.emplace_back(r.get());
    }
    for (auto& h : doomed) {
        if (SceneObject* o = h.Get()) DestroyNow(*o);
    }
    delayedDestroy_.clear();
    // The scene's managers went with it; the new scene's are to be found (or made) afresh.
    for (ManagerSlot& slot : managers_) slot.lost = false;
    // The new scene's fixed steps start on a frame, as a fresh engine's do, whatever part of a
    // step the last scene left over.
    fixedAccumulator_ = 0.0;
    activeScene_ = name;
    scenes_[name](*this);
}

// --- loop ---------------------------------------------------------------------------------

template <class Fn>
void Engine::ForEachLiveComponent(std::uint8_t which, Fn&& fn) {
    TypeList& list = callbackLists_[CallbackListIndex(which)];
    if (list.sortedAt != sceneOrderVersion_) SortList(list);
    // Callbacks may add, remove or destroy anything: walk handles taken before the first call.
    // (Taken out of the member so that the scratch space survives the walk, re-entered or not.)
    std::vector<Handle<Component>> snapshot = std::move(callbackSnapshot_);
    snapshot.clear();
    for (Component* c : list.members) {
        // Requiring started_ guarantees OnStart before the first update. It also means that a
        // component waiting for its start misses the fixed steps of that frame.
        if (c->live_ && c->started_ && Findable(*c, false)) snapshot.emplace_back(c);
    }
    for (auto& h : snapshot) {
        Component* c = h.Get();
        // An earlier callback in this pass may have disabled or destroyed the component, so its
        // state is checked again. Components enabled during the pass wait for the next one.
        if (c && c->live_ && !c->pendingDestroy_) fn(*c);
    }
    callbackSnapshot_ = std::move(snapshot);
}

void Engine::Tick(float realDeltaSeconds) {
    const CurrentScope current(*this);
    inFrame_ = true;
    float dt = config_.fixedFrameTime > 0.0f ? config_.fixedFrameTime : realDeltaSeconds;
    // A bad clock reading (NaN, negative) would stop or reverse time for good: it counts as 0.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, time_.maximumDeltaTime) : 0.0f;
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;

    input_.BeginFrame();
    ForEachSystem([&](EngineSystem& s) { s.BeginFrame(*this); });

    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    const int maxSteps = step > 0.0 ? static_cast<int>(std::ceil(time_.maximumDeltaTime / step)) + 1 : 0;
    while (step > 0.0 && fixedAccumulator_ + 1e-5 >= step && steps < maxSteps) {
        fixedAccumulator_ -= step;
        time_.fixedTime += step;
        ++steps;
        ForEachLiveComponent(kCallsFixedUpdate, [](Component& c) { c.OnFixedUpdate(); });
        ForEachSystem([&](EngineSystem& s) { s.FixedStep(*this, static_cast<float>(step)); });
    }
    if (steps == maxSteps) fixedAccumulator_ = 0.0;

    // Components that became live since the last frame start now, in the order they did.
    for (int round = 0; round < 8 && !startQueue_.empty(); ++round) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& h : queue) {
            Component* c = h.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->live_ && !c->started_ && !c->pendingDestroy_) {
                c->started_ = true;
                c->OnStart();
            }
        }
    }

    ForEachLiveComponent(kCallsUpdate, [](Component& c) { c.OnUpdate(); });
    RunRoutines();
    ForEachSystem([&](EngineSystem& s) { s.Update(*this, time_.deltaTime); });
    ForEachLiveComponent(kCallsLateUpdate, [](Component& c) { c.OnLateUpdate(); });
    ForEachSystem([&](EngineSystem& s) { s.Render(*this); });

    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (time_.time + 1e-5 >= it->at) {
            if (SceneObject* o = it->object.Get(); o && !o->pendingDestroy_) {
                o->pendingDestroy_ = true;
                destroyQueue_.emplace_back(o);
            }
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    FlushDestroyed();
    if (!pendingScene_.empty()) {
        std::string scene = std::exchange(pendingScene_, {});
        DoLoadScene(scene);
        FlushDestroyed();  // what the unloaded objects destroyed on their way out
    }
    ForEachSystem([&](EngineSystem& s) { s.EndFrame(*this); });
    inFrame_ = false;
}

void Engine::RunFrames(int frames, float deltaSeconds) {
    // The quit request is checked before each frame, so a frame that has begun runs to its end.
    for (int i = 0; i < frames && !QuitRequested(); ++i) Tick(deltaSeconds);
}

void Engine::AddSystem(EngineSystem* system) {
    // Adding the same system twice has no effect. Systems are called in the order they were added.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
    systemsKnown_.assign(systemsKnown_.size(), false);
}

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
    systemsKnown_.assign(systemsKnown_.size(), false);
}

std::unique_ptr<EngineSystem> Engine::TakeOwnedSystem(EngineSystem* system) {
    const auto it = std::find_if(ownedSystems_.begin(), ownedSystems_.end(),
                                 [system](const std::unique_ptr<EngineSystem>& s) { return s.get() == system; });
    if (it == ownedSystems_.end()) return nullptr;
    std::unique_ptr<EngineSystem> taken = std::move(*it);
    ownedSystems_.erase(it);
    RemoveSystem(system);
    return taken;
}

// --- routines -----------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (!owner.sceneObject().ActiveInHierarchy() || owner.pendingDestroy_) {
        LogWarning("routine not started: " + owner.TypeName() + " on '" + owner.sceneObject().Name() +
                   "' is not on an active object");
        return 0;
    }
    // Release hands the coroutine frame to the engine, which must destroy it exactly once. An
    // empty handle marks an entry whose frame is gone.
    RunningRoutine r{nextRoutineId_++, Handle<Component>(&owner), routine.Release()};
    r.handle.promise().engine = this;  // its waits read this engine's clock
    const RoutineId id = r.id;
    routines_.push_back(r);
    // Run to the first wait right away. The vector may grow while it runs: find it again by id.
    Batch batch(*this);
    // The handle is copied from the local, not referenced in the vector, because the routine may
    // start others and make the vector reallocate.
    Routine::Handle h = r.handle;
    h.resume();
    if (h.done()) {
        auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& x) { return x.id == id; });
        if (it != routines_.end() && it->handle) {
            it->handle.destroy();
            // The entry itself stays, since RunRoutines may be walking the vector by index further
            // up the stack. The returned id is then of a finished routine, and stopping it does
            // nothing.
            it->handle = {};
        }
    }
    return id;
}

void Engine::Stop(RunningRoutine& r) {
    // A routine may stop itself while it runs: its frame cannot die under it, so it is only
    // disowned here and dies when it next suspends.
    if (!r.handle.done() && !r.handle.promise().pendingWait) {
        r.owner.Reset();
        return;
    }
    r.handle.destroy();
    r.handle = {};
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id == id && r.handle) Stop(r);
    }
    DropSuspended([id](const RunningRoutine& r) { return r.id == id; });
}

void Engine::StopScheduledRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.handle && r.owner.Id() == owner.Id()) Stop(r);
    }
}

void Engine::StopRoutines(const Component& owner) {
    StopScheduledRoutines(owner);
    DropSuspended([&owner](const RunningRoutine& r) { return r.owner.Id() == owner.Id(); });
}

template <class Pred>
void Engine::DropSuspended(Pred&& pred) {
    // Asleep, a routine always waits: its frame can go at once.
    std::erase_if(suspended_, [&](SuspendedRoutine& s) {
        if (!pred(s.routine)) return false;
        s.routine.handle.destroy();
        return true;
    });
}

namespace {
bool Under(const Component* c, const SceneObject& root) {
    return c != nullptr && (&c->sceneObject() == &root || c->sceneObject().IsChildOf(&root));
}
}  // namespace

void Engine::SuspendRoutines(const SceneObject& root) {
    for (auto& r : routines_) {
        // One that is running now (it asked for this sleep itself) is not at a wait to keep: it
        // ends with its object, as before.
        if (!r.handle || r.handle.done() || !r.handle.promise().pendingWait || !Under(r.owner.Get(), root)) continue;
        // The slot is emptied, not erased: the schedule may be walking these slots right now.
        suspended_.push_back({r, time_.time, time_.unscaledTime});
        r.handle = {};
    }
}

void Engine::ResumeRoutines(const SceneObject& root) {
    std::vector<SuspendedRoutine> waking;
    std::erase_if(suspended_, [&](SuspendedRoutine& s) {
        Component* owner = s.routine.owner.Get();
        if (owner == nullptr) {  // its component went while it slept
            s.routine.handle.destroy();
            return true;
        }
        if (!Under(owner, root)) return false;
        waking.push_back(std::move(s));
        return true;
    });
    for (SuspendedRoutine& s : waking) {
        auto& p = s.routine.handle.promise();
        if (p.wait == Routine::WaitKind::Seconds) p.resumeAt += time_.time - s.time;
        if (p.wait == Routine::WaitKind::SecondsRealtime) p.resumeAt += time_.unscaledTime - s.unscaledTime;
        p.suspendedFrame = std::max(p.suspendedFrame, time_.frameCount);  // not before the next frame
        routines_.push_back(s.routine);
    }
}

int Engine::RunningRoutineCount() const {
    return static_cast<int>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return r.handle && r.owner; }));
}

void Engine::RunRoutines() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        Component* owner = routines_[i].owner.Get();
        if (!owner || !owner->sceneObject().ActiveInHierarchy() || owner->pendingDestroy_) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        auto& p = h.promise();
        bool ready = false;
        const bool nextFrame = time_.frameCount > p.suspendedFrame;
        switch (p.wait) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::Frame:
                ready = nextFrame;
                break;
            case Routine::WaitKind::Seconds:
                ready = nextFrame && time_.time + 1e-5 >= p.resumeAt;
                break;
            case Routine::WaitKind::SecondsRealtime:
                ready = nextFrame && time_.unscaledTime + 1e-5 >= p.resumeAt;
                break;
            case Routine::WaitKind::Until:
            case Routine::WaitKind::While: {
                if (!nextFrame) break;
                // The condition may stop this very routine (StopAllRoutines, deactivating its
                // object), which frees the frame the condition lives in: call a copy, then look
                // the routine up again before touching it.
                const std::function<bool()> predicate = p.predicate;
                const bool holds = predicate && predicate();
                if (!routines_[i].handle) continue;
                ready = p.wait == Routine::WaitKind::Until ? (!predicate || holds) : !holds;
                break;
            }
        }
        if (!ready) continue;
        if (!routines_[i].owner) {  // stopped by its own condition while it was running
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        p.pendingWait = false;
        p.predicate = nullptr;
        h.resume();
        // The routine may have started others (vector grown) or stopped itself: re-read by index.
        if (h.done() || !routines_[i].owner) {
            if (routines_[i].handle) routines_[i].handle.destroy();
            routines_[i].handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                    routines_.end());
}

// --- dumps --------------------------------------------------------------------------------

namespace {
nlohmann::json DumpObject(const SceneObject& o) {
    nlohmann::json j;
    j["name"] = o.Name();
    j["active"] = o.ActiveSelf();
    j["activeInHierarchy"] = o.ActiveInHierarchy();
    j["layer"] = o.Layer();
    j["position"] = Vec3Json(o.Position());
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : o.Components()) {
        if (c->IsPendingDestroy()) continue;
        nlohmann::json cj;
        cj["type"] = c->TypeName();
        cj["enabled"] = c->Enabled();
        // The component adds its own fields last, to the same object that already holds its type
        // and enabled state.
        c->Report(cj);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    nlohmann::json kids = nlohmann::json::array();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        // Dying children are left out with everything below them. Inactive ones are included and
        // can be told by their flags.
        if (!o.Child(i)->IsPendingDestroy()) kids.push_back(DumpObject(*o.Child(i)));
    }
    j["children"] = std::move(kids);
    return j;
}
}  // namespace

nlohmann::json Engine::DumpScene() const {
    nlohmann::json j;
    j["scene"] = activeScene_;
    j["frame"] = time_.frameCount;
    j["time"] = time_.time;
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& r : roots_) {
        if (!r->IsPendingDestroy()) roots.push_back(DumpObject(*r));
    }
    j["objects"] = std::move(roots);
    return j;
}

}  // namespace ww
