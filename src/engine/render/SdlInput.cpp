/*
 * Translates SDL mouse and touch events into pointer calls on Input. SetSizes should run first and
 * again whenever the window or picture changes, because both conversions use the sizes it stores.
 * A finger gets its id when it goes down and keeps it in a map until it lifts.
 */
#include "engine/render/SdlInput.h"

#include "engine/core/Input.h"

#include <SDL.h>

#include <algorithm>

namespace ww {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, int viewX, int viewY,
                        int viewWidth, int viewHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
    // Without a real picture size the offset is dropped too, so positions are relative to the
    // whole drawable.
    const bool whole = viewWidth <= 0 || viewHeight <= 0;
    viewX_ = whole ? 0 : viewX;
    viewY_ = whole ? 0 : viewY;
}

glm::vec2 SdlInput::FromWindowUnits(int x, int y) const {
    // Scales window units to pixels, then flips y. With an 800x600 window, a 1600x1200 drawable
    // and no offset, the mouse at (100, 50) becomes (200, 1100).
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {static_cast<float>(x) * sx - static_cast<float>(viewX_),
            static_cast<float>(drawableHeight_) - static_cast<float>(y) * sy - static_cast<float>(viewY_)};
}

glm::vec2 SdlInput::FromNormalized(float x, float y) const {
    // Touches come as fractions of the window, so only the drawable size matters: y = 0.25 of 1200
    // pixels gives 900 from the bottom.
    return {x * static_cast<float>(drawableWidth_) - static_cast<float>(viewX_),
            (1.0f - y) * static_cast<float>(drawableHeight_) - static_cast<float>(viewY_)};
}

int SdlInput::FingerFor(std::int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    // Not -1, which is the mouse's id; callers test for any negative value.
    if (!create) return -2;
    // The lowest id no finger down holds, so ids stay small and are reused.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == id; })) ++id;
    // With ids 0 and 2 held, the next finger gets 1.
    fingers_[sdlFinger] = id;
    return id;
}

bool SdlInput::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as a pointer; others are left to the caller by returning
            // false.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                input.PushDown(FromWindowUnits(e.button.x, e.button.y), -1);
            } else {
                input.PushUp(FromWindowUnits(e.button.x, e.button.y), -1);
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.PushMove(FromWindowUnits(e.motion.x, e.motion.y), -1);
            return true;
        case SDL_FINGERDOWN: {
            const int id = FingerFor(static_cast<std::int64_t>(e.tfinger.fingerId), true);
            input.PushDown(FromNormalized(e.tfinger.x, e.tfinger.y), id);
            return true;
        }
        case SDL_FINGERMOTION: {
            const int id = FingerFor(static_cast<std::int64_t>(e.tfinger.fingerId), false);
            if (id < 0) return false;  // a finger we never saw go down
            input.PushMove(FromNormalized(e.tfinger.x, e.tfinger.y), id);
            return true;
        }
        case SDL_FINGERUP: {
            const int id = FingerFor(static_cast<std::int64_t>(e.tfinger.fingerId), false);
            if (id < 0) return false;
            // Frees the id for the next touch; the local copy still serves the PushUp below.
            fingers_.erase(static_cast<std::int64_t>(e.tfinger.fingerId));
            input.PushUp(FromNormalized(e.tfinger.x, e.tfinger.y), id);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace ww
