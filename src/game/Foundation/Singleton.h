#pragma once
// Base of the merge scene's managers: one instance per type and engine, kept in the engine's
// manager slot for the type, with fixed log lines. Once an instance of T has been destroyed,
// Instance() refuses until the engine loads a scene again (so that nothing unloading with the
// scene builds a new one); the rebuilt scene's manager is then found like the first.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

#include <string>

namespace ww {

template <class T>
class Singleton : public Component {
public:
    [[nodiscard]] static T* Instance();

    // Runs when an instance's scene object is destroyed (the component goes with it).
    void OnApplicationQuitOrDestroy() { engine().template ManagerGone<T>(this); }

    ~Singleton() override { OnApplicationQuitOrDestroy(); }

private:
    // The full name of T in the log lines, made once.
    static const std::string& FullTypeName() {
        static const std::string name = TypeNameOf<T>();
        return name;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (engine->ManagerLost<T>()) {
        LogWarning("[Singleton] Instance '" + FullTypeName() +
                   "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    if (T* existing = engine->Manager<T>()) return existing;

    // Placed managers are found, not made, even while their object is inactive or the component
    // disabled (a hidden panel's manager); only those on their way out are not.
    const std::string& typeName = FullTypeName();
    const std::vector<T*> found = engine->FindObjectsOfType<T>(true);
    engine->SetManager<T>(found.empty() ? nullptr : found.front());
    if (found.size() > 1) {
        LogError(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopening the scene might fix it.");
    } else if (found.empty()) {
        SceneObject* singleton = engine->CreateObject("(singleton) " + typeName);
        T* created = singleton->AddComponent<T>();
        engine->SetManager<T>(created);
        singleton->MarkPersistent();
        LogInfo("[Singleton] An instance of " + typeName + " is needed in the scene, so '" + singleton->ToString() +
                "' was created and kept across scene loads.");
    } else {
        LogInfo("[Singleton] Using instance already created: " + found.front()->sceneObject().Name());
    }
    return engine->Manager<T>();
}

// First instance wins; every later one removes its own scene object on creation.
template <class T>
class PersistentSingleton : public Component {
public:
    [[nodiscard]] static T* Instance() {
        Engine* engine = Engine::Current();
        return engine ? engine->Manager<T>() : nullptr;
    }

    // The creation hook; derived classes override it and call this first.
    void OnCreate() override {
        if (engine().template Manager<T>()) {
            engine().Destroy(&sceneObject());
            return;
        }
        engine().SetManager(static_cast<T*>(this));
    }
};

}  // namespace ww
