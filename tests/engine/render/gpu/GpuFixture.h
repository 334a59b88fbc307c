#pragma once
// A hidden window with a GL renderer and an engine whose screen matches it. Every GPU test
// makes its own, so no GL state leaks between tests. The GPU tests run with the driver's debug
// output on (WW_GL_DEBUG, see GLDebugOutput.h): a GL error in a test fails it.

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLDebugOutput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ww::test {

class GpuTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 320;

    void SetUp() override {
        glErrorsBefore_ = GLDebugErrorCount();
        Open(false);
    }

    // A fresh window, engine and renderer; `gles`: on an OpenGL ES 3.0 context, as phones and
    // browsers have (false where the driver makes none).
    bool Open(bool gles) {
        Close();
        SetLogToStderr(false);
        window = Window::Create(
            WindowConfig{.title = "gpu test", .width = kWidth, .height = kHeight, .hidden = true, .gles = gles});
        if (!window && gles) return false;
        OpenWithWindow();
        return window && renderer;
    }

    void OpenWithWindow() {
        ASSERT_NE(window, nullptr) << "no GL window (is a display there?)";
        EngineConfig config;
        config.fixedFrameTime = 1.0f / 60.0f;
        config.headless = false;
        config.screen.width = window->DrawableWidth();
        config.screen.height = window->DrawableHeight();
        engine = std::make_unique<Engine>(config);
        window->FillScreen(engine->screen());
        renderer = Renderer::CreateGL(*window);
        ASSERT_NE(renderer, nullptr);
        engine->AddSystem(renderer.get());
    }

    void Close() {
        if (engine && renderer) engine->RemoveSystem(renderer.get());
        engine.reset();
        renderer.reset();
        window.reset();
        SetLogToStderr(true);
    }

    void TearDown() override {
        Close();
        std::string errors;
        for (const std::string& line : glErrorLines_.Messages()) {
            if (line.rfind("GL error", 0) == 0) errors += "\n  " + line;
        }
        EXPECT_EQ(GLDebugErrorCount(), glErrorsBefore_) << "GL errors in this test:" << errors;
    }
    // A test that makes a GL error on purpose takes it off the count.
    void ForgiveGLErrors() { glErrorsBefore_ = GLDebugErrorCount(); }

    // A camera at the origin looking along -Z.
    Camera* AddCamera(const glm::vec4& clear = glm::vec4(0, 0, 0, 1)) {
        SceneObject* o = engine->CreateObject("Camera");
        auto* c = o->AddComponent<Camera>();
        c->clearColor = clear;
        return c;
    }

    // The window's pixel (in its back buffer, before the swap) where frame pixel (x, y) shows,
    // scaled into the picture's place between the bars; origin bottom left.
    glm::ivec4 WindowPixel(int x, int y) {
        const Viewport view = window->GameViewport();
        const int wx = view.x + x * view.width / std::max(renderer->FrameWidth(), 1);
        const int wy = view.y + y * view.height / std::max(renderer->FrameHeight(), 1);
        std::uint8_t px[4] = {0, 0, 0, 0};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(wx, wy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::ivec4(px[0], px[1], px[2], px[3]);
    }

    // Frame pixel (x, y), origin bottom left, 0..255 per channel.
    glm::ivec4 FramePixel(int x, int y) {
        const std::vector<std::uint8_t> px = renderer->ReadFramePixels();
        const int w = renderer->FrameWidth();
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u;
        if (i + 3 >= px.size()) return glm::ivec4(-1);
        return glm::ivec4(px[i], px[i + 1], px[i + 2], px[i + 3]);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;

private:
    int glErrorsBefore_ = 0;
    LogCapture glErrorLines_;
};

}  // namespace ww::test
