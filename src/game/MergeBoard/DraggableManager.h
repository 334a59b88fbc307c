#pragma once
// The per-frame input router of the board: finds what is draggable under the finger when it
// goes down and forwards press, hold and release to it. A press that lands on a shown UI
// canvas picks nothing up.

#include "engine/core/Component.h"
#include "game/MergeBoard/IDraggable.h"

#include <cstdint>

namespace ww {

class Camera;

class DraggableManager : public Component {
public:
    std::uint32_t _layerMask = 0xFFFFFFFFu;  // editor value; the drag ray does not read it
    Handle<Camera> _camera;                  // the main camera, taken on creation

    void OnCreate() override;
    void OnUpdate() override;

    // The draggable being dragged, or null (also once its object is gone).
    [[nodiscard]] IDraggable* Dragged() const;
    // What the drag ray finds under a screen point: the draggable component of the collider
    // hit first, or null.
    [[nodiscard]] static IDraggable* DraggableAt(glm::vec2 screenPixels);

    std::string TypeName() const override { return "DraggableManager"; }

private:
    Handle<Component> _draggable;  // the component implementing IDraggable
};

}  // namespace ww
