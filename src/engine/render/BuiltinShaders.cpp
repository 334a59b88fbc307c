// The built-in shaders. Colours are authored sRGB-encoded; the lit shader lights in linear space
// and encodes again, the others pass colours through unchanged.
//
// Properties: "_Color" (tint, white), "_MainTex" (white) with "_MainTex_ST" (uv scale xy and
// offset zw, (1, 1, 0, 0)). Lit adds "_BaseMap" (a second texture multiplied in, white),
// "_Specular" (0.25), "_Shininess" (32) and "_EmissionColor" (black); Outline reads
// "_OutlineColor" and "_OutlineWidth" (pixels).
//
// The backend builds a shader whose sources test WW_TEXTURED twice: with it 1, and with it 0 for
// draws that set no texture at all, where every read would return the white default. Both
// variants must give the same pixels for such a draw.

#include "engine/render/Shader.h"

#include <string>

namespace ww {

namespace {

// Carries no #version line, because SourcePrefix puts one in front of every stage. The uv is
// scaled before it is shifted: 0.5 with scale 2 and offset 0.25 becomes 1.25. The normal is passed
// on without being normalised, so a fragment stage that lights with it has to do that itself.
const char* kMeshVertex = R"(
in vec3 a_position;
in vec2 a_uv0;
in vec3 a_normal;
in vec4 a_color;
uniform mat4 ww_ObjectToWorld;
uniform mat4 ww_MatrixVP;
uniform mat3 ww_NormalMatrix;
uniform vec4 _MainTex_ST;
out vec3 v_worldPos;
out vec3 v_objectPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = ww_ObjectToWorld * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_objectPos = a_position;
    v_normal = ww_NormalMatrix * a_normal;
    v_uv = a_uv0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = ww_MatrixVP * world;
}
)";

// Ambient runs from full for n.y = 1 through 0.75 for a vertical wall to 0.5 for n.y = -1. Back
// faces turn their normal round, so both sides of a surface are lit. The specular term is cut to 0
// where the light is behind the surface. Emission is added after the encoding, so its colour
// reaches the screen as authored instead of being brightened by the 1/2.2 curve.
const char* kLitFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _BaseMap;
uniform vec4 _EmissionColor;
uniform float _Specular;
uniform float _Shininess;
uniform vec3 ww_LightDirection;
uniform vec3 ww_LightColorLinear;
uniform vec3 ww_AmbientColorLinear;
uniform vec3 ww_CameraPosition;
out vec4 fragColor;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
void main() {
#if WW_TEXTURED
    vec4 albedo = _Color * v_color * texture(_MainTex, v_uv) * texture(_BaseMap, v_uv);
#else
    vec4 albedo = _Color * v_color;
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(ww_LightDirection);
    float ndl = max(dot(n, l), 0.0);
    // Hemisphere ambient: faces turned to the sky get the full ambient, faces turned down less.
    vec3 ambient = ww_AmbientColorLinear * (0.75 + 0.25 * n.y);
    vec3 light = ww_LightColorLinear;
    vec3 v = normalize(ww_CameraPosition - v_worldPos);
    vec3 h = normalize(l + v);
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), max(_Shininess, 1.0)) * _Specular : 0.0;
    vec3 lit = toLinear(albedo.rgb) * (ambient + light * ndl) + light * spec;
    fragColor = vec4(toDisplay(lit) + _EmissionColor.rgb, albedo.a);
}
)";

// Unlit, transparent, particles and the overlay: tint times vertex colour times texture.
const char* kTintedFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
#if WW_TEXTURED
    fragColor = _Color * v_color * texture(_MainTex, v_uv);
#else
    fragColor = _Color * v_color;
#endif
}
)";

// Clip space is 2 units across the screen, hence the factor 2: 3 pixels at scale 1 on a target 600
// wide give 3 * 2 / 600 = 0.01 units, which is 3 pixels again. A normal pointing straight along
// the view has no screen direction, and its vertex stays where it is.
const char* kOutlineVertex = R"(
in vec3 a_position;
in vec3 a_normal;
uniform mat4 ww_MatrixMVP;
uniform mat4 ww_MatrixV;
uniform mat4 ww_MatrixP;
uniform mat3 ww_NormalMatrix;
uniform vec2 ww_ScreenSize;
uniform float ww_DpiScale;
uniform float _OutlineWidth;
void main() {
    vec4 clip = ww_MatrixMVP * vec4(a_position, 1.0);
    vec3 viewNormal = mat3(ww_MatrixV) * (ww_NormalMatrix * a_normal);
    vec2 dir = (ww_MatrixP * vec4(viewNormal, 0.0)).xy;
    float len = length(dir);
    dir = len > 1e-6 ? dir / len : vec2(0.0);
    // Pushed out by a fixed number of pixels whatever the distance: the offset is in clip space,
    // scaled by w, so it survives the perspective divide unchanged.
    clip.xy += dir * (_OutlineWidth * ww_DpiScale * 2.0 / max(ww_ScreenSize, vec2(1.0))) * clip.w;
    gl_Position = clip;
}
)";

