#pragma once
// The driver's debug output (KHR_debug), for development and the GPU tests: with the
// environment variable WW_GL_DEBUG set (to anything but "0"), the window asks for a debug
// context and every GL device of the process reports what the driver says: each GL error is an
// error line and is counted, higher-severity notes are warnings (shader compiler messages are
// left to the renderer, which reports a shader that does not compile itself).

namespace ww {

[[nodiscard]] bool GLDebugOutputWanted();
// Turns the output on for the current context; `core` when the context's version has it built in
// (GL 4.3, GLES 3.2), else only with the KHR_debug extension (a warning line without it).
void EnableGLDebugOutput(bool core);
// GL errors reported in this process so far.
[[nodiscard]] int GLDebugErrorCount();

}  // namespace ww
