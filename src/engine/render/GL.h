#pragma once
// The OpenGL API as each platform gives it: libepoxy on the desktop (GL 3.3 core or GLES 3.0,
// entry points resolved at run time), the WebGL 2 context's GLES 3.0 in the browser; and the
// three questions the backend asks about the context, answered for either.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include <cstring>

// Desktop-only names that the backend uses on desktop contexts alone.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT GL_BACK
#endif
#else
#include <epoxy/gl.h>
#endif

namespace ww {

#ifdef __EMSCRIPTEN__
inline bool GlIsDesktop() {
    return false;
}
inline int GlVersion() {
    return 30;
}  // WebGL 2 is GLES 3.0
inline bool GlHasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}
#else
inline bool GlIsDesktop() {
    return epoxy_is_desktop_gl();
}
inline int GlVersion() {
    return epoxy_gl_version();
}  // major * 10 + minor
inline bool GlHasExtension(const char* name) {
    return epoxy_has_gl_extension(name);
}
#endif

}  // namespace ww
