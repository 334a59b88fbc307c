// The window's event loop: closing quits, pointer events arrive in drawable pixels, sizes and
// frame settings reach the engine.

#include "GpuFixture.h"

#include <SDL.h>

namespace ww::test {
namespace {

TEST_F(GpuTest, PollEventsFeedsPointerInputAndTheScreen) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.windowID = SDL_GetWindowID(window->Native());
    down.button.x = 10;
    down.button.y = 20;
    SDL_PushEvent(&down);
    EXPECT_TRUE(window->PollEvents(*engine));
    engine->RunFrames(1);
    EXPECT_TRUE(engine->input().GetPointerDown());
    const float scale = window->DpiScale();
    EXPECT_EQ(engine->input().PointerPosition(),
              glm::vec2(10 * scale, static_cast<float>(window->DrawableHeight()) - 20 * scale));
    EXPECT_EQ(engine->screen().width, window->DrawableWidth());
    EXPECT_EQ(engine->screen().height, window->DrawableHeight());
    EXPECT_GE(window->RefreshRate(), 0);
}

TEST_F(GpuTest, ClosingTheWindowRequestsQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PollEvents(*engine));
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(engine->QuitRequested());
    engine->RunFrames(5);
    EXPECT_EQ(renderer->FramesDrawn(), 0) << "a quit engine runs no more frames";
}

TEST_F(GpuTest, PaceFrameAppliesTheVSyncSetting) {
    Time time;
    time.vSyncCount = 0;
    time.targetFrameRate = 50;
    window->PaceFrame(time);
    EXPECT_EQ(window->VSync(), 0);
}

}  // namespace
}  // namespace ww::test
