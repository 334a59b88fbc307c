#pragma once
// Queries on the screen-space UI: what lies under a pixel, and where an object is on screen.

#include <glm/vec2.hpp>

#include <optional>

namespace ww {

class Button;
class Engine;
class Graphic;
class SceneObject;

namespace UI {

struct RaycastHit {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
};

// The topmost raycast target (an enabled graphic with raycastTarget on an active object of an
// active canvas) under a pixel, or nothing.
[[nodiscard]] std::optional<RaycastHit> Raycast(Engine& engine, glm::vec2 pixel);
[[nodiscard]] bool IsPointerOverUI(Engine& engine, glm::vec2 pixel);
// At the primary pointer's position.
[[nodiscard]] bool IsPointerOverUI(Engine& engine);

// The button that the pointer would press at a pixel: the nearest enabled Button on or above
// the topmost hit. It may be not interactable (it still swallows the press).
[[nodiscard]] Button* ButtonAt(Engine& engine, glm::vec2 pixel);

// Where an object is on screen, in pixels (origin bottom left): for a UI object the centre of
// its rectangle; for any other object its world position seen through the engine's main camera. Nothing
// when the object is inactive, its canvas is hidden, there is no main camera, or it lies behind
// the camera.
[[nodiscard]] std::optional<glm::vec2> ScreenCenterOf(Engine& engine, const SceneObject& object);

// The automation console's click: the primary pointer goes down at `pixel` through the engine's
// input queue, one frame runs, it comes up at the same spot, and another frame runs. Buttons,
// collider presses and drag code all see an ordinary tap.
void ClickAt(Engine& engine, glm::vec2 pixel, float frameSeconds = 1.0f / 60.0f);
// ClickAt the object's ScreenCenterOf; false (and no frame run) when it has no place on screen.
bool Click(Engine& engine, const SceneObject& object, float frameSeconds = 1.0f / 60.0f);

}  // namespace UI
}  // namespace ww
