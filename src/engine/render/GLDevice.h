#pragma once
// The OpenGL 3.3 core (GLES 3.0) backend. The 3D part of the frame is drawn into an off-screen,
// multisampled buffer (when the driver has MSAA and is no software rasteriser) the size of the
// game's picture, then resolved once: straight into the window when the picture fills it, else
// into a plain texture that is placed centred between bars. The 2D layer is drawn after the
// resolve, single-sampled (its pictures carry their own anti-aliasing). A read-back (screenshots)
// reads the window's back buffer, which holds the frame until the next swap, or the frame
// texture; a frame without a 2D layer keeps its samples until the next frame begins and is
// resolved into the texture on demand. Attachments whose contents are no longer needed are
// invalidated (depth after every frame, everything before the next), which spares tiled phone
// GPUs their stores and loads.

#include "engine/render/GpuDevice.h"

#include "engine/render/GL.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ww {

class Window;
struct ShaderPass;

class GLDevice final : public GpuDevice {
public:
    // nullptr (error line) when the context is older than GL 3.3 / GLES 3.0.
    static std::unique_ptr<GLDevice> Create(Window& window);
    ~GLDevice() override;

    [[nodiscard]] bool IsNull() const override { return false; }
    void EndFrame() override;
    std::vector<std::uint8_t> ReadFrame() override;
    bool CreateRenderTexture(RenderTexture& texture) override;

    // Samples per pixel of the 3D part (0: single-sampled). 4 where the driver has them, but 0 on
    // a software rasteriser unless the environment variable WW_MSAA names a count (WW_MSAA=4 for
    // screenshots as a phone draws them). SetMsaaSamples changes it (clamped to what the driver offers, below
    // 2 meaning off); the frame buffers are made anew, so the last frame can no longer be read.
    [[nodiscard]] int MsaaSamples() const { return samples_; }
    void SetMsaaSamples(int samples);
    [[nodiscard]] bool IsSoftware() const { return software_; }
    // Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
    [[nodiscard]] static bool IsSoftwareRenderer(const std::string& name);
    [[nodiscard]] bool IsGles() const { return gles_; }
    // Compiles and links one pass with the desktop or the GLES prefix (and its variant without
    // textures, where it has one); the info log on failure.
    bool TestCompile(const ShaderPass& pass, bool asGles, std::string* log);
    // The version line (and precision defaults) put in front of every shader source.
    [[nodiscard]] static std::string SourcePrefix(bool gles);

protected:
    void OnBeginFrame() override;
    void BindTarget(RenderTexture* target) override;
    void DoClear(bool color, const glm::vec4& clearColor, bool depth) override;
    void DoUploadMesh(Mesh& mesh, MeshGpuBase* existing, const BufferPlan& vertices,
                      const BufferPlan& indices) override;
    bool DoDraw(Mesh& mesh, const ShaderDef& shader, int pass, const MaterialProperties& material,
                const MaterialProperties* overrides, const DrawContext& context) override;
    void DoDrawOverlay(const std::vector<ScreenBatch>& batches) override;
    bool DoCopy(const Texture& source, RenderTexture& destination) override;
    std::vector<std::uint8_t> DoReadRenderTexture(RenderTexture& texture, int x, int y, int w, int h) override;

private:
    struct Uniform {
        PropertyId id;  // resolved when the program is linked
        GLint location = -1;
        GLenum type = 0;
        int unit = -1;  // samplers only
    };
    struct Program {
        GLuint id = 0;
        bool failed = false;
        bool untexturedVariant = false;   // a textured program whose shader also builds without textures
        std::vector<Uniform> properties;  // everything that is not a ww_ built-in
        GLint objectToWorld = -1, worldToObject = -1, matrixV = -1, matrixP = -1, matrixVP = -1, matrixMVP = -1;
        GLint normalMatrix = -1, lightDirection = -1, lightColor = -1, ambientColor = -1, cameraPosition = -1;
        GLint lightColorLinear = -1, ambientColorLinear = -1;
        GLint screenSize = -1, time = -1, dpiScale = -1;
    };

    explicit GLDevice(Window& window);
    bool Init();
    void MakeFrameBuffers(int width, int height);
    void FreeFrameBuffers();
    // `textured` false: the variant with WW_TEXTURED defined as 0 (see BuiltinShaders.cpp).
    Program& ProgramFor(const ShaderDef& shader, int pass, bool textured);
    GLuint LinkProgram(const ShaderPass& pass, bool asGles, bool textured, const std::string& label, std::string* log);
    static bool HasUntexturedVariant(const ShaderPass& pass);
    static bool AnyTextureSet(const Program& program, const ShaderDef& shader, const MaterialProperties& material,
                              const MaterialProperties* overrides);
    void ApplyState(const ShaderPass& pass);
    GLuint TextureName(const Texture& texture);  // uploads when changed; white for none
    void BindCurrentTarget();
    void Invalidate(GLuint fbo, bool color, bool depth);
    // Copies the whole frame (its allocated size, no move, no scaling) from one frame buffer to
    // another, resolving samples on the way; true when the frame texture holds it afterwards.
    bool BlitWhole(GLuint from, GLuint to);
    [[nodiscard]] int UsableSamples(int wanted) const;

    Window* window_;
    bool gles_ = false;
    int samples_ = 0;
    int maxSamples_ = 0;
    bool software_ = false;
    int allocatedWidth_ = 0, allocatedHeight_ = 0;
    GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;  // multisampled (or the resolve one)
    GLuint resolveFbo_ = 0, resolveTexture_ = 0;
    GLuint readFbo_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    std::size_t overlayCapacity_ = 0;
    std::shared_ptr<Texture> white_;
    std::map<std::pair<std::uint64_t, int>, Program> programs_;  // by shader id and pass * 2 + (untextured)
    std::vector<std::uint8_t> scratch_;
    bool frameDrawn_ = false;
    bool frameResolved_ = false;    // the frame texture holds the last frame
    bool overlayResolved_ = false;  // the 3D part is resolved and the 2D layer drawn over it
    GLuint overlayFbo_ = 0;         // where the 2D layer goes once resolved: the window (0) or the frame texture
    bool frameInWindow_ = false;    // the finished frame is only in the window's back buffer
    // The frame's samples hold nothing but a clear to this colour (a frame of 2D alone).
    bool frameOnlyCleared_ = false;
    glm::vec4 frameClearColor_{0.0f};
    bool canInvalidate_ = false;
};

}  // namespace ww