// Never mentions WW_TEXTURED, so only one program is built for it.
const char* kOutlineFragment = R"(
uniform vec4 _OutlineColor;
out vec4 fragColor;
void main() {
    fragColor = _OutlineColor;
}
)";

// Leaves the uv as it comes: setting _MainTex_ST on a particle material has no effect.
const char* kParticleVertex = R"(
in vec3 a_position;
in vec2 a_uv0;
in vec4 a_color;
uniform mat4 ww_MatrixMVP;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv0;
    v_color = a_color;
    gl_Position = ww_MatrixMVP * vec4(a_position, 1.0);
}
)";

// Positions are target pixels with y upwards: x = 0 maps to -1 and x = width to 1. The max keeps a
// target of size 0 from dividing by zero.
const char* kOverlayVertex = R"(
in vec3 a_position;
in vec2 a_uv0;
in vec4 a_color;
uniform vec2 ww_ScreenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv0;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / max(ww_ScreenSize, vec2(1.0)) * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Both defaults are needed by the shaders that read them: a vector found nowhere is sent as zeros,
// which would make every tint transparent black and collapse all uvs onto one texel.
ShaderDef Make(const std::string& name, ShaderPass pass, int queue) {
    ShaderDef def;
    def.name = name;
    def.passes.push_back(std::move(pass));
    def.renderQueue = queue;
    def.defaults.SetColor("_Color", glm::vec4(1.0f));
    def.defaults.SetVector("_MainTex_ST", glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    return def;
}

}  // namespace

// The caller does not own the returned text. Both variants live until the program ends, the
// centroid one being built on the first request and kept in a static string.
const char* MeshVertexStage(UvInterpolation uv) {
    if (uv == UvInterpolation::PixelCentre) return kMeshVertex;
    static const std::string centroid = [] {
        std::string source = kMeshVertex;
        const std::string plain = "out vec2 v_uv;";
        // The declaration must stay spelled in kMeshVertex exactly as in plain: without a match
        // find returns npos and replace throws std::out_of_range.
        source.replace(source.find(plain), plain.size(), "centroid out vec2 v_uv;");
        return source;
    }();
    return centroid.c_str();
}

// Textures get no default here, because the device binds its white texture for a sampler without a
// value. Numbers do need one, since a missing float is sent as 0.
std::vector<ShaderDef> BuiltinShaders() {
    std::vector<ShaderDef> out;

    ShaderDef lit = Make("Lit", ShaderPass{kMeshVertex, kLitFragment}, kRenderQueueOpaque);
    lit.defaults.SetFloat("_Specular", 0.25f);
    lit.defaults.SetFloat("_Shininess", 32.0f);
    lit.defaults.SetColor("_EmissionColor", glm::vec4(0.0f));
    out.push_back(std::move(lit));

    out.push_back(Make("Unlit", ShaderPass{kMeshVertex, kTintedFragment}, kRenderQueueOpaque));

    // Blended surfaces test depth but do not write it, so opaque geometry hides them while they do
    // not cut each other out.
    ShaderPass transparent{kMeshVertex, kTintedFragment, BlendMode::Alpha, CullMode::Back, true, false};
    out.push_back(Make("Transparent", transparent, kRenderQueueTransparent));

    ShaderPass particle{kParticleVertex, kTintedFragment, BlendMode::Alpha, CullMode::None, true, false};
    out.push_back(Make("Particle", particle, kRenderQueueTransparent));
    // Make took its own copy of the pass, so changing the blend mode here leaves the Particle
    // shader above as it was.
    particle.blend = BlendMode::Additive;
    out.push_back(Make("ParticleAdditive", particle, kRenderQueueTransparent));

    // Culling front faces leaves just the far side of the swollen mesh, which shows as a rim
    // around the object instead of covering it.
    ShaderPass outline{kOutlineVertex, kOutlineFragment, BlendMode::Opaque, CullMode::Front, true, true};
    ShaderDef outlineDef = Make("Outline", outline, kRenderQueueOpaque);
    outlineDef.defaults.SetColor("_OutlineColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // At width 0 the hull is not pushed out at all, so a material has to set a width to get a rim.
    outlineDef.defaults.SetFloat("_OutlineWidth", 0.0f);
    out.push_back(std::move(outlineDef));

    // Without depth testing or writing, batches cover each other purely in the order they are
    // drawn. The device looks this shader up by its name and uses pass 0.
    ShaderPass overlay{kOverlayVertex, kTintedFragment, BlendMode::Alpha, CullMode::None, false, false};
    out.push_back(Make("Overlay", overlay, kRenderQueueTransparent));
    return out;
}

}  // namespace ww
