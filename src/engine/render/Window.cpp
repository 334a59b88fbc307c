#include "engine/render/Window.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GLDebugOutput.h"

#include <SDL.h>
#include "engine/render/GL.h"

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#if defined(WW_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace ww {

namespace {

// Each live window holds one reference on SDL's video subsystem.
bool InitVideo() {
    // SDL counts these calls per subsystem, so each success must be matched by one
    // SDL_QuitSubSystem with the same flags.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError(std::string("Window: cannot start the video system: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SetContextAttributes(int samples, bool gles) {
    SDL_GL_ResetAttributes();
#if defined(__ANDROID__) || defined(__IPHONEOS__) || defined(__EMSCRIPTEN__)
    gles = true;
#endif
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        if (GLDebugOutputWanted()) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG |
                                                      (GLDebugOutputWanted() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0));
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Set once the window was destroyed by another program (see below).
bool g_destroyedOutside = false;

#if defined(WW_HAVE_X11)
// Another client may destroy our X window (a window manager's kill, xdotool windowclose). What is
// then drawn to it fails with an X error, which Xlib's default handler answers by ending the
// process with status 1, unsaved. Errors about our window only mark it gone, and the game quits
// as when its window is closed; every other error goes to the handler that was there before.
std::atomic<unsigned long> g_xWindow{0};
Display* g_xDisplay = nullptr;
std::atomic<bool> g_xWindowGone{false};
XErrorHandler g_previousXHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long ours = g_xWindow;
    if (ours != 0 && error->resourceid == ours) {
        g_xWindowGone = true;
        return 0;
    }
    return g_previousXHandler ? g_previousXHandler(display, error) : 0;
}

void WatchXWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    g_xWindow = static_cast<unsigned long>(info.info.x11.window);
    g_xDisplay = info.info.x11.display;
    g_xWindowGone = false;
    static const bool installed = [] {
        g_previousXHandler = XSetErrorHandler(&OnXError);
        return true;
    }();
    (void)installed;
    // The destruction itself is told as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool XWindowDestroyed(const SDL_Event& e) {
    return e.type == SDL_SYSWMEVENT && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
           e.syswm.msg->msg.x11.event.type == DestroyNotify &&
           static_cast<unsigned long>(e.syswm.msg->msg.x11.event.xdestroywindow.window) == g_xWindow;
}
bool XWindowGone() {
    return g_xWindowGone;
}
// The errors of destroying a window that is gone arrive later, when the display is closed and
// no longer ours to answer: they are taken in here, while our handler still is.
void TakeXErrors() {
    if (g_xDisplay) XSync(g_xDisplay, False);
    g_xWindow = 0;
    g_xDisplay = nullptr;
}
#else
void TakeXErrors() {}
void WatchXWindow(SDL_Window*) {}
bool XWindowDestroyed(const SDL_Event&) {
    return false;
}
bool XWindowGone() {
    return false;
}
#endif

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    if (!InitVideo()) return nullptr;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // synthetic mouse events are filtered in SdlInput
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::unique_ptr<Window> w(new Window());
    // The renderer keeps its own multisampled frame, so the window's framebuffer needs no MSAA;
    // asking for none also works on every driver.
    SetContextAttributes(0, config.gles);
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, flags);
    if (!w->window_) {
        LogError(std::string("Window: cannot create a ") + std::to_string(config.width) + "x" +
                 std::to_string(config.height) + " window: " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (config.keepAspect && config.width > 0 && config.height > 0) {
        w->aspect_ = static_cast<float>(config.width) / static_cast<float>(config.height);
    }
    g_destroyedOutside = false;
    WatchXWindow(w->window_);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        LogError(std::string("Window: cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    w->samples_ = samples;
    w->SetVSync(1);
    w->UpdateSizes();
    const int dw = w->DrawableWidth(), dh = w->DrawableHeight();
    LogInfo(std::string("Window: ") + std::to_string(dw) + "x" + std::to_string(dh) + " pixels, " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (" +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")");
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        TakeXErrors();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

// Finds the largest centred rectangle of the given aspect inside the drawable; an aspect of zero
// or less means the whole drawable.
Viewport FitViewport(int drawableWidth, int drawableHeight, float aspect) {
    const int dw = std::max(drawableWidth, 1), dh = std::max(drawableHeight, 1);
    if (aspect <= 0.0f) return {0, 0, dw, dh};
    Viewport v{0, 0, dw, dh};
    // The drawable is wider than the aspect, so bars go left and right. For 1000x500 at 1.5, the
    // width is 750 and x is 125.
    if (static_cast<float>(dw) > aspect * static_cast<float>(dh)) {
        v.width = std::clamp(static_cast<int>(std::lround(aspect * static_cast<float>(dh))), 1, dw);
        v.x = (dw - v.width) / 2;
    } else {
        // Too tall or an exact fit: 800x800 at 2.0 gives height 400 and y 200. The clamp stops
        // rounding from leaving the drawable or reaching zero.
        v.height = std::clamp(static_cast<int>(std::lround(static_cast<float>(dw) / aspect)), 1, dh);
        v.y = (dh - v.height) / 2;
    }
    return v;
}

Viewport Window::GameViewport() const {
    return FitViewport(DrawableWidth(), DrawableHeight(), aspect_);
}

// Passes both unit systems to the input mapper: window units for the mouse, drawable pixels and
// the picture's offset for the result.
void Window::UpdateSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Viewport v = GameViewport();
    input_.SetSizes(ww, wh, DrawableWidth(), DrawableHeight(), v.x, v.y, v.width, v.height);
}

bool Window::PollEvents(Engine& engine) {
    UpdateSizes();
    const Uint32 id = SDL_GetWindowID(window_);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (XWindowDestroyed(e)) g_destroyedOutside = true;
        if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == id)) {
            closed_ = true;
            continue;
        }
        if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) {
            background_ = true;
            continue;
        }
        if (e.type == SDL_APP_WILLENTERFOREGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
            background_ = false;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == id) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSizes();
                    continue;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    continue;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    continue;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    continue;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    continue;
                default:
                    break;
            }
        }
        input_.Handle(e, engine.input());
    }
    if ((g_destroyedOutside || XWindowGone()) && !closed_) {
        LogWarning("Window: destroyed from outside; quitting as when it is closed");
        closed_ = true;
    }
    FillScreen(engine.screen());
    if (closed_) engine.input().SetQuitRequested();
    return !closed_;
}

