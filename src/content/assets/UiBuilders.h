#pragma once
// Small builders for screen-space HUDs: child objects placed or stretched in their parent's
// rectangle, pictures, nine-sliced faces, labels in the game's type style, and the steady
// animations that make a HUD feel alive.

#include "engine/anim/AnimatorController.h"
#include "engine/ui/Sprite.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace ww {

class Image;
class RectTransform;
class SceneObject;
class Text;

namespace ui_build {

SceneObject* Node(SceneObject& parent, std::string name);
RectTransform* Rect(SceneObject& object);
// A fixed-size box with its pivot at `anchor` of the parent plus `position` (reference pixels).
SceneObject* Placed(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    glm::vec2 pivot = glm::vec2(0.5f));
// Fills the parent minus `inset` on every side.
SceneObject* Stretched(SceneObject& parent, std::string name, float inset = 0.0f);
Image* Picture(SceneObject& object, const Sprite& sprite, const glm::vec4& color = glm::vec4(1.0f),
               bool preserveAspect = true);
Image* Sliced(SceneObject& object, const Sprite& sprite, float cornerScale = 1.0f);
// One line, shrunk to fit; `outline` > 0 adds the game's dark ink rim and a drop shadow.
Text* Label(SceneObject& object, const std::string& text, float size, const glm::vec4& color, float outline = 0.0f);

// A gentle, endless swell of the scale by `amount` over `period` seconds.
[[nodiscard]] std::shared_ptr<AnimatorController> Breathing(float amount, float period);
// A one-shot squash and stretch on `trigger`, back to rest afterwards.
[[nodiscard]] std::shared_ptr<AnimatorController> PunchOnTrigger(const char* trigger, float squash, float stretch,
                                                                 float length);

}  // namespace ui_build
}  // namespace ww
