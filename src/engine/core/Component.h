#pragma once
// Base of all behaviour attached to scene objects. The engine calls, in this order over a
// component's life: OnCreate (once, when its object is first active), OnEnable (each time it
// becomes active and enabled), OnStart (once, before its first OnUpdate), then every frame
// OnUpdate and OnLateUpdate and every physics step OnFixedUpdate, OnDisable (each time it stops
// being active and enabled) and OnDestroy (once, at the end of the frame it was destroyed in).

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace ww {

class SceneObject;
class Engine;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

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

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool pendingDestroy_ = false;
    bool startQueued_ = false;
};

}  // namespace ww

#include "engine/core/SceneObject.h"

namespace ww {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace ww
