#include "game/Lathe/Play/TouchUtility.h"

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

#include <optional>

namespace ww {

namespace {

// The mouse as a touch record, when its button is held or came up this frame. While fingers are on
// the screen the primary pointer is one of them, so the mouse stands aside.
std::optional<Touch> MouseTouch(const Input& input) {
    if (input.TouchCount() > 0) return std::nullopt;
    if (!input.GetPointer() && !input.GetPointerUp()) return std::nullopt;
    Touch t;
    t.fingerId = TouchUtility::MouseFingerId;
    t.position = input.PointerPosition();
    t.phase = input.GetPointerDown() ? TouchPhase::Began : input.GetPointerUp() ? TouchPhase::Ended : TouchPhase::Moved;
    return t;
}

}  // namespace

int TouchUtility::TouchCount() {
    Engine* engine = Engine::Current();
    if (!Enabled() || engine == nullptr) return 0;
    const Input& input = engine->input();
    return input.TouchCount() + (MouseTouch(input) ? 1 : 0);
}

Touch TouchUtility::GetTouch(int index) {
    Engine* engine = Engine::Current();
    if (!Enabled() || engine == nullptr || index < 0) return {};
    const Input& input = engine->input();
    if (index < input.TouchCount()) return input.Touches()[static_cast<std::size_t>(index)];
    if (index == input.TouchCount()) {
        if (auto mouse = MouseTouch(input)) return *mouse;
    }
    return {};
}

bool TouchUtility::TouchedUI(int fingerId) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return false;
    for (int i = 0; i < TouchCount(); ++i) {
        const Touch t = GetTouch(i);
        if (t.fingerId == fingerId) return UI::IsPointerOverUI(*engine, t.position);
    }
    return false;
}

std::optional<Touch> TouchUtility::FirstTouchOffUI() {
    if (!Enabled() || TouchCount() == 0) return std::nullopt;
    const Touch touch = GetTouch(0);
    if (TouchedUI(touch.fingerId)) return std::nullopt;
    return touch;
}

}  // namespace ww
