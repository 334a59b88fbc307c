#pragma once
// The drag component of a tool item: lifts the tool and makes it follow the finger at a fixed
// distance from the camera; on release the tool item decides where it goes.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "game/MergeBoard/IDraggable.h"

namespace ww {

class Camera;
class Collider;
class MergableController;

class MergableMovement : public Component, public IDraggable {
public:
    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        // Master switch of dragging; false when a run starts, so the first press (which the
        // new-tool panel turns into canTouch = true) is what enables dragging.
        bool canTouch = false;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // While a tool is dragged its picture lies on this layer, which a camera of its own draws
    // over the HUD: the finger carries it over the gold and the buttons, not under them.
    static constexpr int kDraggedLayer = 12;

    float _movementSpeed = 10.0f;  // editor value; not read
    float _distance = 0.0f;        // camera distance kept while dragging; set at drag start
    Handle<Camera> _camera;
    Handle<MergableController> _mergableController;
    Handle<Collider> _collider;

    void OnEnable() override;

    void OnDragStart() override;
    void OnDrag() override;
    void OnDragEnd() override;

    std::string TypeName() const override { return "MergableMovement"; }

private:
    // Puts the tool's picture (mesh and badge) on kDraggedLayer, or back where it was.
    void Lift(bool lifted);
    int restingLayer_ = 0;
    bool lifted_ = false;
};

}  // namespace ww
