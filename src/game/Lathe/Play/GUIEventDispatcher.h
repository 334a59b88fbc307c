#pragma once
// The lathe mode's HUD bus: the play states announce what happens, the HUD reacts, and neither
// knows the other. Each engine has its own dispatcher (Engine::State), so a new engine starts with
// an empty map and two engines never hear each other.
//
// Each id keeps its callbacks in registration order, repeats allowed. An id enters the map with
// its first registration and leaves it when its last callback is removed or the map is cleared.
// Notifying works on a snapshot of the id's callbacks: one registered meanwhile first runs at the
// next notification, one removed meanwhile (or cleared away) does not run any more.

#include "engine/core/Action.h"
#include "game/Lathe/Play/GUIEventID.h"

#include <any>
#include <functional>
#include <map>

namespace ww {

class GUIEventDispatcher {
public:
    // The parameter travels untyped: an int for UpdateMoney, a float for StartEvaluating, empty
    // for the rest.
    using Callbacks = Action<const std::any&>;
    using Callback = Callbacks::Function;
    using Token = Callbacks::Token;

    [[nodiscard]] static GUIEventDispatcher& Instance();

    // A member callback, removable again by the same (object, method) pair.
    template <class T>
    void RegisterEvent(GUIEventID eventId, T* target, void (T::*method)(const std::any&)) {
        allCallbacks[eventId].Add(target, method);
    }
    // A plain callback; the token removes it again.
    Token RegisterEvent(GUIEventID eventId, Callback callback) {
        return allCallbacks[eventId].Add(std::move(callback));
    }

    // Removes the last registration of the pair; absent pairs are ignored.
    template <class T>
    void RemoveEvent(GUIEventID eventId, T* target, void (T::*method)(const std::any&)) {
        const auto it = allCallbacks.find(eventId);
        if (it == allCallbacks.end()) return;
        it->second.Remove(target, method);
        if (it->second.Count() == 0) allCallbacks.erase(it);
    }
    void RemoveEvent(GUIEventID eventId, Token token);

    void NotifyEvent(GUIEventID eventId, const std::any& param = {});
    void ClearEvent();

    [[nodiscard]] bool HasEvent(GUIEventID eventId) const { return allCallbacks.count(eventId) != 0; }
    [[nodiscard]] std::size_t CallbackCount(GUIEventID eventId) const;

private:
    std::map<GUIEventID, Callbacks> allCallbacks;
};

// Reads an event parameter back as its documented type; the fallback when it is missing or of
// another type (a sender's mistake must not take the HUD down).
template <class T>
[[nodiscard]] T GUIEventParam(const std::any& param, T fallback = T{}) {
    if (const T* value = std::any_cast<T>(&param)) return *value;
    return fallback;
}

}  // namespace ww
