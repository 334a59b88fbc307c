/*
 * Place() and Stretch() only write the public layout fields; Compute() derives the rectangle from
 * them and the parent's size, clamping negative sizes to zero.
 */
#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>
#include <nlohmann/json.hpp>

namespace ww {

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
}

// With a parent width of 200, left 10 and right 30, the width is 160 and the centre shifts by -10
// to 90, so the box spans 10 to 170.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

RectTransform::Layout RectTransform::Compute(glm::vec2 parentSize) const {
    const glm::vec2 aMin = parentSize * anchorMin;
    const glm::vec2 aMax = parentSize * anchorMax;
    Layout l;
    l.size = glm::max(aMax - aMin + sizeDelta, glm::vec2(0.0f));
    l.pivotPosition = aMin + (aMax - aMin) * pivot + anchoredPosition;
    return l;
}

void RectTransform::Report(nlohmann::json& out) const {
    out["anchoredPosition"] = {anchoredPosition.x, anchoredPosition.y};
    out["sizeDelta"] = {sizeDelta.x, sizeDelta.y};
}

}  // namespace ww
