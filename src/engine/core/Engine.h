#pragma once
// The engine: owns the scene objects, runs the frame loop and the timed routines, and calls the
// subsystems (physics, tweens, rendering, audio) at their places in the frame.
//
// One frame (Tick):
//   input -> fixed steps (each: OnFixedUpdate, then every system's FixedStep: world step and
//   trigger events) -> OnStart of new components -> OnUpdate -> routines -> systems' Update
//   (tweens) -> OnLateUpdate -> systems' Render -> deferred destruction and scene loads.
//
// The object tree may change at any point of the frame: every walk works on a snapshot of
// handles, objects created during a walk first take part in the next one, and destruction is
// queued to the end of the frame. Between frames a destroy (or scene load) happens at once, but
// one asked for from inside a callback the engine is making waits until the outermost engine
// call (SetActive, AddComponent, Instantiate, Destroy, ...) returns, so that nothing the engine
// is still walking is freed under it.

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ww {

namespace engine_detail {
// A small number per component type that is ever looked up by type; indexes the engine's lists.
std::uint32_t NextTypeListSlot();
template <class T>
std::uint32_t TypeListSlot() {
    static const std::uint32_t slot = NextTypeListSlot();
    return slot;
}
}  // namespace engine_detail

// Window size in pixels and what the display reports.
struct Screen {
    int width = 540;
    int height = 960;
    float dpiScale = 1.0f;
    int refreshRate = 60;  // Hz; 0 when the platform cannot tell
};

// A subsystem hooked into the frame. Every hook has a default that does nothing.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame(Engine&) {}        // after input, before the fixed steps
    virtual void FixedStep(Engine&, float) {}  // after the OnFixedUpdate callbacks
    virtual void Update(Engine&, float) {}     // after OnUpdate and the routines
    virtual void Render(Engine&) {}            // after OnLateUpdate
    virtual void EndFrame(Engine&) {}          // after deferred destruction
    // Called while the object is still whole, just before its OnDestroy callbacks.
    virtual void ObjectDestroyed(Engine&, SceneObject&) {}
};

struct EngineConfig {
    float fixedFrameTime = 0.0f;  // > 0: every frame lasts exactly this long (deterministic mode)
    std::uint32_t seed = 12345u;
    bool headless = true;
    Screen screen;
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;  // the current engine is registered by address
    Engine& operator=(const Engine&) = delete;

    // The engine this thread is inside (a frame, a scene load, an object call), else the one
    // created last that still lives: what code without an engine at hand (a manager lookup, a
    // per-run value) reaches. Engines run side by side on one thread each answer for themselves.
    [[nodiscard]] static Engine* Current();
    // Makes `engine` the current one on this thread while it lives (code outside the engine's
    // own calls, such as a test reading one of two engines' managers).
    class CurrentScope {
    public:
        explicit CurrentScope(Engine& engine);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;
    };

    [[nodiscard]] Time& time() { return time_; }
    [[nodiscard]] const Time& time() const { return time_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] Screen& screen() { return screen_; }
    [[nodiscard]] const Screen& screen() const { return screen_; }
    [[nodiscard]] const EngineConfig& config() const { return config_; }
    // Grows with every change of an object's local transform, layer or parent: while it stands
    // still, every world pose and layer is as it was (what lets queries skip re-checking them).
    [[nodiscard]] std::uint64_t TransformChanges() const { return transformChanges_; }

