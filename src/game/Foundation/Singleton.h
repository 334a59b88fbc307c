#pragma once
// Base of the merge scene's managers: one lazily found instance per type, looked up under a
// per-type lock, with fixed log lines. Once an instance of T has been destroyed, Instance()
// refuses for the rest of the run (for T only).
//
// The static state belongs to one engine run: a new Engine starts every type afresh, which is
// what a fresh application start would do.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

#include <mutex>
#include <string>

namespace ww {

template <class T>
class Singleton : public Component {
public:
    [[nodiscard]] static T* Instance();

    // Runs when an instance's scene object is destroyed (the component goes with it).
    void OnApplicationQuitOrDestroy() { State().applicationIsQuitting = true; }

    ~Singleton() override { OnApplicationQuitOrDestroy(); }

private:
    struct StaticState {
        std::uint64_t engineSerial = 0;
        Handle<T> _instance;
        bool applicationIsQuitting = false;
    };
    static StaticState& State() {
        static StaticState state;
        const Engine* engine = Engine::Current();
        const std::uint64_t serial = engine ? engine->Serial() : 0;
        if (state.engineSerial != serial) state = StaticState{serial};
        return state;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    StaticState& state = State();
    const std::string typeName = TypeNameOf<T>();
    if (state.applicationIsQuitting) {
        LogWarning("[Singleton] Instance '" + typeName +
                   "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(Lock());
    if (T* existing = state._instance.Get(); existing && !existing->IsPendingDestroy()) return existing;

    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    const std::vector<T*> found = engine->FindObjectsOfType<T>();
    state._instance = found.empty() ? nullptr : found.front();
    if (found.size() > 1) {
        LogError("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                 "Reopening the scene might fix it.");
    } else if (found.empty()) {
        SceneObject* singleton = engine->CreateObject("(singleton) " + typeName);
        T* created = singleton->AddComponent<T>();
        state._instance = created;
        singleton->MarkPersistent();
        LogInfo("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                singleton->ToString() + "' was created and kept across scene loads.");
    } else {
        LogInfo("[Singleton] Using instance already created: " + found.front()->sceneObject().Name());
    }
    return state._instance.Get();
}

// First instance wins; every later one removes its own scene object on creation.
template <class T>
class PersistentSingleton : public Component {
public:
    [[nodiscard]] static T* Instance() { return State().instance.Get(); }

    // The creation hook; derived classes override it and call this first.
    void OnCreate() override {
        StaticState& state = State();
        if (state.instance) {
            engine().Destroy(&sceneObject());
            return;
        }
        state.instance = static_cast<T*>(this);
    }

private:
    struct StaticState {
        std::uint64_t engineSerial = 0;
        Handle<T> instance;
    };
    static StaticState& State() {
        static StaticState state;
        const Engine* engine = Engine::Current();
        const std::uint64_t serial = engine ? engine->Serial() : 0;
        if (state.engineSerial != serial) state = StaticState{serial};
        return state;
    }
};

}  // namespace ww
