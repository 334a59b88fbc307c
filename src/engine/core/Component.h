#pragma once
// Base of all behaviour attached to scene objects. The engine calls, in this order over a
// component's life: OnCreate (once, when its object is first active), OnEnable (each time it
// becomes active and enabled), OnStart (once, before its first OnUpdate), then every frame
// OnUpdate and OnLateUpdate and every physics step OnFixedUpdate, OnDisable (each time it stops
// being active and enabled) and OnDestroy (once, at the end of the frame it was destroyed in).

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ww {

class SceneObject;
class Engine;
class Collider;
class Component;

// The per-frame callbacks a component type overrides, so that the frame calls only those that
// have something to do. A callback the check cannot see (an override that is not public)
// counts as overridden.
enum ComponentCallbacks : std::uint8_t {
    kCallsFixedUpdate = 1u << 0,
    kCallsUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
    kCallsAll = kCallsFixedUpdate | kCallsUpdate | kCallsLateUpdate,
};

template <class T>
constexpr std::uint8_t CallbacksOf() {
    std::uint8_t mask = 0;
    // `&T::OnUpdate` names Component's own member unless T or a base between overrides it.
    if constexpr (!requires {
                      { &T::OnFixedUpdate } -> std::same_as<void (Component::*)()>;
                  })
        mask |= kCallsFixedUpdate;
    if constexpr (!requires {
                      { &T::OnUpdate } -> std::same_as<void (Component::*)()>;
                  })
        mask |= kCallsUpdate;
    if constexpr (!requires {
                      { &T::OnLateUpdate } -> std::same_as<void (Component::*)()>;
                  })
        mask |= kCallsLateUpdate;
    return mask;
}

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] SceneObject& sceneObject() const { return *owner_; }
    [[nodiscard]] Engine& engine() const;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    [[nodiscard]] bool IsActiveAndEnabled() const { return live_; }
    [[nodiscard]] bool IsPendingDestroy() const { return pendingDestroy_; }

    // Starts a routine on this component and runs it up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    [[nodiscard]] T* GetComponent() const;

    // Short type name used by scene dumps.
    [[nodiscard]] virtual std::string TypeName() const;
    // Adds whatever fields are worth seeing to a scene dump.
    virtual void Report(nlohmann::json& out) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // The primary pointer went down over this object's collider.
    virtual void OnPress() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // In the engine's list of slot `slot` (see Engine::TypeListFor): is a T for that list's T.
    [[nodiscard]] bool InTypeList(std::uint32_t slot) const {
        for (std::uint32_t s : typeLists_) {
            if (s == slot) return true;
        }
        return false;
    }

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    // The engine's per-type lists this component is in (see Engine::FindObjectsOfType).
    std::vector<std::uint32_t> typeLists_;
    std::uint64_t sceneOrder_ = 0;  // position in a depth-first walk of the scene, as last numbered
    std::uint8_t callbacks_ = kCallsAll;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool pendingDestroy_ = false;
    bool startQueued_ = false;
};

namespace engine_detail {
// Members of T's list are T's: a static cast, unless T is not a Component (an interface).
template <class T>
T* As(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace engine_detail

}  // namespace ww

#include "engine/core/SceneObject.h"

namespace ww {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace ww
