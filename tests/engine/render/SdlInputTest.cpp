// SDL events to engine pointer input: units, flipped y, touch ids, synthetic mouse events.

#include "engine/render/SdlInput.h"

#include "engine/core/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace ww::test {
namespace {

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
    void SetUp() override { mapper.SetSizes(540, 960, 1080, 1920); }  // a 2x high-DPI screen
    SdlInput mapper;
    Input input;
};

TEST_F(SdlInputMapping, MouseGoesToDrawablePixelsFromTheBottomLeft) {
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 100, 10);
    EXPECT_TRUE(mapper.Handle(down, input));
    input.BeginFrame();
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(200, 1920 - 20));
    SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, 540, 960);
    mapper.Handle(up, input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(1080, 0));
}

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
    input.BeginFrame();
    EXPECT_FALSE(input.GetPointerDown());
}

TEST_F(SdlInputMapping, FingersGetSmallStableIdsAndNormalisedPositions) {
    mapper.Handle(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), input);
    mapper.Handle(Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f), input);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(270, 1440));
    EXPECT_EQ(input.Touches()[1].fingerId, 1);
    EXPECT_EQ(input.Touches()[1].position, glm::vec2(540, 0));

    mapper.Handle(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f), input);
    input.BeginFrame();
    input.BeginFrame();
    mapper.Handle(Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f), input);
    input.BeginFrame();
    bool reused = false;
    for (const Touch& t : input.Touches()) reused = reused || (t.fingerId == 0 && t.phase == TouchPhase::Began);
    EXPECT_TRUE(reused) << "the lowest free id is reused";

    EXPECT_FALSE(mapper.Handle(Finger(SDL_FINGERMOTION, 555, 0.3f, 0.3f), input)) << "never went down";
    EXPECT_FALSE(mapper.Handle(Finger(SDL_FINGERUP, 555, 0.3f, 0.3f), input));
}

}  // namespace
}  // namespace ww::test
