/*
 * Draws the engine's frames with OpenGL into buffers of its own and then places the picture in the
 * window. A frame runs from OnBeginFrame through clears, mesh draws and the 2D layer to EndFrame;
 * with multisampling the samples are resolved either when the 2D layer starts or at the end. The
 * flags frameResolved_, overlayResolved_ and frameInWindow_ record where the finished picture
 * lies, and ReadFrame and BindTarget depend on them. Textures get their GPU side on first use and
 * are refreshed when their version numbers move. Programs are compiled on first use and shared
 * between materials.
 */
#include "engine/render/GLDevice.h"

#include "engine/core/Log.h"
#include "engine/render/GLDebugOutput.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ww {

namespace {

// Interleaved vertex as the buffers hold it: 44 bytes.
struct PackedVertex {
    float position[3];
    float uv0[2];
    float uv1[2];
    float normal[3];
    // Sent as normalised bytes, so 255 reaches the shader as 1.0.
    std::uint8_t color[4];
};
// Ten floats take 40 bytes and the four colour bytes bring it to 44, leaving no room for padding.
static_assert(sizeof(PackedVertex) == 44, "vertex layout must stay packed");

// LinkProgram ties the a_ names to these slots in every program, so a vertex array set up once per
// mesh fits whichever shader draws it.
enum Attribute : GLuint { kPosition = 0, kUv0 = 1, kUv1 = 2, kNormal = 3, kColor = 4 };

// The vertex array remembers the attribute layout and the index buffer, so a draw has to bind
// nothing else. After the device has gone the destructor makes no GL call, since the names went
// with it.
class GLMesh final : public MeshGpuBase {
public:
    using MeshGpuBase::MeshGpuBase;
    ~GLMesh() override {
        if (!DeviceAlive()) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
    GLuint vao = 0, vbo = 0, ibo = 0;
};

class GLTexture final : public GpuObject {
public:
    using GpuObject::GpuObject;
    ~GLTexture() override {
        if (DeviceAlive()) glDeleteTextures(1, &name);
    }
    GLuint name = 0;
    // The texture's versions at the last upload; TextureName compares them to find out whether
    // pixels or sampler settings have changed since.
    std::uint64_t pixelVersion = 0;
    std::uint64_t samplerVersion = 0;
};

// Owns the framebuffer and the optional depth buffer, but not the colour attachment, which belongs
// to the render texture's colour texture.
class GLTarget final : public GpuObject {
public:
    using GpuObject::GpuObject;
    ~GLTarget() override {
        if (!DeviceAlive()) return;
        glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    GLuint fbo = 0, depth = 0;
};

// Works on whichever texture is bound to GL_TEXTURE_2D on the active unit, so bind first. Neither
// filter uses mipmaps: only level 0 is ever uploaded, and a mipmapped filter would make the
// texture incomplete.
void ApplySampler(const Texture& t) {
    const GLint filter = t.LinearFilter() ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = t.WrapRepeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Returns 0 on failure, with the shader object already deleted and, if log is given, the driver's
// message in it behind the name of the stage.
GLuint CompileStage(GLenum stage, const std::string& source, std::string* log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The driver may report a length of 0, so at least one zero byte is kept; reading the
        // buffer through c_str then drops the terminator and anything after it.
        std::string info(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, info.data());
        if (log) *log = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + info.c_str();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The shaders' own decoding of an sRGB-encoded colour, done once per draw instead of per pixel.
glm::vec3 ToLinear(const glm::vec3& c) {
    // Negative channels are raised to 0 first, because pow of a negative base with a fractional
    // exponent is NaN. A channel of 0.5 comes out near 0.218. Keep this in step with toLinear in
    // the lit shader.
    return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
            std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// The first set that holds the property wins: per-draw overrides, then the material, then the
// shader's defaults. Returns null when none has it, which callers must handle.
const MaterialProperties::Value* Lookup(PropertyId id, const MaterialProperties* overrides,
                                        const MaterialProperties& material, const MaterialProperties& defaults) {
    if (overrides) {
        if (const auto* v = overrides->Find(id)) return v;
    }
    if (const auto* v = material.Find(id)) return v;
    return defaults.Find(id);
}

// Made once, so that the overlay does not build the id again for each draw.
const PropertyId kOverlayColor{"_Color"};

}  // namespace

// Looks for the names as case-sensitive substrings, so a renderer string that goes on with further
// details still matches.
bool GLDevice::IsSoftwareRenderer(const std::string& name) {
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

// Fits a request to the driver's limit and returns 0 for no multisampling. With a limit of 8, 16
// becomes 8, while 1, 0 and negative numbers all become 0.
int GLDevice::UsableSamples(int wanted) const {
    const int samples = std::min(wanted, maxSamples_);
    return samples < 2 ? 0 : samples;
}

// Compares the fitted number, so asking for 16 while already at a limit of 8 changes nothing and
// keeps the last frame readable. MakeFrameBuffers may still lower samples_ to 0 if the driver
// refuses the buffers.
void GLDevice::SetMsaaSamples(int samples) {
    const int usable = UsableSamples(samples);
    if (usable == samples_) return;
    samples_ = usable;
    if (frameFbo_) MakeFrameBuffers(allocatedWidth_, allocatedHeight_);
    frameDrawn_ = frameResolved_ = frameInWindow_ = false;  // the last frame went with the old buffers
}

// GLSL wants #version ahead of everything else, so this text has to come first and shader sources
// must not bring their own. GLES fragment shaders have no default float precision, hence the
// precision lines.
std::string GLDevice::SourcePrefix(bool gles) {
    if (gles) return "#version 300 es\nprecision highp float;\nprecision highp int;\n#define WW_GLES 1\n";
    return "#version 330 core\n#define WW_GLES 0\n";
}

// Returns null when Init fails; the destructor then frees whatever had been made by that point.
std::unique_ptr<GLDevice> GLDevice::Create(Window& window) {
    std::unique_ptr<GLDevice> device(new GLDevice(window));
    if (!device->Init()) return nullptr;
    return device;
}

GLDevice::GLDevice(Window& window) : window_(&window) {}

// Makes no context current itself, so the window's context must still be current when the device
// goes.
GLDevice::~GLDevice() {
    for (auto& [key, program] : programs_) {
        if (program.id) glDeleteProgram(program.id);
    }
    white_.reset();  // before the alive token goes, so its texture is freed
    FreeFrameBuffers();
    if (readFbo_) glDeleteFramebuffers(1, &readFbo_);
    if (overlayVao_) glDeleteVertexArrays(1, &overlayVao_);
    if (overlayVbo_) glDeleteBuffers(1, &overlayVbo_);
}

// The context is made current before anything is asked of it. Limits and features are settled
// before MakeFrameBuffers, which needs samples_. Returns false for a context that is too old or
// when no frame buffer can be made.
bool GLDevice::Init() {
    window_->MakeCurrent();
    gles_ = !GlIsDesktop();
    const int version = GlVersion();
    if ((gles_ && version < 30) || (!gles_ && version < 33)) {
        LogError("Renderer: OpenGL " + std::string(gles_ ? "ES 3.0" : "3.3") + " is needed; the context offers " +
                 std::to_string(version / 10) + "." + std::to_string(version % 10));
        return false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = static_cast<int>(maxSamples);
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which must not reach std::string.
    software_ = IsSoftwareRenderer(rendererName ? rendererName : "");
    // Every renderer starts with 4 samples, so the picture is the same everywhere. A software
    // rasteriser pays for every sample in full (and tests depth only after shading when
    // multisampling), about half its frame on the merge board: WW_MSAA=0 there (or
    // SetMsaaSamples) trades the smooth edges for speed.
    samples_ = UsableSamples(4);
    // Text that is not a number reads as 0 and so turns multisampling off; a number above the
    // driver's limit is lowered to it.
    if (const char* forced = std::getenv("WW_MSAA"); forced && *forced) samples_ = UsableSamples(std::atoi(forced));
    // glInvalidateFramebuffer is part of GLES 3.0 and GL 4.3; older desktop contexts have it
    // through the extension alone.
    canInvalidate_ = gles_ || version >= 43 || GlHasExtension("GL_ARB_invalidate_subdata");
    if (GLDebugOutputWanted()) EnableGLDebugOutput(gles_ ? version >= 32 : version >= 43);
    glGenFramebuffers(1, &readFbo_);
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindVertexArray(overlayVao_);
    // Each glVertexAttribPointer call records the buffer bound at that moment, so this binding has
    // to come first. New storage keeps the buffer's name, and the layout set here therefore lasts
    // for the device's life.
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glEnableVertexAttribArray(kPosition);
    // Two floats feed the shader's vec3 position; GL fills the missing z with 0.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(kUv0);
    glVertexAttribPointer(kUv0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, color)));
    glBindVertexArray(0);
    // Stands in for every sampler without a texture: multiplying by white changes nothing.
    white_ = Texture::Solid(1, 1, glm::vec4(1.0f));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CCW);
    // Equal depth passes, so a further pass over the same geometry is not rejected by the depth
    // the first one wrote.
    glDepthFunc(GL_LEQUAL);
    // A window may report a size of 0, and GL cannot make a complete framebuffer of that size.
    MakeFrameBuffers(std::max(window_->DrawableWidth(), 1), std::max(window_->DrawableHeight(), 1));
    // Still 0 if even the buffer without multisampling failed.
    return frameFbo_ != 0;
}

// Without multisampling frameFbo_ and resolveFbo_ are one framebuffer, which must be deleted just
// once. All names go back to 0, so calling this with nothing allocated does nothing.
void GLDevice::FreeFrameBuffers() {
    if (frameFbo_ && frameFbo_ != resolveFbo_) glDeleteFramebuffers(1, &frameFbo_);
    if (frameColor_) glDeleteRenderbuffers(1, &frameColor_);
    if (frameDepth_) glDeleteRenderbuffers(1, &frameDepth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveTexture_) glDeleteTextures(1, &resolveTexture_);
    frameFbo_ = frameColor_ = frameDepth_ = resolveFbo_ = resolveTexture_ = 0;
    // A size of 0 also makes OnBeginFrame see a mismatch and try again after a failed allocation.
    allocatedWidth_ = allocatedHeight_ = 0;
    // The 2D layer's target may have been the frame texture just deleted: binding that name again
    // (a resize remakes the buffers before the frame's flags are reset) is an error.
    overlayResolved_ = false;
    overlayFbo_ = 0;
}

// With samples, frameFbo_ gets multisampled renderbuffers and is resolved into the texture behind
// resolveFbo_. Without them, drawing goes straight into that texture. A refused multisampled
// buffer drops samples_ to 0 for good; if nothing works, frameFbo_ stays 0, which EndFrame checks
// for.
void GLDevice::MakeFrameBuffers(int width, int height) {
    FreeFrameBuffers();
    glGenTextures(1, &resolveTexture_);
    glBindTexture(GL_TEXTURE_2D, resolveTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0);

    // Generates new names into the members without freeing old ones, and leaves the new
    // framebuffer bound so that the status check applies to it.
    auto makeDrawBuffer = [&](int samples) {
        glGenRenderbuffers(1, &frameDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
        if (samples > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glGenRenderbuffers(1, &frameColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, frameColor_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glGenFramebuffers(1, &frameFbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            // Sharing the name is the sign of a frame without multisampling: other methods compare
            // frameFbo_ with resolveFbo_ to decide whether samples must be resolved.
            frameFbo_ = resolveFbo_;
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (!makeDrawBuffer(samples_)) {
        if (samples_ > 0) {
            LogWarning("Renderer: no multisampled frame buffer (" + std::to_string(samples_) +
                       " samples); drawing without MSAA");
            // Clears away the failed attempt before the next one writes new names over these
            // members. The texture and resolveFbo_ are kept, since the plain buffer draws into
            // them.
            if (frameFbo_ != resolveFbo_) glDeleteFramebuffers(1, &frameFbo_);
            glDeleteRenderbuffers(1, &frameColor_);
            glDeleteRenderbuffers(1, &frameDepth_);
            frameFbo_ = frameColor_ = frameDepth_ = 0;
            samples_ = 0;
        }
        if (samples_ == 0 && !makeDrawBuffer(0)) {
            LogError("Renderer: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                     " frame buffer");
            FreeFrameBuffers();
            return;
        }
    }
    // Recorded only on success. Viewports, blits and read-backs use this size, not the window's.
    allocatedWidth_ = width;
    allocatedHeight_ = height;
    BindCurrentTarget();
}

// Buffers are remade here, between frames, when the size asked for differs from the allocated one.
// The flags describe the previous frame's picture and start again from false.
void GLDevice::OnBeginFrame() {
    if (frameWidth_ != allocatedWidth_ || frameHeight_ != allocatedHeight_) {
        MakeFrameBuffers(frameWidth_, frameHeight_);
    } else if (frameFbo_) {
        // Last frame's samples are not needed: every frame starts with a clear.
        Invalidate(frameFbo_, true, true);
        BindCurrentTarget();
    }
    frameDrawn_ = false;
    frameResolved_ = false;
    overlayResolved_ = false;
    frameInWindow_ = false;
    frameOnlyCleared_ = false;
}

void GLDevice::BindCurrentTarget() {
    BindTarget(Target());
}

// A null target means the frame. The viewport is set with every binding, because GL keeps one
// viewport for all framebuffers and a smaller render texture would otherwise leave its own behind.
void GLDevice::BindTarget(RenderTexture* target) {
    if (target) {
        auto* t = static_cast<GLTarget*>(target->Gpu());
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glViewport(0, 0, target->Width(), target->Height());
    } else {
        // Once the 2D layer has begun, the samples are resolved and discarded, so further drawing
        // must go on top of the resolved picture.
        glBindFramebuffer(GL_FRAMEBUFFER, overlayResolved_ ? overlayFbo_ : frameFbo_);
        glViewport(0, 0, allocatedWidth_, allocatedHeight_);
    }
}

// glClear obeys the write masks and the scissor rectangle. An earlier draw may have left depth
// writes off or a clip on, so both are reset first; otherwise the clear would be partial or do
// nothing.
void GLDevice::DoClear(bool color, const glm::vec4& clearColor, bool depth) {
    GLbitfield bits = 0;
    if (color) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        // glClearDepthf is core only from GL 4.1; 3.3 contexts have the double form.
        if (gles_) {
            glClearDepthf(1.0f);
        } else {
            glClearDepth(1.0);
        }
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glDisable(GL_SCISSOR_TEST);
    if (bits) glClear(bits);
    // Remembers the colour so that DoDrawOverlay can repeat the clear instead of resolving. A mesh
    // drawn into the frame takes the flag back in DoDraw.
    if (color && !Target() && !overlayResolved_) {
        frameOnlyCleared_ = true;
        frameClearColor_ = clearColor;
    }
}

// Tells the driver that the contents may be dropped, which spares tiled GPUs a store or load.
// Leaves fbo bound, so callers have to bind their own target afterwards. The attachment names used
// suit framebuffers made here, not the window's.
void GLDevice::Invalidate(GLuint fbo, bool color, bool depth) {
    if (!canInvalidate_ || (!color && !depth)) return;
    GLenum attachments[2];
    GLsizei n = 0;
    if (color) attachments[n++] = GL_COLOR_ATTACHMENT0;
    if (depth) attachments[n++] = GL_DEPTH_ATTACHMENT;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glInvalidateFramebuffer(GL_FRAMEBUFFER, n, attachments);
}

// The picture takes one of three ways out: it is already in the window after the 2D layer, it
// resolves into the window directly, or it goes through resolveFbo_ and is copied into the
// viewport. Does nothing when there are no buffers.
void GLDevice::EndFrame() {
    if (!frameFbo_) return;
    // The scissor would cut both the clear of the bars and the blits, and the colour mask would
    // hold back the clear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const int dw = window_->DrawableWidth(), dh = window_->DrawableHeight();
    const Viewport view = window_->GameViewport();
    const bool fillsWindow = view.x == 0 && view.y == 0 && view.width == dw && view.height == dh;
    // Filling the window is not enough for the direct way: a 960x540 frame in a 1920x1080 window
    // fills it, yet still has to be scaled.
    const bool oneToOne = view.width == allocatedWidth_ && view.height == allocatedHeight_;
    if (frameInWindow_) {  // resolved and finished in the window already (see DoDrawOverlay)
        frameDrawn_ = true;
        BindCurrentTarget();
        return;
    }
    // False as well once the 2D layer has resolved the samples; the picture then lies in
    // resolveFbo_ and must not be overwritten by another resolve.
    const bool multisampled = frameFbo_ != resolveFbo_ && !overlayResolved_;
    if (!overlayResolved_) Invalidate(frameFbo_, false, true);  // depth is never read after the frame
    if (!fillsWindow) {
        // The bars beside (or above and below) the picture.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClearColor(0.05f, 0.045f, 0.04f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // A multisampled blit needs source and destination rectangles of the same size, which both
    // conditions together guarantee.
    if (multisampled && fillsWindow && oneToOne) {
        // One pass: the samples resolve straight into the window. They stay valid until the next
        // frame begins, so that a read-back can still resolve them into the frame texture.
        frameResolved_ = BlitWhole(frameFbo_, 0);
        // Stays false although the window shows the picture: ReadFrame then takes it from the
        // device's own buffers, not from the back buffer.
        frameInWindow_ = false;
    } else {
        if (multisampled) {
            // A multisampled resolve cannot move or scale the picture: resolve first, then place it.
            BlitWhole(frameFbo_, resolveFbo_);
            Invalidate(frameFbo_, true, false);
        }
        // By now resolveFbo_ holds the whole picture: just resolved, finished there by the 2D
        // layer, or drawn there from the start without multisampling.
        frameResolved_ = true;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // At equal size nearest copies each pixel exactly; linear filtering is used only when the
        // picture is scaled.
        glBlitFramebuffer(0, 0, allocatedWidth_, allocatedHeight_, view.x, view.y, view.x + view.width,
                          view.y + view.height, GL_COLOR_BUFFER_BIT, oneToOne ? GL_NEAREST : GL_LINEAR);
    }
    frameDrawn_ = true;
    BindCurrentTarget();
}

// Copies the whole frame at its own size and returns whether resolveFbo_ holds the picture
// afterwards. Going to the window that is true on GLES with multisampling, where the texture is a
// stop on the way, and false on desktop GL. Leaves both framebuffer bindings changed.
bool GLDevice::BlitWhole(GLuint from, GLuint to) {
    bool resolved = false;
    if (gles_ && to == 0 && from == frameFbo_ && frameFbo_ != resolveFbo_) {
        // GLES resolves samples only between buffers of one format, and the window's is the
        // driver's choice (often without alpha): the samples go into the frame texture, which
        // has theirs, and a plain copy, free to convert, takes the picture on to the window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, allocatedWidth_, allocatedHeight_, 0, 0, allocatedWidth_, allocatedHeight_,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = resolveFbo_;
        resolved = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, allocatedWidth_, allocatedHeight_, 0, 0, allocatedWidth_, allocatedHeight_,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolved || to == resolveFbo_;
}

// Returns RGBA bytes with the bottom row first, 4 per pixel: 640x360 gives 921,600. The result is
// empty until EndFrame has finished a frame, and again after the sample count changes.
std::vector<std::uint8_t> GLDevice::ReadFrame() {
    if (!resolveFbo_ || !frameDrawn_) return {};
    if (frameInWindow_) {
        // Finished in the window's back buffer, which holds it until the next swap.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(allocatedWidth_) *
                                     static_cast<std::size_t>(allocatedHeight_) * 4u);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Desktop GL names the back buffer of the window GL_BACK_LEFT, GLES just GL_BACK.
        glReadBuffer(gles_ ? GL_BACK : GL_BACK_LEFT);
        // frameInWindow_ is set only when the picture fills the window at its own size, so the
        // allocated size fits the window's pixels exactly.
        glReadPixels(0, 0, allocatedWidth_, allocatedHeight_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        BindCurrentTarget();
        return px;
    }
    // EndFrame on desktop GL may have resolved into the window alone. It kept the samples for this
    // case, and the flag set below saves a second read from resolving again.
    if (!frameResolved_ && frameFbo_ != resolveFbo_) {
        glDisable(GL_SCISSOR_TEST);
        BlitWhole(frameFbo_, resolveFbo_);
        frameResolved_ = true;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(allocatedWidth_) *
                                 static_cast<std::size_t>(allocatedHeight_) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glReadPixels(0, 0, allocatedWidth_, allocatedHeight_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    BindCurrentTarget();
    return px;
}

// Returns the GL name with storage, pixels and sampler settings up to date. It binds the texture
// only when it makes or refreshes it, so callers must still bind the name themselves. A GPU side
// that belongs to another device is replaced by a new one.
GLuint GLDevice::TextureName(const Texture& texture) {
    auto& t = const_cast<Texture&>(texture);
    auto* gpu = Owns(t.Gpu()) ? static_cast<GLTexture*>(t.Gpu()) : nullptr;
    if (!gpu) {
        auto made = std::make_unique<GLTexture>(Serial(), AliveToken());
        gpu = made.get();
        glGenTextures(1, &gpu->name);
        glBindTexture(GL_TEXTURE_2D, gpu->name);
        const bool hasPixels = !t.Pixels().empty();
        // A null pointer allocates storage with undefined contents, as for a render texture that
        // has no pixels of its own.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     hasPixels ? t.Pixels().data() : nullptr);
        if (hasPixels) ++counters_.textureUploads;
        ApplySampler(t);
        gpu->pixelVersion = t.PixelVersion();
        gpu->samplerVersion = t.SamplerVersion();
        t.SetGpu(std::move(made));
        return gpu->name;
    }
    if (gpu->pixelVersion != t.PixelVersion() || gpu->samplerVersion != t.SamplerVersion()) {
        glBindTexture(GL_TEXTURE_2D, gpu->name);
        // A render texture drops its CPU pixels once the GPU holds them. Empty pixels therefore
        // mean there is nothing to upload, and the GPU contents are left alone.
        if (gpu->pixelVersion != t.PixelVersion() && !t.Pixels().empty()) {
            // Writes into the storage made at first use, so the texture's size must still be the
            // same.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            t.Pixels().data());
            ++counters_.textureUploads;
        }
        if (gpu->samplerVersion != t.SamplerVersion()) ApplySampler(t);
        gpu->pixelVersion = t.PixelVersion();
        gpu->samplerVersion = t.SamplerVersion();
    }
    return gpu->name;
}

// Attaches the colour texture, and a depth buffer if asked for, to a framebuffer of their own. On
// failure it returns false and leaves the render texture without a GPU side; on success the colour
// texture's CPU pixels are freed.
bool GLDevice::CreateRenderTexture(RenderTexture& texture) {
    Texture& color = *texture.ColorTexture();
    const GLuint colorName = TextureName(color);  // keeps any pixels set before the GPU side existed
    auto target = std::make_unique<GLTarget>(Serial(), AliveToken());
    glGenFramebuffers(1, &target->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
    if (texture.HasDepth()) {
        glGenRenderbuffers(1, &target->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, texture.Width(), texture.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && color.Pixels().empty()) {
        glViewport(0, 0, texture.Width(), texture.Height());
        DoClear(true, glm::vec4(0.0f), texture.HasDepth());
    }
    texture.SetGpu(std::move(target));
    BindCurrentTarget();
    if (!complete) {
        LogError("RenderTexture: cannot make a " + std::to_string(texture.Width()) + "x" +
                 std::to_string(texture.Height()) + " render target");
        // Destroys the target and with it the framebuffer and depth buffer; the colour texture
        // keeps its own GPU object.
        texture.SetGpu(nullptr);
        return false;
    }
    // The GPU holds the contents from now on; a stale CPU copy would only mislead.
    std::vector<std::uint8_t>().swap(color.MirrorPixels());
    return true;
}

// x and y count from the lower left, and the lowest row comes first in the result. The texture
// must already have its GPU side.
std::vector<std::uint8_t> GLDevice::DoReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLTarget*>(texture.Gpu())->fbo);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    BindCurrentTarget();
    return px;
}

// Repacks the whole mesh on each call; there is no partial update. The plans say how much room
// each buffer gets and whether it needs new storage, and a null existing object means this is the
// mesh's first upload.
void GLDevice::DoUploadMesh(Mesh& mesh, MeshGpuBase* existing, const BufferPlan& vertices, const BufferPlan& indices) {
    auto* gl = static_cast<GLMesh*>(existing);
    if (!gl) {
        auto made = std::make_unique<GLMesh>(Serial(), AliveToken());
        gl = made.get();
        glGenVertexArrays(1, &gl->vao);
        glGenBuffers(1, &gl->vbo);
        glGenBuffers(1, &gl->ibo);
        // Bound before the index buffer, because the vertex array records the element buffer
        // binding and draws rely on it.
        glBindVertexArray(gl->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->ibo);
        const GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(kUv0);
        glVertexAttribPointer(kUv0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, uv0)));
        glEnableVertexAttribArray(kUv1);
        glVertexAttribPointer(kUv1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, uv1)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(kColor);
        // GL_TRUE scales the bytes to 0..1; without it white would arrive as 255.0.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(PackedVertex, color)));
        // Ownership passes to the mesh; gl goes on pointing at the same object.
        mesh.SetGpu(std::move(made));
    } else {
        glBindVertexArray(gl->vao);
        // The vertex array brings its index buffer back with it, but the GL_ARRAY_BUFFER binding
        // is not part of its state and has to be made again.
        glBindBuffer(GL_ARRAY_BUFFER, gl->vbo);
    }

    const std::size_t n = mesh.Positions().size();
    const auto& pos = mesh.Positions();
    const auto& uv0 = mesh.UV0();
    const auto& uv1 = mesh.UV1();
    const auto& nrm = mesh.Normals();
    const auto& col = mesh.Colors();
    // A stream counts only if it has one entry for each position. With 4 positions and 3 normals,
    // all four vertices get the fallback: normal (0, 1, 0), uv (0, 0) or white.
    const bool hasUv0 = uv0.size() == n, hasUv1 = uv1.size() == n, hasNormals = nrm.size() == n,
               hasColors = col.size() == n;
    // The scratch buffer is a member, so repeated uploads can reuse its memory.
    scratch_.resize(n * sizeof(PackedVertex));
    auto* out = reinterpret_cast<PackedVertex*>(scratch_.data());
    for (std::size_t i = 0; i < n; ++i) {
        PackedVertex& v = out[i];
        v.position[0] = pos[i].x;
        v.position[1] = pos[i].y;
        v.position[2] = pos[i].z;
        v.uv0[0] = hasUv0 ? uv0[i].x : 0.0f;
        v.uv0[1] = hasUv0 ? uv0[i].y : 0.0f;
        v.uv1[0] = hasUv1 ? uv1[i].x : 0.0f;
        v.uv1[1] = hasUv1 ? uv1[i].y : 0.0f;
        v.normal[0] = hasNormals ? nrm[i].x : 0.0f;
        v.normal[1] = hasNormals ? nrm[i].y : 1.0f;
        v.normal[2] = hasNormals ? nrm[i].z : 0.0f;
        if (hasColors) {
            v.color[0] = ChannelToByte(col[i].r);
            v.color[1] = ChannelToByte(col[i].g);
            v.color[2] = ChannelToByte(col[i].b);
            v.color[3] = ChannelToByte(col[i].a);
        } else {
            std::memset(v.color, 255, 4);
        }
    }
    const GLenum usage = mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // A dynamic mesh changes while earlier draws of it may still be queued: new storage
    // (orphaning) lets the driver hand out fresh memory instead of waiting for those draws.
    const bool orphan = mesh.IsDynamic();
    // Storage is sized by capacity and not by the current count: room for 100 vertices is 4400
    // bytes even if fewer are written. What lies past the written part is undefined, so indices
    // must stay below n.
    if (vertices.reallocate || orphan) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.capacity * sizeof(PackedVertex)), nullptr,
                     usage);
    }
    if (n > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data());
    const auto& tri = mesh.Triangles();
    if (indices.reallocate || orphan) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.capacity * sizeof(std::uint32_t)),
                     nullptr, usage);
    }
    if (!tri.empty()) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(tri.size() * sizeof(std::uint32_t)),
                        tri.data());
    }
    // Unbound so that a later element buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
}

// Returns 0 on failure with everything it made deleted. An empty label keeps the log quiet, which
// TestCompile uses; the message still goes to log when one is given.
GLuint GLDevice::LinkProgram(const ShaderPass& pass, bool asGles, bool textured, const std::string& label,
                             std::string* log) {
    std::string error;
    const std::string prefix =
        SourcePrefix(asGles) + (textured ? "#define WW_TEXTURED 1\n" : "#define WW_TEXTURED 0\n");
    GLuint vs = CompileStage(GL_VERTEX_SHADER, prefix + pass.vertexSource, &error);
    // The fragment stage is skipped after a vertex failure, so error holds the message of the
    // first stage that failed.
    GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, prefix + pass.fragmentSource, &error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (log) *log = error;
        if (!label.empty()) LogError("Shader '" + label + "' does not compile: " + error);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram. Binding a name
    // that the shader does not declare is allowed and has no effect.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv0, "a_uv0");
    glBindAttribLocation(program, kUv1, "a_uv1");
    glBindAttribLocation(program, kNormal, "a_normal");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    // GL only marks attached shaders for deletion and frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::string info(static_cast<std::size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(program, len, nullptr, info.data());
        if (log) *log = std::string("link: ") + info.c_str();
        if (!label.empty()) LogError("Shader '" + label + "' does not link: " + info.c_str());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Compiles and links the pass, then throws the result away. asGles picks the source prefix, so
// either dialect can be tried regardless of the context's own. Stops at the first variant that
// fails.
bool GLDevice::TestCompile(const ShaderPass& pass, bool asGles, std::string* log) {
    for (const bool textured : {true, false}) {
        // Sources that never test WW_TEXTURED would give the same program twice.
        if (!textured && !HasUntexturedVariant(pass)) break;
        GLuint program = LinkProgram(pass, asGles, textured, {}, log);
        if (!program) {
            if (log && !textured) *log = "without textures: " + *log;
            return false;
        }
        glDeleteProgram(program);
    }
    return true;
}

// A plain text search: the word in a shader comment counts too, and costs a second program.
bool GLDevice::HasUntexturedVariant(const ShaderPass& pass) {
    return pass.vertexSource.find("WW_TEXTURED") != std::string::npos ||
           pass.fragmentSource.find("WW_TEXTURED") != std::string::npos;
}

// The key packs pass and variant into one number: pass 0 uses 0 and 1, and pass 1 uses 2 with
// textures and 3 without. A failed entry stays in the map, so its error is logged once and the
// compile is not repeated at every draw.
GLDevice::Program& GLDevice::ProgramFor(const ShaderDef& shader, int pass, bool textured) {
    auto [it, inserted] = programs_.try_emplace({shader.id, pass * 2 + (textured ? 0 : 1)});
    Program& p = it->second;
    if (!inserted) return p;
    const ShaderPass& source = shader.passes[static_cast<std::size_t>(pass)];
    p.id =
        LinkProgram(source, gles_, textured,
                    shader.name + "' pass '" + std::to_string(pass) + (textured ? "" : "' without textures"), nullptr);
    if (!p.id) {
        p.failed = true;
        return p;
    }
    // Set on the textured entry alone, which is the one DoDraw always asks for first.
    p.untexturedVariant = textured && HasUntexturedVariant(source);
    // glUniform1i below writes to the program in use, so this one must be current while its
    // samplers get their units.
    glUseProgram(p.id);
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
        std::string n(name, static_cast<std::size_t>(len));
        // GL reports an array as name[0]; the suffix is cut so that the plain name can be matched.
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        const GLint loc = glGetUniformLocation(p.id, n.c_str());
        // Built-in uniforms and members of uniform blocks are listed as active but have no
        // location.
        if (loc < 0) continue;
        if (n.rfind("ww_", 0) == 0) {
            if (n == "ww_ObjectToWorld")
                p.objectToWorld = loc;
            else if (n == "ww_WorldToObject")
                p.worldToObject = loc;
            else if (n == "ww_MatrixV")
                p.matrixV = loc;
            else if (n == "ww_MatrixP")
                p.matrixP = loc;
            else if (n == "ww_MatrixVP")
                p.matrixVP = loc;
            else if (n == "ww_MatrixMVP")
                p.matrixMVP = loc;
            else if (n == "ww_NormalMatrix")
                p.normalMatrix = loc;
            else if (n == "ww_LightDirection")
                p.lightDirection = loc;
            else if (n == "ww_LightColor")
                p.lightColor = loc;
            else if (n == "ww_AmbientColor")
                p.ambientColor = loc;
            else if (n == "ww_LightColorLinear")
                p.lightColorLinear = loc;
            else if (n == "ww_AmbientColorLinear")
                p.ambientColorLinear = loc;
            else if (n == "ww_CameraPosition")
                p.cameraPosition = loc;
            else if (n == "ww_ScreenSize")
                p.screenSize = loc;
            else if (n == "ww_Time")
                p.time = loc;
            else if (n == "ww_DpiScale")
                p.dpiScale = loc;
            // Every ww_ name ends here, even one that matched nothing above, so a material can
            // never supply a value under that prefix.
            continue;
        }
        Uniform u{PropertyId(n), loc, type, -1};
        // Samplers get units 0, 1, 2 and so on in the order GL lists them. A program keeps its
        // uniform values, so this is done once and draws only bind textures to the units.
        if (type == GL_SAMPLER_2D) {
            u.unit = nextUnit++;
            glUniform1i(loc, u.unit);
        }
        p.properties.push_back(std::move(u));
    }
    return p;
}

// Sets every piece of state it covers on each call and trusts nothing from the draw before, so
// passes may follow each other in any order.
void GLDevice::ApplyState(const ShaderPass& pass) {
    if (pass.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        switch (pass.blend) {
            case BlendMode::Alpha:
                // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5
                // * 0.5 = 0.75, where the colour factors would give 0.5 and leave a render texture
                // too transparent.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Premultiplied:
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                // Light is added in proportion to the source's alpha, while the target's own alpha
                // stays unchanged.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Multiply:
                // Colour becomes source times target; the target's alpha is kept.
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Min:
                // Min and Max replace the add equation set above, so the next blended pass must
                // set it again, as this method does.
                glBlendEquation(GL_MIN);
                glBlendFunc(GL_ONE, GL_ONE);
                break;
            case BlendMode::Max:
                glBlendEquation(GL_MAX);
                glBlendFunc(GL_ONE, GL_ONE);
                break;
            case BlendMode::Opaque:
                break;
        }
    }
    if (pass.cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(pass.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    if (pass.depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        // With the test off GL writes no depth either, whatever depthWrite says.
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(pass.depthWrite ? GL_TRUE : GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

// Draws one pass of a mesh that has already been uploaded. Returns false without drawing when the
// program failed to build or the mesh has no GPU side.
bool GLDevice::DoDraw(Mesh& mesh, const ShaderDef& shader, int pass, const MaterialProperties& material,
                      const MaterialProperties* overrides, const DrawContext& c) {
    // The pointer is held while ProgramFor may add a second entry below, so programs_ must keep
    // existing entries in place when it grows.
    Program* chosen = &ProgramFor(shader, pass, true);
    if (chosen->failed) return false;
    if (chosen->untexturedVariant && !AnyTextureSet(*chosen, shader, material, overrides)) {
        // Every texture would be the white default: the variant that skips the reads draws the
        // same pixels for less (texture fetches dominate a software rasteriser's shading).
        if (Program& plain = ProgramFor(shader, pass, false); !plain.failed) chosen = &plain;
    }
    Program& p = *chosen;
    auto* gl = static_cast<GLMesh*>(mesh.Gpu());
    if (!gl) return false;
    glUseProgram(p.id);
    ApplyState(shader.passes[static_cast<std::size_t>(pass)]);

    // Matrices act on column vectors, so the rightmost applies first: model, then view, then
    // projection.
    const glm::mat4 vp = c.projection * c.view;
    // A location of -1 means that the shader does not use the uniform. GL would ignore the call,
    // but the test also spares the matrix products and inverses.
    if (p.objectToWorld >= 0) glUniformMatrix4fv(p.objectToWorld, 1, GL_FALSE, glm::value_ptr(c.model));
    if (p.worldToObject >= 0) glUniformMatrix4fv(p.worldToObject, 1, GL_FALSE, glm::value_ptr(glm::inverse(c.model)));
    if (p.matrixV >= 0) glUniformMatrix4fv(p.matrixV, 1, GL_FALSE, glm::value_ptr(c.view));
    if (p.matrixP >= 0) glUniformMatrix4fv(p.matrixP, 1, GL_FALSE, glm::value_ptr(c.projection));
    if (p.matrixVP >= 0) glUniformMatrix4fv(p.matrixVP, 1, GL_FALSE, glm::value_ptr(vp));
    if (p.matrixMVP >= 0) glUniformMatrix4fv(p.matrixMVP, 1, GL_FALSE, glm::value_ptr(vp * c.model));
    if (p.normalMatrix >= 0) {
        // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched
        // by 2 along x scales the normals' x by 0.5. Their length changes too, so shaders have to
        // normalise.
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(c.model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
    }
    if (p.lightDirection >= 0) glUniform3fv(p.lightDirection, 1, glm::value_ptr(c.lightDirection));
    if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(c.lightColor));
    if (p.ambientColor >= 0) glUniform3fv(p.ambientColor, 1, glm::value_ptr(c.ambientColor));
    if (p.lightColorLinear >= 0) glUniform3fv(p.lightColorLinear, 1, glm::value_ptr(ToLinear(c.lightColor)));
    if (p.ambientColorLinear >= 0) glUniform3fv(p.ambientColorLinear, 1, glm::value_ptr(ToLinear(c.ambientColor)));
    if (p.cameraPosition >= 0) glUniform3fv(p.cameraPosition, 1, glm::value_ptr(c.cameraPosition));
    if (p.screenSize >= 0)
        glUniform2f(p.screenSize, static_cast<float>(TargetWidth()), static_cast<float>(TargetHeight()));
    if (p.time >= 0) glUniform1f(p.time, c.time);
    if (p.dpiScale >= 0) glUniform1f(p.dpiScale, c.dpiScale);

    // Every property uniform is set on every draw: programs are shared between materials, so a
    // value left from the previous draw must never leak into this one.
    for (const Uniform& u : p.properties) {
        // A property set nowhere is sent as 0, a zero vector, the identity matrix or the white
        // texture, depending on its type.
        const MaterialProperties::Value* v = Lookup(u.id, overrides, material, shader.defaults);
        const glm::vec4 vec = v ? v->AsVector() : glm::vec4(0.0f);
        const glm::mat4* matrix = v ? v->AsMatrix() : nullptr;
        switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, v ? v->AsFloat() : 0.0f);
                break;
            case GL_INT:
                // Integers are stored as floats and rounded to the nearest: 2.9999 is sent as 3
                // where a plain cast would give 2.
                glUniform1i(u.location, static_cast<GLint>(std::lround(v ? v->AsFloat() : 0.0f)));
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(u.location, vec.x, vec.y);
                break;
            case GL_FLOAT_VEC3:
                glUniform3f(u.location, vec.x, vec.y, vec.z);
                break;
            case GL_FLOAT_VEC4:
                glUniform4f(u.location, vec.x, vec.y, vec.z, vec.w);
                break;
            case GL_FLOAT_MAT4: {
                const glm::mat4 m = matrix ? *matrix : glm::mat4(1.0f);
                glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(m));
                break;
            }
            case GL_FLOAT_MAT3: {
                const glm::mat3 m(matrix ? *matrix : glm::mat4(1.0f));
                glUniformMatrix3fv(u.location, 1, GL_FALSE, glm::value_ptr(m));
                break;
            }
            case GL_SAMPLER_2D: {
                const Texture* t = v && v->AsTexture() ? v->AsTexture() : white_.get();
                // Without this test TextureName would make new storage for it with undefined
                // contents, and the draw would show them.
                if (t->IsRenderTarget() && !t->Gpu() && t->Pixels().empty())
                    t = white_.get();  // a released render texture
                // The unit is chosen before TextureName runs, because that may bind the texture
                // itself to upload it and would otherwise disturb another sampler's unit.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                glBindTexture(GL_TEXTURE_2D, TextureName(*t));
                break;
            }
            default:
                break;
        }
    }
    // Back to unit 0, so that code which binds a texture without choosing a unit does not depend
    // on the last sampler of this draw.
    glActiveTexture(GL_TEXTURE0);
    // The frame now holds more than a clear, so DoDrawOverlay has to resolve it.
    if (!Target()) frameOnlyCleared_ = false;
    glBindVertexArray(gl->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gl->indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    return true;
}

// Uses the same lookup order as DoDraw, so the two agree. A property that is present but holds no
// texture counts as unset, because DoDraw would bind white for it.
bool GLDevice::AnyTextureSet(const Program& program, const ShaderDef& shader, const MaterialProperties& material,
                             const MaterialProperties* overrides) {
    return std::any_of(program.properties.begin(), program.properties.end(), [&](const Uniform& u) {
        if (u.type != GL_SAMPLER_2D) return false;
        const MaterialProperties::Value* v = Lookup(u.id, overrides, material, shader.defaults);
        return v && v->AsTexture();
    });
}

// Draws all batches from one shared vertex buffer, in order, always over the frame whatever target
// is set. Without vertices it returns before touching the frame, which then stays multisampled for
// EndFrame to resolve.
void GLDevice::DoDrawOverlay(const std::vector<ScreenBatch>& batches) {
    auto shader = ShaderLibrary::Find("Overlay");
    if (!shader) return;
    Program& p = ProgramFor(*shader, 0, true);
    if (p.failed) return;
    std::size_t total = 0;
    for (const ScreenBatch& b : batches) total += b.vertices.size();
    if (total == 0) return;
    RenderTexture* previous = Target();
    // Only the first call in a frame resolves. Later calls find overlayResolved_ set and draw over
    // what is already there.
    if (frameFbo_ != resolveFbo_ && !overlayResolved_) {
        // The 2D layer is flat, axis-aligned and anti-aliased by its own pictures: multisampling
        // it buys nothing and multiplies its blending. The 3D part is resolved first, straight
        // into the window when the picture fills it, and the layer is drawn over the result.
        const int dw = window_->DrawableWidth(), dh = window_->DrawableHeight();
        const Viewport view = window_->GameViewport();
        // The condition under which EndFrame, too, resolves straight into the window: the picture
        // has exactly the window's size and position.
        const bool straight = view.x == 0 && view.y == 0 && view.width == dw && view.height == dh &&
                              dw == allocatedWidth_ && dh == allocatedHeight_;
        overlayFbo_ = straight ? 0 : resolveFbo_;
        glDisable(GL_SCISSOR_TEST);
        if (frameOnlyCleared_) {
            // Only a clear to resolve (a loading screen): the same colour cleared is the same
            // picture, and spares the driver its first resolve, a shader compile on some.
            glBindFramebuffer(GL_FRAMEBUFFER, overlayFbo_);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(frameClearColor_.r, frameClearColor_.g, frameClearColor_.b, frameClearColor_.a);
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            BlitWhole(frameFbo_, overlayFbo_);
        }
        // From here on the resolved picture is the only one; nothing may read the samples again in
        // this frame.
        Invalidate(frameFbo_, true, true);
        // Set before the frame is bound as target below, because BindTarget picks overlayFbo_ by
        // this flag.
        overlayResolved_ = true;
        // On the straight way the finished picture is in the window alone, and ReadFrame looks at
        // frameInWindow_ before it considers frameResolved_.
        frameResolved_ = !straight;
        frameInWindow_ = straight;
    }
    SetTarget(nullptr);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // Fresh storage every frame (orphaning): the last frame's draws may still read the old one.
    if (total > overlayCapacity_) overlayCapacity_ = total + total / 2;
    // Allocates the capacity, which grows to one and a half times the need: 1000 vertices reserve
    // 1500, so a later 1400 keeps the same size. It never shrinks.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCapacity_ * sizeof(ScreenVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    // Counts vertices, not bytes. The drawing loop below adds up the same sizes in the same order,
    // so each batch finds its own vertices.
    std::size_t offset = 0;
    for (const ScreenBatch& b : batches) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(ScreenVertex)),
                        static_cast<GLsizeiptr>(b.vertices.size() * sizeof(ScreenVertex)), b.vertices.data());
        offset += b.vertices.size();
    }
    glUseProgram(p.id);
    // Switches the scissor test off, so it has to come before the clips of the single batches.
    ApplyState(shader->passes[0]);
    if (p.screenSize >= 0)
        glUniform2f(p.screenSize, static_cast<float>(allocatedWidth_), static_cast<float>(allocatedHeight_));
    GLint colorLoc = -1;
    GLint samplerUnit = 0;
    for (const Uniform& u : p.properties) {
        if (u.id == kOverlayColor) colorLoc = u.location;
        if (u.type == GL_SAMPLER_2D) samplerUnit = u.unit;
    }
    // The tint is fixed at white; a batch's colours come from its vertices and its texture.
    if (colorLoc >= 0) glUniform4f(colorLoc, 1.0f, 1.0f, 1.0f, 1.0f);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(samplerUnit));
    offset = 0;
    for (const ScreenBatch& b : batches) {
        glBindTexture(GL_TEXTURE_2D, TextureName(b.texture ? *b.texture : *white_));
        // A negative width means the batch is not clipped. A width of 0 is a real clip that hides
        // all of it.
        if (b.clipRect.z >= 0.0f) {
            glEnable(GL_SCISSOR_TEST);
            // glScissor takes whole pixels and rejects negative sizes, so the origin is rounded
            // down, the size is rounded up and a negative height becomes 0.
            glScissor(static_cast<GLint>(std::floor(b.clipRect.x)), static_cast<GLint>(std::floor(b.clipRect.y)),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(b.clipRect.z))),
                      static_cast<GLsizei>(std::max(0.0f, std::ceil(b.clipRect.w))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(offset), static_cast<GLsizei>(b.vertices.size()));
        offset += b.vertices.size();
    }
    // A clip left on would cut later clears and blits.
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    SetTarget(previous);
}

// Reads the source through readFbo_, a framebuffer kept for this, because a texture has none of
// its own. Only colour is copied, scaled with linear filtering when the sizes differ. The
// destination must already have its GPU side.
bool GLDevice::DoCopy(const Texture& source, RenderTexture& destination) {
    const GLuint src = TextureName(source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, src, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLTarget*>(destination.Gpu())->fbo);
    glDisable(GL_SCISSOR_TEST);
    const bool same = source.Width() == destination.Width() && source.Height() == destination.Height();
    glBlitFramebuffer(0, 0, source.Width(), source.Height(), 0, 0, destination.Width(), destination.Height(),
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    // Detached again so that readFbo_ does not hold on to a texture its owner may delete.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    BindCurrentTarget();
    return true;
}

}  // namespace ww