    // --- objects ----------------------------------------------------------------------------
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds a copy of the template; nullptr when, between frames, the copy removed itself on
    // creation (a second persistent singleton does).
    SceneObject* Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* Instantiate(const Template& tpl, const glm::vec3& position) {
        return Instantiate(tpl, position, tpl.rotation);
    }
    // Queued to the end of the frame; a delay counts in scaled seconds.
    void Destroy(SceneObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    // Destroys every object at once, persistent ones included (shutting down: while the
    // systems that objects talk to on their way out are still there).
    void DestroyAllObjects();
    // Every live root, persistent ones included, in creation order.
    [[nodiscard]] std::vector<SceneObject*> Roots() const;

    // Components of type T (or derived from it) in scene order: depth first over the roots, an
    // object's components before its children's. Without includeInactive only enabled ones on
    // active objects; never those awaiting destruction (or on objects that are). The engine keeps
    // a list per type asked for, so a search costs the components of that type only.
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
    // Calls fn(T&) for what FindObjectsOfType(includeInactive) would return, without building a
    // vector. fn must not add or remove components or objects.
    template <class T, class Fn>
    void ForEachObjectOfType(Fn&& fn, bool includeInactive = false) const;
    // The same for those that are also active and enabled (Component::IsActiveAndEnabled): the
    // others cost one flag, not a walk up their parents. For callers that pass over the others.
    template <class T, class Fn>
    void ForEachLiveObjectOfType(Fn&& fn) const;
    // The slot of T's list, made (from the whole scene, once) if T was never asked for. A
    // component is a T exactly when Component::InTypeList(slot): how GetComponent<T> avoids a
    // dynamic_cast per component.
    template <class T>
    std::uint32_t TypeListFor() const {
        const std::uint32_t slot = engine_detail::TypeListSlot<T>();
        if (slot >= typeLists_.size() || !typeLists_[slot]) MakeList(slot, &IsA<T>);
        return slot;
    }
    // First active object with this name, depth first over the roots.
    [[nodiscard]] SceneObject* Find(std::string_view name) const;

    // --- run state --------------------------------------------------------------------------
    // What a module would otherwise keep in a static: one T per engine, made (value-initialised)
    // on first use, destroyed after every object and system of the engine. Two engines never
    // share one, and a new engine starts every module afresh.
    template <class T>
    [[nodiscard]] T& State();

    // Managers: one slot per manager type. A manager is found here whether its object is active
    // or not; the slot empties when it goes. `ManagerLost` tells that one of the type went since
    // the current scene was built (so a lookup made while the scene unloads builds no new one);
    // loading a scene starts every type afresh, so a rebuilt scene's managers are found again.
    template <class T>
    [[nodiscard]] T* Manager() const;
    template <class T>
    void SetManager(T* manager);
    template <class T>
    [[nodiscard]] bool ManagerLost() const;
    // Called as a manager goes: empties its type's slot (when it holds this one) and marks the
    // type lost.
    template <class T>
    void ManagerGone(const Component* manager);

    // --- scenes -----------------------------------------------------------------------------
    void RegisterScene(const std::string& name, std::function<void(Engine&)> build);
    [[nodiscard]] bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Unloads every object that is not persistent and builds the named scene. From inside a
    // frame it happens at the end of that frame; otherwise at once.
    void LoadScene(const std::string& name);
    [[nodiscard]] const std::string& ActiveSceneName() const { return activeScene_; }

    // --- loop -------------------------------------------------------------------------------
    // Runs one frame of `realDeltaSeconds` (ignored in deterministic mode).
    void Tick(float realDeltaSeconds);
    void RunFrames(int frames, float deltaSeconds = 1.0f / 60.0f);
    void AddSystem(EngineSystem* system);  // not owned; must outlive its registration
    void RemoveSystem(EngineSystem* system);
    // Adds a system the engine owns: it goes when the engine does, after every object.
    template <class T>
    T& AddOwnedSystem(std::unique_ptr<T> system) {
        T& raw = *system;
        AddSystem(system.get());
        ownedSystems_.push_back(std::move(system));
        return raw;
    }
    // Gives back an owned system, removed from the frame; nullptr (and nothing done) when the
    // engine does not own it.
    std::unique_ptr<EngineSystem> TakeOwnedSystem(EngineSystem* system);
    // The first registered system of type T, or nullptr (remembered per type until the systems
    // change).
    template <class T>
    [[nodiscard]] T* GetSystem() const;
    void RequestQuit() { quit_ = true; }
    [[nodiscard]] bool QuitRequested() const { return quit_ || input_.QuitRequested(); }
    [[nodiscard]] bool InFrame() const { return inFrame_; }

    // The scene tree as one JSON value: names, activity, world positions, component reports.
    [[nodiscard]] nlohmann::json DumpScene() const;

    // --- routines (called through Component) --------------------------------------------------
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    [[nodiscard]] int RunningRoutineCount() const;
    // Puts a tree to sleep and wakes it as it was (a mode left for another and come back to):
    // the routines of the components under `root` (itself included) leave the schedule, so that
    // switching the tree off does not end them, and on waking come back where they waited, with
    // the time asleep left out of their timed waits. Suspend before switching the tree off,
    // resume after switching it on. A routine whose component went meanwhile is dropped.
    void SuspendRoutines(const SceneObject& root);
    void ResumeRoutines(const SceneObject& root);
    [[nodiscard]] int SuspendedRoutineCount() const { return static_cast<int>(suspended_.size()); }

private:
    friend class SceneObject;
    friend class Component;

    // The components of one type (per-type lists), kept as components are added and removed,
    // and sorted into scene order when asked after the order may have changed.
    struct TypeList {
        bool (*matches)(const Component&) = nullptr;
        std::vector<Component*> members;
        std::uint64_t sortedAt = 0;  // sceneOrderVersion_ the members were sorted at
    };
    template <class T>
    static bool IsA(const Component& c) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&c) != nullptr;
        }
    }
    // What FindObjectsOfType returns: not going, and (unless includeInactive) enabled on an
    // active object.
    static bool Findable(const Component& c, bool includeInactive);
    // The list for `slot`, made on first use from the whole scene, in scene order.
    const std::vector<Component*>& Sorted(std::uint32_t slot, bool (*matches)(const Component&)) const;
    void MakeList(std::uint32_t slot, bool (*matches)(const Component&)) const;
    void SortList(TypeList& list) const;
    void NumberSceneOrder() const;
    void Register(Component& component);
    void Unregister(Component& component);
    void UnregisterTree(SceneObject& object);
    void SceneOrderChanged() { ++sceneOrderVersion_; }

    struct RunningRoutine {
        RoutineId id = 0;
        Handle<Component> owner;
        Routine::Handle handle;
    };
    struct SuspendedRoutine {
        RunningRoutine routine;
        double time = 0.0;  // the clocks when it was suspended
        double unscaledTime = 0.0;
    };
    struct DelayedDestroy {
        Handle<SceneObject> object;
        double at = 0.0;
    };

    // Held while the engine calls out between frames: destruction and scene loads asked for
    // meanwhile wait until the outermost one ends.
    class Batch {
    public:
        explicit Batch(Engine& engine) : engine_(engine), current_(engine) { ++engine_.batchDepth_; }
        ~Batch() {
            if (--engine_.batchDepth_ == 0 && !engine_.inFrame_) engine_.Settle();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Engine& engine_;
        CurrentScope current_;
    };

    void Settle();  // applies destruction and a scene load that were held back
    void RefreshComponent(Component& component, bool objectActive);
    void ResumeRoutine(RunningRoutine& r);
    void Stop(RunningRoutine& r);
    void StopScheduledRoutines(const Component& owner);  // not those asleep
    template <class Pred>
    void DropSuspended(Pred&& pred);
    void RunRoutines();
    void QueueStart(Component& component);
    void FlushDestroyed();
    void DestroyNow(SceneObject& object);
    // DestroyNow's steps: the callbacks of one round's newcomers, and a gone object let go of.
    void RunDestroyCallbacks(const std::vector<Handle<SceneObject>>& fresh);
    void ReleaseDestroyed(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void DoLoadScene(const std::string& name);
    // Calls fn on every live, started component that overrides the callback `which`, in scene
    // order, skipping any that stop being live on the way.
    template <class Fn>
    void ForEachLiveComponent(std::uint8_t which, Fn&& fn);
    template <class Fn>
    void ForEachSystem(Fn&& fn);
    std::vector<SceneObject*> AllObjects(bool includeInactive) const;

    struct ManagerSlot {
        Handle<Component> manager;
        bool lost = false;
    };
    ManagerSlot& ManagerSlotAt(std::uint32_t slot) const;

    // Declared first so that it goes last, after the objects and systems that use it.
    std::vector<std::shared_ptr<void>> states_;  // by TypeListSlot; null: not made yet
    mutable std::vector<ManagerSlot> managers_;  // by TypeListSlot
    // Declared before the objects so that they outlive them.
    mutable std::vector<std::unique_ptr<TypeList>> typeLists_;  // by TypeListSlot; null: not asked yet
    // Dynamic type -> the lists its components belong to (forgotten when a list is added).
    mutable std::unordered_map<std::type_index, std::vector<std::uint32_t>> listsOfType_;
    // Components overriding each per-frame callback: fixed, frame, after-frame.
    mutable TypeList callbackLists_[3];
    std::vector<Handle<Component>> callbackSnapshot_;  // reused each walk
    std::uint64_t sceneOrderVersion_ = 1;              // bumped when components come or move
    mutable std::uint64_t numberedAt_ = 0;             // sceneOrderVersion_ of the last numbering

    EngineConfig config_;
    Time time_;
    Input input_;
    Random random_;
    Screen screen_;
    std::uint64_t transformChanges_ = 0;
    std::uint64_t poseSerial_ = 0;  // hands out SceneObject pose versions

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<SceneObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<RunningRoutine> routines_;
    std::vector<RunningRoutine> startedThisFrame_;
    std::vector<SuspendedRoutine> suspended_;
    RoutineId nextRoutineId_ = 1;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;  // also in systems_
    // GetSystem's answers by TypeListSlot; `systemsKnown_` false: ask again.
    mutable std::vector<EngineSystem*> systemBySlot_;
    mutable std::vector<bool> systemsKnown_;
    std::map<std::string, std::function<void(Engine&)>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    double fixedAccumulator_ = 0.0;
    bool inFrame_ = false;
    int batchDepth_ = 0;  // > 0 while destruction is being held back (see Batch)
    bool quit_ = false;
    bool tearingDown_ = false;
};

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : Sorted(engine_detail::TypeListSlot<T>(), &IsA<T>)) {
        if (Findable(*c, includeInactive)) out.push_back(engine_detail::As<T>(c));
    }
    return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (Component* c : Sorted(engine_detail::TypeListSlot<T>(), &IsA<T>)) {
        if (Findable(*c, includeInactive)) return engine_detail::As<T>(c);
    }
    return nullptr;
}