void Window::Present() {
    // A paced frame is shown at its deadline, whatever its work took: present to present keeps
    // the period instead of varying with each frame's work.
    if (presentDue_ != 0) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now < presentDue_) {
#if defined(__linux__)
            // The kernel may wake a sleeper up to its timer slack late (50 us by default), which
            // alone puts every other frame past the period; a paced frame asks for 1 us.
            static const bool tightened = prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL) == 0;
            (void)tightened;
#endif
            // Slept, not spun: on a phone a busy wait costs battery and heat.
            const double seconds =
                static_cast<double>(presentDue_ - now) / static_cast<double>(SDL_GetPerformanceFrequency());
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }
    if (!XWindowGone()) SDL_GL_SwapWindow(window_);
}

void Window::PaceFrame(const Time& time) {
    if (time.vSyncCount != appliedVSyncCount_) {
        appliedVSyncCount_ = time.vSyncCount;
        SetVSync(time.vSyncCount);
    }
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const int refresh = RefreshRate();
    const bool heldBySync = vsync_ != 0 && refresh > 0 && time.targetFrameRate >= refresh / std::max(vsync_, 1);
    if (time.targetFrameRate <= 0 || heldBySync) {
        presentDue_ = 0;
        return;
    }
    // The next deadline is the last one plus the period, so that sleeps' lateness never adds up;
    // a frame late by a whole period or more (or the first paced one) starts a new rhythm.
    const std::uint64_t interval = frequency / static_cast<std::uint64_t>(time.targetFrameRate);
    const bool onRhythm = presentDue_ != 0 && now >= presentDue_ && now - presentDue_ < interval;
    presentDue_ = (onRhythm ? presentDue_ : now) + interval;
}

int Window::RefreshRate() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode;
    // 0 means unknown; PaceFrame then never relies on vertical sync to hold the rate.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::Resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void Window::SetVSync(int count) {
    if (SDL_GL_SetSwapInterval(count) == 0) {
        // vsync_ records the interval in force, since PaceFrame bases its decision on it.
        vsync_ = count;
        return;
    }
    // Adaptive sync and intervals above one are optional; fall back to plain vertical sync.
    if (count != 0 && SDL_GL_SetSwapInterval(1) == 0) {
        vsync_ = 1;
        return;
    }
    // Neither request was accepted, so ask SDL what is actually in use.
    vsync_ = SDL_GL_GetSwapInterval();
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float Window::DpiScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Pixels per window unit: a window 800 units wide with a 1600 pixel drawable gives 2. A zero
    // width falls back to 1 instead of dividing by zero.
    return w > 0 ? static_cast<float>(DrawableWidth()) / static_cast<float>(w) : 1.0f;
}

void Window::SetIcon(int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp) {
    if (width <= 0 || height <= 0 ||
        rgbaBottomUp.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
        return;
    // SDL wants rows top-down.
    std::vector<std::uint8_t> topDown(rgbaBottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgbaBottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
                    row, topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(topDown.data(), width, height, 32, static_cast<int>(row),
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        LogWarning(std::string("Window: cannot make the icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

void Window::FillScreen(Screen& screen) const {
    const Viewport v = GameViewport();
    // The picture's size, not the drawable's, so that it matches pointer positions, which are
    // relative to the picture too.
    screen.width = v.width;
    screen.height = v.height;
    screen.dpiScale = DpiScale();
    screen.refreshRate = RefreshRate();
}

}  // namespace ww
