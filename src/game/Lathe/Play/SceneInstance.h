#pragma once
// The lookup behind the lathe's two scene-wide components (the play system and the level
// manager), kept in the engine's manager slot for the type: the registered one while it lives,
// else the one found in the scene, else a new one on an object of its own.

#include "engine/core/Engine.h"

namespace ww {

template <class T>
class SceneInstance {
public:
    [[nodiscard]] static T* Get(const char* objectName) {
        if (T* registered = Registered()) return registered;
        Engine* engine = Engine::Current();
        if (engine == nullptr) return nullptr;
        if (T* found = engine->FindObjectOfType<T>()) {
            engine->SetManager(found);
            return found;
        }
        SceneObject* object = engine->CreateObject(objectName);
        T* created = object->template AddComponent<T>();  // registers itself on creation
        if (!Registered()) engine->SetManager(created);
        return Registered();
    }

    // The creation step: false when a different one is registered already (the newcomer then
    // removes its object).
    [[nodiscard]] static bool Register(T* self) {
        T* registered = Registered();
        if (registered != nullptr && registered != self) return false;
        self->engine().SetManager(self);
        return true;
    }

    static void Clear() {
        if (Engine* engine = Engine::Current()) engine->SetManager<T>(nullptr);
    }

    [[nodiscard]] static T* Registered() {
        const Engine* engine = Engine::Current();
        return engine != nullptr ? engine->Manager<T>() : nullptr;
    }
};

}  // namespace ww