template <class T, class Fn>
void Engine::ForEachObjectOfType(Fn&& fn, bool includeInactive) const {
    for (Component* c : Sorted(engine_detail::TypeListSlot<T>(), &IsA<T>)) {
        if (Findable(*c, includeInactive)) fn(*engine_detail::As<T>(c));
    }
}

template <class T, class Fn>
void Engine::ForEachLiveObjectOfType(Fn&& fn) const {
    for (Component* c : Sorted(engine_detail::TypeListSlot<T>(), &IsA<T>)) {
        if (c->IsActiveAndEnabled() && Findable(*c, false)) fn(*engine_detail::As<T>(c));
    }
}

template <class T>
std::uint32_t engine_detail::TypeListIn(const Engine& engine) {
    return engine.TypeListFor<T>();
}

// The current engine's State<T>(); outside every engine (a tool or a test using one module
// alone) one T kept for that case.
template <class T>
[[nodiscard]] T& CurrentState() {
    if (Engine* engine = Engine::Current()) return engine->State<T>();
    static T outsideEveryEngine;
    return outsideEveryEngine;
}

template <class T>
T& Engine::State() {
    const std::uint32_t slot = engine_detail::TypeListSlot<T>();
    if (slot >= states_.size()) states_.resize(slot + 1);
    if (!states_[slot]) states_[slot] = std::make_shared<T>();
    return *static_cast<T*>(states_[slot].get());
}

