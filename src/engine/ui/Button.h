#pragma once
// A pressable UI object. The press starts when the primary pointer goes down over one of the
// button's raycast targets (its own graphics or its children's) and clicks when it comes up
// over the same button; moving off and back while held still clicks, releasing elsewhere does
// not. While held over the button it shrinks and darkens a little; when not interactable it
// takes no presses and it and its children are drawn greyed out.

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/ui/UIGeometry.h"

#include <functional>

namespace ww {

class Button : public Component {
public:
    Action<> onClick;
    bool interactable = true;
    float pressedScale = 0.94f;  // of the button's size while held
    UITint pressedTint{0.82f, 1.0f, 1.0f};
    UITint disabledTint{0.75f, 0.15f, 1.0f};

    // Adds a click handler (same as onClick.Add).
    Action<>::Token AddListener(std::function<void()> fn) { return onClick.Add(std::move(fn)); }
    // Runs the click handlers as a click would (nothing when not interactable or inactive).
    void Click();

    // Held down by the pointer (whether or not the pointer is still over it).
    [[nodiscard]] bool IsPressed() const { return pressed_; }
    // Held down with the pointer over it: the pressed look is shown.
    [[nodiscard]] bool IsPressedVisual() const { return pressed_ && pointerOver_; }
    // 0..1, eases towards the pressed look and back.
    [[nodiscard]] float PressAmount() const { return pressAmount_; }
    // The tint its subtree is drawn with now, and the scale about its pivot.
    [[nodiscard]] UITint CurrentTint() const;
    [[nodiscard]] float CurrentScale() const { return 1.0f + (pressedScale - 1.0f) * pressAmount_; }

    // Eases the pressed look by `seconds`; the UI's draw walk calls it once per frame.
    void AdvanceVisual(float seconds);

    void OnDisable() override;
    std::string TypeName() const override { return "Button"; }
    void Report(nlohmann::json& out) const override;

private:
    friend class UISystem;
    void SetPressState(bool pressed, bool over) {
        pressed_ = pressed;
        pointerOver_ = over;
    }

    bool pressed_ = false;
    bool pointerOver_ = false;
    float pressAmount_ = 0.0f;
};

}  // namespace ww
