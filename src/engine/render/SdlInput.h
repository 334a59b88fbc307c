#pragma once
// Turns SDL events into the engine's pointer input. Positions come out in drawable pixels with
// the origin at the bottom left (SDL's y runs top-down, and its mouse coordinates are in window
// units). Touches get small stable finger ids (the lowest free one), the mouse is finger -1, and
// the mouse events SDL synthesises from touches are ignored so that one touch is one pointer.

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>

union SDL_Event;

namespace ww {

class Input;

class SdlInput {
public:
    // Window size in window units, drawable size in pixels, and the game's picture inside the
    // drawable (pixels from the bottom left; a zero size: the whole drawable). Positions come out
    // relative to the picture, so that input maps through a letterbox.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, int viewX = 0,
                  int viewY = 0, int viewWidth = 0, int viewHeight = 0);

    // Feeds one event to `input`; true when it was a pointer event.
    bool Handle(const SDL_Event& event, Input& input);

    [[nodiscard]] glm::vec2 FromWindowUnits(int x, int y) const;
    [[nodiscard]] glm::vec2 FromNormalized(float x, float y) const;

private:
    int FingerFor(std::int64_t sdlFinger, bool create);

    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int drawableWidth_ = 1;
    int drawableHeight_ = 1;
    int viewX_ = 0;
    int viewY_ = 0;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> our small id
};

}  // namespace ww
