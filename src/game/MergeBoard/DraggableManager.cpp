/*
 * Turns pointer input into drag calls on one board object at a time. A press picks the object by a
 * ray and remembers it as a component handle; hold and release then go to that object wherever the
 * pointer has moved, with no new ray.
 */
#include "game/MergeBoard/DraggableManager.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"

#include <limits>

namespace ww {

void DraggableManager::OnCreate() {
    _camera = Camera::Main();
}

IDraggable* DraggableManager::Dragged() const {
    // The handle stores a Component, so a cross cast recovers the interface; it gives null once
    // the component is gone.
    return dynamic_cast<IDraggable*>(_draggable.Get());
}

IDraggable* DraggableManager::DraggableAt(glm::vec2 screenPixels) {
    RaycastHit hit;
    if (!Physics::RaycastFromScreen(screenPixels, hit, std::numeric_limits<float>::max(),
                                    Physics::kDefaultRaycastLayers) ||
        !hit.collider) {
        return nullptr;
    }
    for (const auto& c : hit.collider->sceneObject().Components()) {
        // A component awaiting destruction is passed over, so a drag cannot begin on it.
        if (c->IsPendingDestroy()) continue;
        if (auto* draggable = dynamic_cast<IDraggable*>(c.get())) return draggable;
    }
    return nullptr;
}

void DraggableManager::OnUpdate() {
    const Input& input = engine().input();
    // A press on a UI canvas (the HUD, a panel, the loading screen) is the UI's alone: the board
    // lies behind it.
    if (input.GetPointerDown() && !UI::IsPointerOverUI(engine(), input.PointerPosition())) {
        if (IDraggable* found = DraggableAt(input.PointerPosition())) {
            _draggable = dynamic_cast<Component*>(found);
            found->OnDragStart();
        }
    }
    // Press, hold and release are separate checks in this order, so one frame may run more than
    // one of them.
    if (input.GetPointer()) {
        if (IDraggable* dragged = Dragged()) dragged->OnDrag();
    }
    if (input.GetPointerUp()) {
        if (IDraggable* dragged = Dragged()) {
            dragged->OnDragEnd();
            _draggable.Reset();
        }
    }
}

}  // namespace ww
