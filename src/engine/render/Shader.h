#pragma once
// Shaders are registered by name; a material names its shader. Each shader has one or more
// passes (GLSL source and fixed-function state). Renderers draw every pass in order; immediate
// draws pick one.
//
// Sources carry no #version line: the backend prefixes "#version 330 core" on desktop and
// "#version 300 es" (with highp defaults) on phones, so they must stay within GLSL ES 3.00.
// What a shader can use:
//   attributes   in vec3 a_position; in vec2 a_uv0; in vec2 a_uv1; in vec3 a_normal; in vec4 a_color;
//   matrices     uniform mat4 ww_ObjectToWorld, ww_WorldToObject, ww_MatrixV, ww_MatrixP,
//                ww_MatrixVP, ww_MatrixMVP; uniform mat3 ww_NormalMatrix (object to world normals)
//   lighting     uniform vec3 ww_LightDirection (unit, towards the light), ww_LightColor,
//                ww_AmbientColor (sRGB-encoded colours), ww_LightColorLinear, ww_AmbientColorLinear
//                (the same decoded: pow(c, 2.2)); uniform vec3 ww_CameraPosition
//   other        uniform vec2 ww_ScreenSize (pixels of the target drawn into);
//                uniform float ww_Time (scaled seconds); uniform float ww_DpiScale
//   output       out vec4 fragColor;
//   variants     WW_TEXTURED is 1, or 0 in the variant a shader that tests it gets for draws
//                that set no texture (every read would be white): it may skip the reads there.
// Any other uniform is a material property of the same name (float, int, vec2..4, mat3/mat4,
// sampler2D). A property the material and renderer leave unset takes the shader's default, or
// zero (a texture: white).

#include "engine/render/MaterialProperties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ww {

enum class BlendMode {
    Opaque,         // no blending
    Alpha,          // src * a + dst * (1 - a)
    Premultiplied,  // src + dst * (1 - a)
    Additive,       // src * a + dst
    Multiply,       // src * dst
    Min,            // per channel minimum
    Max,            // per channel maximum
};

enum class CullMode { Back, Front, None };

struct ShaderPass {
    std::string vertexSource;
    std::string fragmentSource;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;
};

// Opaque things draw first (queue below kRenderQueueSortedBackToFront, sorted by material), then
// transparent ones back to front.
inline constexpr int kRenderQueueOpaque = 2000;
inline constexpr int kRenderQueueSortedBackToFront = 2500;
inline constexpr int kRenderQueueTransparent = 3000;

struct ShaderDef {
    std::string name;
    std::vector<ShaderPass> passes;
    int renderQueue = kRenderQueueOpaque;
    MaterialProperties defaults;  // values of properties a material leaves unset
    std::uint64_t id = 0;         // set by ShaderLibrary::Register; backends key compiled programs by it
};

// Where a multisampled pixel on a triangle's edge reads v_uv. At the pixel's centre (the
// default) it may lie outside the triangle, which covers only some of the pixel's samples, and
// the uv is carried on past the triangle's edge: seen steeply, by many texels. Centroid reads it
// at a point the triangle covers, so a texture laid out in islands with empty texels between
// them shows its gaps far less along seams and silhouettes (on a triangle seen nearly edge-on,
// rounding still overshoots by a few texels: what lies just past an island's edge should still
// be its paint). A fragment stage for it declares "centroid in vec2 v_uv;" (both stages must
// agree). Derivatives of v_uv grow less exact there; our textures have no mipmaps.
enum class UvInterpolation { PixelCentre, Centroid };

// The vertex stage of the built-in mesh shaders, for a shader of one's own over the same meshes:
// it hands the fragment stage v_worldPos, v_objectPos, v_normal (world, not normalised),
// v_uv (the first uv through "_MainTex_ST", which the shader's defaults must set) and v_color.
[[nodiscard]] const char* MeshVertexStage(UvInterpolation uv = UvInterpolation::PixelCentre);

// The process-wide shader registry; the built-in shaders ("Lit", "Unlit", "Transparent",
// "Particle", "ParticleAdditive", "Outline", "Overlay") are always there.
class ShaderLibrary {
public:
    // Adds or replaces a shader; false (and an error line) for a nameless or passless one.
    // Replacing makes backends compile the new sources on next use.
    static bool Register(ShaderDef def);
    // nullptr when no shader has this name.
    [[nodiscard]] static std::shared_ptr<const ShaderDef> Find(const std::string& name);
    [[nodiscard]] static std::vector<std::string> Names();
    // Grows with every Register (never 0): what was found before may have been replaced.
    [[nodiscard]] static std::uint64_t Generation();
};

}  // namespace ww
