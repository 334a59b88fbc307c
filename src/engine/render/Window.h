#pragma once
// The application window: SDL2 with an OpenGL 3.3 core context (GLES 3.0 on phones), portrait by
// default, resizable and high-DPI aware. It turns SDL's mouse and touch events into the engine's
// pointer input (drawable pixels, origin bottom left) and keeps engine.screen() current.

#include "engine/render/SdlInput.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace ww {

class Engine;
struct Screen;
struct Time;

struct WindowConfig {
    std::string title = "Woodwright";
    int width = 540;    // window units (points); the drawable may be larger on high-DPI screens
    int height = 960;
    bool hidden = false;
};

class Window {
public:
    // nullptr (and one clear error line) on failure: no video device, no GL 3.3 context.
    static std::unique_ptr<Window> Create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;  // owns the SDL window and its GL context
    Window& operator=(const Window&) = delete;

    // Feeds engine.input() (mouse + touch, pixels origin bottom left), updates engine.screen();
    // false once the window was closed (the engine's quit is then requested too).
    bool PollEvents(Engine& engine);
    void Present();
    // Hz of the current display mode, 0 if unknown.
    [[nodiscard]] int RefreshRate() const;
    // 0: off, 1: every refresh, 2: every second refresh, -1: adaptive (falls back to 1).
    void SetVSync(int count);
    [[nodiscard]] int VSync() const { return vsync_; }
    // Applies the engine's frame settings once per frame, after Present(): a changed
    // time.vSyncCount is passed to SetVSync, and with time.targetFrameRate above 0 it waits so
    // that frames come no faster than that rate (not when vertical sync already holds them to
    // the display's rate or below).
    void PaceFrame(const Time& time);

    [[nodiscard]] int DrawableWidth() const;   // pixels
    [[nodiscard]] int DrawableHeight() const;
    [[nodiscard]] float DpiScale() const;       // drawable pixels per window unit
    [[nodiscard]] int Samples() const { return samples_; }  // MSAA samples of the default framebuffer
    [[nodiscard]] bool IsClosed() const { return closed_; }
    // Writes the current size, DPI scale and refresh rate into a Screen.
    void FillScreen(Screen& screen) const;

    [[nodiscard]] SDL_Window* Native() const { return window_; }
    [[nodiscard]] void* GLContext() const { return context_; }
    void MakeCurrent();

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SdlInput input_;
    int vsync_ = 1;
    int appliedVSyncCount_ = 1;
    std::uint64_t lastFrameTicks_ = 0;
    int samples_ = 0;
    bool closed_ = false;
};

}  // namespace ww
