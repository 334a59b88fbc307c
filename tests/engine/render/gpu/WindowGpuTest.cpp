// The window's event loop: closing quits, pointer events arrive in drawable pixels, sizes and
// frame settings reach the engine.

#include "GpuFixture.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace ww::test {
namespace {

TEST_F(GpuTest, PollEventsFeedsPointerInputAndTheScreen) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // SDL window events carry the id of their window, so the made-up event names the fixture's
    // own.
    down.button.windowID = SDL_GetWindowID(window->Native());
    down.button.x = 10;
    down.button.y = 20;
    SDL_PushEvent(&down);
    EXPECT_TRUE(window->PollEvents(*engine));
    // The polled press is read through the engine's input during a frame, so one has to run before
    // it is checked.
    engine->RunFrames(1);
    EXPECT_TRUE(engine->input().GetPointerDown());
    const float scale = window->DpiScale();
    // SDL counts y from the top in window units, the engine from the bottom in drawable pixels. At
    // scale 1 and height 320, the point (10, 20) becomes (10, 300).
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
    // False tells the caller's loop to stop, and the same poll also marks the window closed and
    // asks the engine to quit.
    EXPECT_FALSE(window->PollEvents(*engine));
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(engine->QuitRequested());
    engine->RunFrames(5);
    EXPECT_EQ(renderer->FramesDrawn(), 0) << "a quit engine runs no more frames";
}

// Resized to landscape, the portrait picture keeps its shape: the screen is the picture's size,
// the frame is drawn at that size and reads back whole.
TEST_F(GpuTest, ALandscapeWindowKeepsThePortraitPictureBetweenBars) {
    SDL_SetWindowSize(window->Native(), 2 * kHeight, kHeight);
    SDL_PumpEvents();
    EXPECT_TRUE(window->PollEvents(*engine));
    const Viewport view = window->GameViewport();
    EXPECT_EQ(view.height, window->DrawableHeight());
    EXPECT_NEAR(static_cast<float>(view.width) / static_cast<float>(view.height), static_cast<float>(kWidth) / kHeight,
                0.01f);
    EXPECT_EQ(view.x, (window->DrawableWidth() - view.width) / 2);
    EXPECT_EQ(engine->screen().width, view.width);
    EXPECT_EQ(engine->screen().height, view.height);
    AddCamera(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    engine->RunFrames(1);
    EXPECT_EQ(renderer->FrameWidth(), view.width);
    EXPECT_EQ(FramePixel(0, 0), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(FramePixel(view.width - 1, view.height - 1), glm::ivec4(0, 255, 0, 255));
}

// The debug output is there to be trusted: a GL error made on purpose is seen.
TEST_F(GpuTest, TheDebugOutputReportsAGLError) {
    if (!GLDebugOutputWanted()) GTEST_SKIP() << "WW_GL_DEBUG is not set";
    const int before = GLDebugErrorCount();
    glBindFramebuffer(GL_FRAMEBUFFER, 987654u);  // a name never made
    EXPECT_EQ(GLDebugErrorCount(), before + 1);
    ForgiveGLErrors();
}

TEST_F(GpuTest, FocusLossAndMinimisingPauseUntilTheWindowIsBack) {
    const struct {
        // Both events pause, but only minimising makes the window invisible; one without focus may
        // still be in view.
        Uint8 away, back;
        bool invisible;
    } cases[] = {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, false},
                 {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, true}};
    for (const auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->Native());
        e.window.event = c.away;
        SDL_PushEvent(&e);
        window->PollEvents(*engine);
        EXPECT_TRUE(window->Paused());
        EXPECT_EQ(window->Invisible(), c.invisible);
        // The same event can be reused because SDL_PushEvent copies it into the queue.
        e.window.event = c.back;
        SDL_PushEvent(&e);
        window->PollEvents(*engine);
        // The window must be running again here, since the next case starts from the same one.
        EXPECT_FALSE(window->Paused());
    }
}

TEST_F(GpuTest, PaceFrameAppliesTheVSyncSetting) {
    Time time;
    // Zero turns vertical sync off, and the rate of 50 allows 20 ms a frame. The test checks just
    // the sync setting, not the elapsed time.
    time.vSyncCount = 0;
    time.targetFrameRate = 50;
    window->PaceFrame(time);
    EXPECT_EQ(window->VSync(), 0);
}

}  // namespace
}  // namespace ww::test
