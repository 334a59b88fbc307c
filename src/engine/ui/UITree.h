#pragma once
// Walks the UI trees: root canvases in draw order and, below each, the active objects in
// hierarchy order with their rectangle-to-screen transforms. Layout is computed on every walk
// from the rect transforms (the trees are small), so it always matches the current screen.

#include "engine/ui/UIGeometry.h"

#include <glm/mat3x3.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace ww {

class Canvas;
class Engine;
class SceneObject;

struct UIElement {
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
    glm::mat3 toScreen{1.0f};  // rectangle space (origin bottom left) -> screen pixels
    glm::vec2 size{0.0f};      // of the rectangle, in its own units
    UITint tint;               // from the buttons on the way down (visual walks only)
    glm::vec4 clip = kNoClip;  // from ancestors with clipChildren, in pixels
    float canvasScale = 1.0f;
};

namespace UITree {

// Active, enabled canvases that are not inside another canvas, by sort order, ties in scene order.
[[nodiscard]] std::vector<Canvas*> CanvasesInDrawOrder(Engine& engine);
// The outermost canvas whose object is this one or an ancestor; nullptr for non-UI objects.
[[nodiscard]] Canvas* RootCanvasOf(const SceneObject& object);

// Calls `visit` for the canvas's object and every active descendant, parents first, siblings in
// order. A visual walk also applies the buttons' pressed and disabled looks (and advances their
// press animation by `seconds`); input walks use the plain layout.
void Walk(Canvas& canvas, bool visual, float seconds, const std::function<void(const UIElement&)>& visit);

// The element of one object (plain layout), or nothing when it is not on an active canvas or
// is inactive itself.
[[nodiscard]] std::optional<UIElement> Resolve(const SceneObject& object);

}  // namespace UITree
}  // namespace ww
