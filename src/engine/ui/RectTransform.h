#pragma once
// The layout rectangle of a UI object, placed inside its parent's rectangle:
//   the anchors (0..1 of the parent's size) give a reference rectangle in the parent; the pivot
//   (0..1 of this rectangle) lands at the anchors' pivot point plus anchoredPosition; the size is
//   the anchors' span plus sizeDelta. Equal anchors: a fixed-size box; anchors 0 and 1: stretch.
// Units are the canvas's reference pixels. The scene object's local scale (x, y) and rotation
// about z apply around the pivot and carry over to the children; its local position is not used.
// A UI object without a RectTransform fills its parent's rectangle.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace ww {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // Children draw and take input only inside this rectangle (its screen-aligned bounds).
    bool clipChildren = false;

    // Fixed-size box with its pivot at the anchor point (x, y) of the parent.
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotPoint = glm::vec2(0.5f));
    // Fills the parent minus insets (left, bottom, right, top).
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    struct Layout {
        glm::vec2 pivotPosition{0.0f};  // in the parent's rectangle, from its bottom left
        glm::vec2 size{0.0f};
    };
    [[nodiscard]] Layout Compute(glm::vec2 parentSize) const;

    std::string TypeName() const override { return "RectTransform"; }
    void Report(nlohmann::json& out) const override;
};

}  // namespace ww
