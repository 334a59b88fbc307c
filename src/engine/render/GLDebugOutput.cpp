#include "engine/render/GLDebugOutput.h"

#include "engine/core/Log.h"

#include "engine/render/GL.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ww {
namespace {

std::atomic<int> g_errors{0};

#ifndef __EMSCRIPTEN__
void GLAPIENTRY OnMessage(GLenum source, GLenum type, GLuint /*id*/, GLenum severity, GLsizei length,
                          const GLchar* message, const void* /*user*/) {
    // A shader that does not compile is the renderer's to report (it names the shader and pass).
    if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) return;
    const std::string text =
        length >= 0 ? std::string(message, static_cast<std::size_t>(length)) : std::string(message);
    if (type == GL_DEBUG_TYPE_ERROR) {
        ++g_errors;
        LogError("GL error: " + text);
    } else if (severity == GL_DEBUG_SEVERITY_HIGH) {
        LogWarning("GL: " + text);
    }
}

#endif

}  // namespace

bool GLDebugOutputWanted() {
    const char* wanted = std::getenv("WW_GL_DEBUG");
    return wanted && *wanted && std::string_view(wanted) != "0";
}

void EnableGLDebugOutput(bool core) {
#ifdef __EMSCRIPTEN__
    // WebGL reports its errors to the page's console; it has no callback to hand them to.
    (void)core;
    LogWarning("Renderer: WW_GL_DEBUG is set but WebGL has no debug output callback");
#else
    if (!core && !GlHasExtension("GL_KHR_debug")) {
        LogWarning("Renderer: WW_GL_DEBUG is set but the context has no debug output (KHR_debug)");
        return;
    }
    glEnable(GL_DEBUG_OUTPUT);
    // Reported inside the call that went wrong, so that a debugger's stack shows where.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&OnMessage, nullptr);
    LogInfo("Renderer: GL debug output on");
#endif
}

int GLDebugErrorCount() {
    return g_errors;
}

}  // namespace ww
