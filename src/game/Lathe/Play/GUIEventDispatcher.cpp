#include "game/Lathe/Play/GUIEventDispatcher.h"

#include "engine/core/Engine.h"

namespace ww {

GUIEventDispatcher& GUIEventDispatcher::Instance() {
    return CurrentState<GUIEventDispatcher>();
}

void GUIEventDispatcher::RemoveEvent(GUIEventID eventId, Token token) {
    const auto it = allCallbacks.find(eventId);
    if (it == allCallbacks.end()) return;
    it->second.Remove(token);
    // HasEvent only tests for an entry, so an emptied list must not stay.
    if (it->second.Count() == 0) allCallbacks.erase(it);
}

void GUIEventDispatcher::NotifyEvent(GUIEventID eventId, const std::any& param) {
    const auto it = allCallbacks.find(eventId);
    if (it == allCallbacks.end()) return;
    // A callback may clear the map or remove its id's entry while this one runs: the entry's
    // Action then hands its callbacks to this invoke, which stops after the running one.
    it->second.Invoke(param);
}

void GUIEventDispatcher::ClearEvent() {
    // Each list is cleared before the map drops it: a snapshot in NotifyEvent may still be
    // running, and cleared callbacks must not run from it.
    for (auto& [id, callbacks] : allCallbacks) callbacks.Clear();
    allCallbacks.clear();
}

std::size_t GUIEventDispatcher::CallbackCount(GUIEventID eventId) const {
    const auto it = allCallbacks.find(eventId);
    return it == allCallbacks.end() ? 0 : it->second.Count();
}

}  // namespace ww
