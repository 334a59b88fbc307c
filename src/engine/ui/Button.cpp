/*
 * Runs the click handlers and turns the press state into a look: AdvanceVisual moves a single 0..1
 * press amount over time, and CurrentTint blends from it.
 */
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    onClick.Invoke();
}

UITint Button::CurrentTint() const {
    if (!interactable) return disabledTint;
    const float t = pressAmount_;
    return {1.0f + (pressedTint.brightness - 1.0f) * t, 1.0f + (pressedTint.saturation - 1.0f) * t,
            1.0f + (pressedTint.alpha - 1.0f) * t};
}

void Button::AdvanceVisual(float seconds) {
    constexpr float kPressTime = 0.06f;  // short enough to feel immediate, long enough not to flicker
    const float target = (IsPressedVisual() && interactable) ? 1.0f : 0.0f;
    const float step = seconds / kPressTime;
    // Linear and clamped at the target: a 0.03 s frame moves it by 0.5, and a frame of 0.06 s or
    // more lands exactly on 0 or 1.
    pressAmount_ =
        target > pressAmount_ ? std::min(target, pressAmount_ + step) : std::max(target, pressAmount_ - step);
}

void Button::OnDisable() {
    pressed_ = false;
    pointerOver_ = false;
    pressAmount_ = 0.0f;
}

void Button::Report(nlohmann::json& out) const {
    out["interactable"] = interactable;
}

}  // namespace ww
