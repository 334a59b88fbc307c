// SDL events to engine pointer input: units, flipped y, touch ids, synthetic mouse events.

#include "engine/render/SdlInput.h"
#include "engine/render/Window.h"

#include "engine/core/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace ww::test {
namespace {

// Feeds hand-made SDL events to the mapper and reads the outcome from the engine's Input. Handle
// converts an event and returns whether it was taken; the input shows it only after the next
// BeginFrame, so tests call the two in that order. Mouse positions arrive in window units and
// finger positions as fractions of the window, both with y down, and both come out as drawable
// pixels with y up. With a viewport set, positions count from the picture's corner instead of the
// drawable's.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class SdlInputMapping : public ::testing::Test {
protected:
    // Window size first, then drawable size. No viewport is passed, so positions are measured over
    // the whole drawable.
    void SetUp() override { mapper.SetSizes(540, 960, 1080, 1920); }  // a 2x high-DPI screen
    SdlInput mapper;
    Input input;
};

TEST_F(SdlInputMapping, MouseGoesToDrawablePixelsFromTheBottomLeft) {
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 100, 10);
    EXPECT_TRUE(mapper.Handle(down, input));
    input.BeginFrame();
    EXPECT_TRUE(input.GetPointerDown());
    // Doubling for the pixel density gives (200, 20) from the top, and flipping y gives 1920 - 20
    // = 1900.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(200, 1920 - 20));
    SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, 540, 960);
    mapper.Handle(up, input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(1080, 0));
}

// A landscape window showing the portrait picture between bars: positions are the picture's.
TEST(SdlInputLetterbox, PositionsAreMeasuredFromThePictureAndMapThroughTheBars) {
    SdlInput mapper;
    Input input;
    // The picture is 1080 * 0.5625 = 607.5 wide, rounded to 608, and centred at (1920 - 608) / 2 =
    // 656.
    const Viewport view = FitViewport(1920, 1080, 540.0f / 960.0f);
    mapper.SetSizes(960, 540, 1920, 1080, view.x, view.y, view.width, view.height);
    ASSERT_EQ(view.width, 608);
    ASSERT_EQ(view.x, 656);
    // Window x 328 is drawable pixel 656, exactly the left edge of the picture, so it maps to 0.
    // The top row maps to the full height, 1080.
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 328, 0);  // the picture's top left corner
    mapper.Handle(down, input);
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition(), glm::vec2(0, 1080));
    Input touch;
    // Half of 1920 is 960, less the 656 bar leaves 304. Fingers are fractions of the window, bars
    // included, not of the picture.
    SDL_Event finger = Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);  // the middle of the window
    mapper.Handle(finger, touch);
    touch.BeginFrame();
    EXPECT_EQ(touch.PointerPosition(), glm::vec2(304, 540)) << "the middle of the picture";
}

// The picture takes the full width or height, whichever fits, and the rest is split evenly. For
// 1080x2400 the height is 1080 / 0.5625 = 1920, leaving bars of (2400 - 1920) / 2 = 240.
TEST(FitViewportTest, KeepsTheAspectCentredInAnyDrawable) {
    struct Case {
        int w, h;
        float aspect;
        Viewport expected;
    } cases[] = {
        {1080, 1920, 0.5625f, {0, 0, 1080, 1920}},    // the shape it was made for
        {1920, 1080, 0.5625f, {656, 0, 608, 1080}},   // landscape: bars left and right
        {1080, 2400, 0.5625f, {0, 240, 1080, 1920}},  // a tall phone: bars above and below
        {801, 600, 0.0f, {0, 0, 801, 600}},           // no aspect kept: the whole drawable
        {0, 0, 0.5625f, {0, 0, 1, 1}},                // a zero-sized drawable never gives a zero picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(FitViewport(c.w, c.h, c.aspect), c.expected);
    }
}

// SDL can send a mouse event alongside a touch, marked with SDL_TOUCH_MOUSEID. Taking both would
// count one press twice, so the marked ones are refused, for motion as well as buttons.
TEST_F(SdlInputMapping, MouseEventsMadeFromTouchesAndOtherButtonsAreIgnored) {
    SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(mapper.Handle(synthetic, input));
    SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(mapper.Handle(right, input));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(mapper.Handle(motion, input));
    // The return values alone would not show a press that was queued anyway, so the input is
    // checked after a frame too.
    input.BeginFrame();
    EXPECT_FALSE(input.GetPointerDown());
}

TEST_F(SdlInputMapping, FingersGetSmallStableIdsAndNormalisedPositions) {
    // SDL's finger ids can be any number; the mapper hands out 0, 1 and so on in order of arrival.
    // Here 0.25 of 1080 is 270, and 0.25 down from the top of 1920 is 1440 from the bottom.
    mapper.Handle(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), input);
    mapper.Handle(Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f), input);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(270, 1440));
    EXPECT_EQ(input.Touches()[1].fingerId, 1);
    EXPECT_EQ(input.Touches()[1].position, glm::vec2(540, 0));

    mapper.Handle(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f), input);
    // The first frame reports the finger as lifted and the second moves past it, so the touch
    // found later is not the old one.
    input.BeginFrame();
    input.BeginFrame();
    mapper.Handle(Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f), input);
    input.BeginFrame();
    bool reused = false;
    // Finger 42 is still down with id 1, so the list holds more than the new touch. Searching for
    // id 0 in the Began phase avoids relying on its order.
    for (const Touch& t : input.Touches()) reused = reused || (t.fingerId == 0 && t.phase == TouchPhase::Began);
    EXPECT_TRUE(reused) << "the lowest free id is reused";

    // Only a finger going down is given an id, so a move or lift from an unknown finger has
    // nothing to map to and is refused.
    EXPECT_FALSE(mapper.Handle(Finger(SDL_FINGERMOTION, 555, 0.3f, 0.3f), input)) << "never went down";
    EXPECT_FALSE(mapper.Handle(Finger(SDL_FINGERUP, 555, 0.3f, 0.3f), input));
}

}  // namespace
}  // namespace ww::test
