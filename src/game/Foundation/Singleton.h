#pragma once
// Base of the merge scene's managers: one lazily found instance per type, looked up under a
// per-type lock, with fixed log lines. Once an instance of T has been destroyed, Instance()
// refuses for the rest of the run (for T only).
//
// The static state belongs to one engine run (PerRun): a new Engine starts every type afresh,
// which is what a fresh application start would do.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "game/Foundation/PerRun.h"

#include <mutex>
#include <string>

namespace ww {

template <class T>
class Singleton : public Component {
public:
    [[nodiscard]] static T* Instance();

    // Runs when an instance's scene object is destroyed (the component goes with it).
    void OnApplicationQuitOrDestroy() { applicationIsQuitting = true; }

    ~Singleton() override { OnApplicationQuitOrDestroy(); }

private:
    static inline PerRun<Handle<T>> _instance{Handle<T>{}};
    // Once true, Instance() refuses to find or create one for the rest of the run.
    static inline PerRun<bool> applicationIsQuitting{false};
    // The full name of T in the log lines, made once.
    static const std::string& FullTypeName() {
        static const std::string name = TypeNameOf<T>();
        return name;
    }
    // A monitor, as the lookup needs: creating an instance runs its hooks inside the lock, and
    // those may ask for Instance() again on the same thread.
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    if (applicationIsQuitting) {
        LogWarning("[Singleton] Instance '" + FullTypeName() +
                   "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (T* existing = _instance.Get().Get(); existing && !existing->IsPendingDestroy()) return existing;

    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // Placed managers are found, not made, even while their object is inactive or the component
    // disabled (a hidden panel's manager); only those on their way out are not.
    const std::string& typeName = FullTypeName();
    const std::vector<T*> found = engine->FindObjectsOfType<T>(true);
    _instance = Handle<T>(found.empty() ? nullptr : found.front());
    if (found.size() > 1) {
        LogError("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                 "Reopening the scene might fix it.");
    } else if (found.empty()) {
        SceneObject* singleton = engine->CreateObject("(singleton) " + typeName);
        T* created = singleton->AddComponent<T>();
        _instance = Handle<T>(created);
        singleton->MarkPersistent();
        LogInfo("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                singleton->ToString() + "' was created and kept across scene loads.");
    } else {
        LogInfo("[Singleton] Using instance already created: " + found.front()->sceneObject().Name());
    }
    return _instance.Get().Get();
}

// First instance wins; every later one removes its own scene object on creation.
template <class T>
class PersistentSingleton : public Component {
public:
    [[nodiscard]] static T* Instance() { return instance_.Get().Get(); }

    // The creation hook; derived classes override it and call this first.
    void OnCreate() override {
        if (instance_.Get()) {
            engine().Destroy(&sceneObject());
            return;
        }
        instance_ = Handle<T>(static_cast<T*>(this));
    }

private:
    static inline PerRun<Handle<T>> instance_{Handle<T>{}};
};

}  // namespace ww
