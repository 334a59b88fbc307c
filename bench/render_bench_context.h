#pragma once
// Shared by the render benchmarks: a hidden GL window when a display is there, else the null
// renderer, made once per program.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ww::bench {

struct RenderBenchContext {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string label;

    static RenderBenchContext& Get() {
        static RenderBenchContext context;
        return context;
    }

    // Waits until the GPU has done everything asked of it, so that timings include the work.
    void Finish() const {
        if (window) glFinish();
    }

private:
    RenderBenchContext() {
        SetLogToStderr(false);
        if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
            window = Window::Create(WindowConfig{"bench", 540, 960, true});
        if (window) {
            window->SetVSync(0);
            renderer = Renderer::CreateGL(*window);
        }
        if (renderer) {
            label = std::string("gl: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        } else {
            window.reset();
            renderer = Renderer::CreateNull();
            label = "null backend (no display)";
        }
        SetLogToStderr(true);
    }
};

}  // namespace ww::bench