template <class T>
T* Engine::Manager() const {
    Component* c = ManagerSlotAt(engine_detail::TypeListSlot<T>()).manager.Get();
    return (c != nullptr && !c->IsPendingDestroy()) ? static_cast<T*>(c) : nullptr;
}

template <class T>
void Engine::SetManager(T* manager) {
    ManagerSlot& slot = ManagerSlotAt(engine_detail::TypeListSlot<T>());
    slot.manager = Handle<Component>(manager);
    if (manager != nullptr) slot.lost = false;
}

template <class T>
bool Engine::ManagerLost() const {
    return ManagerSlotAt(engine_detail::TypeListSlot<T>()).lost;
}

template <class T>
void Engine::ManagerGone(const Component* manager) {
    ManagerSlot& slot = ManagerSlotAt(engine_detail::TypeListSlot<T>());
    if (slot.manager.Get() == manager) slot.manager.Reset();
    slot.lost = true;
}

template <class T>
T* Engine::GetSystem() const {
    const std::uint32_t slot = engine_detail::TypeListSlot<T>();
    if (slot >= systemsKnown_.size()) {
        systemsKnown_.resize(slot + 1, false);
        systemBySlot_.resize(slot + 1, nullptr);
    }
    if (!systemsKnown_[slot]) {
        systemBySlot_[slot] = nullptr;
        for (EngineSystem* s : systems_) {
            if (auto* t = dynamic_cast<T*>(s)) {
                systemBySlot_[slot] = t;
                break;
            }
        }
        systemsKnown_[slot] = true;
    }
    return static_cast<T*>(systemBySlot_[slot]);
}

}  // namespace ww
