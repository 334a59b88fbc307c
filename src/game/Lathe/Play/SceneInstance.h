#pragma once
// The registration behind the lathe's two scene-wide components (the play system and the level
// manager): the registered one while it lives, else the one found in the scene, else a new one on
// an object of its own. It belongs to one engine run.

#include "engine/core/Engine.h"
#include "game/Foundation/PerRun.h"

#include <string>

namespace ww {

template <class T>
class SceneInstance {
public:
    [[nodiscard]] static T* Get(const char* objectName) {
        if (T* registered = Registered()) return registered;
        Engine* engine = Engine::Current();
        if (engine == nullptr) return nullptr;
        if (T* found = engine->FindObjectOfType<T>()) {
            registered_ = Handle<T>(found);
            return found;
        }
        SceneObject* object = engine->CreateObject(objectName);
        T* created = object->template AddComponent<T>();  // registers itself on creation
        if (!Registered()) registered_ = Handle<T>(created);
        return Registered();
    }

    // The creation step: false when a different one is registered already (the newcomer then
    // removes its object).
    [[nodiscard]] static bool Register(T* self) {
        T* registered = Registered();
        if (registered != nullptr && registered != self) return false;
        registered_ = Handle<T>(self);
        return true;
    }

    static void Clear() { registered_ = Handle<T>{}; }

    [[nodiscard]] static T* Registered() {
        T* t = registered_.Get().Get();
        return (t != nullptr && !t->IsPendingDestroy()) ? t : nullptr;
    }

private:
    static inline PerRun<Handle<T>> registered_{Handle<T>{}};
};

}  // namespace ww
