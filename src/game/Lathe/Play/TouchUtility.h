#pragma once
// How the painting states read fingers. Touches come from the engine's input; the mouse counts as
// a touch with finger id -1 while its button is held (and in the frame it comes up) and no finger
// is down, so a desktop window and the automation console paint exactly as a finger does.

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

#include <optional>

namespace ww {

class TouchUtility {
public:
    static constexpr int MouseFingerId = -1;

    // True from the first use on (per engine); nothing in the game switches it off.
    [[nodiscard]] static bool Enabled() { return !CurrentState<Switch>().disabled; }
    static void SetEnabled(bool enabled) { CurrentState<Switch>().disabled = !enabled; }

    // Zero while disabled or without an engine.
    [[nodiscard]] static int TouchCount();
    // The touch with that index, 0 <= index < TouchCount(); a default record otherwise.
    [[nodiscard]] static Touch GetTouch(int index);
    // True when that finger's position lies over a UI element that takes pointer input.
    [[nodiscard]] static bool TouchedUI(int fingerId);
    // The first touch, when there is one and it is not over the UI: the finger that paints.
    [[nodiscard]] static std::optional<Touch> FirstTouchOffUI();

private:
    struct Switch {
        bool disabled = false;
    };
};

}  // namespace ww
