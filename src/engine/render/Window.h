#pragma once
// The application window: SDL2 with an OpenGL 3.3 core context (GLES 3.0 on phones), portrait by
// default, resizable and high-DPI aware (drawn at the drawable's pixel size, not the window's
// units). The game keeps the aspect it was opened with: resized to another shape, the picture
// stays whole and centred with bars beside or above it (letterbox), never stretched.
// engine.screen() is that picture's size in pixels, and SDL's mouse and touch events reach the
// engine's pointer input in the same pixels (origin at the picture's bottom left).
//
// Losing the focus, being minimised or sent to the background pauses the game (see Paused());
// the application stops scaled time and sound while it lasts.

#include "engine/render/SdlInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace ww {

class Engine;
struct Screen;
struct Time;

struct WindowConfig {
    std::string title = "Woodwright";
    int width = 540;  // window units (points); the drawable may be larger on high-DPI screens
    int height = 960;
    bool hidden = false;
    bool keepAspect = true;  // letterbox to width:height when resized; false: the picture fills the window
    bool gles = false;       // an OpenGL ES 3.0 context, as phones and browsers have (always so there)
};

// The picture's place in the drawable, pixels from the bottom left.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest rectangle of aspect `aspect` (width / height; <= 0: any) centred in a drawable.
[[nodiscard]] Viewport FitViewport(int drawableWidth, int drawableHeight, float aspect);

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
    // A new size in window units, as a player dragging the window's edge gives it; the frame
    // follows through the resize event PollEvents sees.
    void Resize(int width, int height);
    [[nodiscard]] int VSync() const { return vsync_; }
    // Applies the engine's frame settings once per frame, after Present(): a changed
    // time.vSyncCount is passed to SetVSync, and with time.targetFrameRate above 0 the next
    // Present() waits for its deadline, so that frames come no faster than that rate (not when
    // vertical sync already holds them to the display's rate or below).
    void PaceFrame(const Time& time);

    [[nodiscard]] int DrawableWidth() const;  // pixels
    [[nodiscard]] int DrawableHeight() const;
    [[nodiscard]] float DpiScale() const;                   // drawable pixels per window unit
    [[nodiscard]] int Samples() const { return samples_; }  // MSAA samples of the default framebuffer
    [[nodiscard]] bool IsClosed() const { return closed_; }
    // The picture's rectangle in the drawable (the whole drawable when the aspect fits).
    [[nodiscard]] Viewport GameViewport() const;
    // Writes the picture's size, the DPI scale and the refresh rate into a Screen.
    void FillScreen(Screen& screen) const;
    // True while the game should not run: the window lost the focus, is minimised or hidden, or
    // the app went to the background.
    [[nodiscard]] bool Paused() const { return !focused_ || minimized_ || background_; }
    // True while nothing of the window shows (minimised or in the background): no need to draw.
    [[nodiscard]] bool Invisible() const { return minimized_ || background_; }
    // RGBA8 rows bottom-up, as the project's pictures come; shown in the title bar and task list.
    void SetIcon(int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);

    [[nodiscard]] SDL_Window* Native() const { return window_; }
    [[nodiscard]] void* GLContext() const { return context_; }
    void MakeCurrent();

private:
    Window() = default;

    void UpdateSizes();

    SDL_Window* window_ = nullptr;
    float aspect_ = 0.0f;  // width / height kept; 0: none
    void* context_ = nullptr;
    SdlInput input_;
    int vsync_ = 1;
    int appliedVSyncCount_ = 1;
    std::uint64_t presentDue_ = 0;  // performance counter ticks the next paced frame is shown at; 0: unpaced
    int samples_ = 0;
    bool closed_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool background_ = false;
};

}  // namespace ww
