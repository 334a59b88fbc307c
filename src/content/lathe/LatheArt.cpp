/*
 * Makes the look of the lathe stage: the wood shader, materials, machine meshes, decals, HUD
 * pictures and the scene objects that carry them. The pictures are listed as named jobs, which
 * PrepareLatheArt hands out ahead of time and BuildLatheArt collects through Made, drawing on the
 * spot what was not prepared. BuildLatheArt has to come before BuildLatheRig and DressChisel,
 * since both read the materials it creates. Machine parts are modelled in units of the blank's
 * radius and get their real size from the scale of their scene object.
 */
#include "content/lathe/LatheArt.h"

#include "content/assets/ArtJobs.h"
#include "content/assets/MeshData.h"
#include "content/assets/Palette.h"
#include "content/assets/Pictures.h"
#include "content/assets/SpriteCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <numbers>

namespace ww {
namespace {

using palette::Hex;
using palette::Mix;
using palette::Shade;

constexpr float kPi = std::numbers::pi_v<float>;

glm::vec4 WithAlpha(glm::vec4 c, float a) {
    c.a = a;
    return c;
}

// --- the piece's surface -----------------------------------------------------------------------

// Turned wood: the grain runs along the spin axis (x) and the growth rings circle a pith a little
// off the axis, so cutting deeper shows the rings as flowing streaks, as on real turned work. The
// paint lies over the wood by its alpha and is a touch glossier. Drawn with the engine's own
// mesh vertex stage.
const char* kWoodFragment = R"(
in vec3 v_worldPos;
in vec3 v_objectPos;
in vec3 v_normal;
centroid in vec2 v_uv;
uniform sampler2D _PaintTex;
uniform vec4 _WoodColor;
uniform vec4 _RingColor;
uniform float _GrainScale;
uniform float _Specular;
uniform float _Shininess;
uniform vec3 ww_LightDirection;
uniform vec3 ww_LightColor;
uniform vec3 ww_AmbientColor;
uniform vec3 ww_CameraPosition;
out vec4 fragColor;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
    vec3 p = v_objectPos * _GrainScale;
    vec2 q = p.yz - vec2(1.7, 0.9);
    float wobble = 0.8 * noise(vec2(p.x * 0.9, q.y * 1.3)) + 0.3 * noise(vec2(p.x * 3.1, q.x * 2.0));
    float rings = length(q) * 4.0 + wobble;
    float band = abs(fract(rings) - 0.5) * 2.0;
    float late = smoothstep(0.55, 0.95, band);
    float fibre = noise(vec2(p.x * 2.0, (q.x + q.y) * 40.0));
    vec3 wood = mix(_WoodColor.rgb, _RingColor.rgb, late * 0.45) * (0.96 + 0.06 * fibre);
    vec4 paint = texture(_PaintTex, v_uv);
    vec3 albedo = mix(wood, paint.rgb, paint.a);

    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(ww_LightDirection);
    float ndl = max(dot(n, l), 0.0);
    // Turned wood reads warm and bright: a generous ambient keeps the side away from the light
    // from going muddy.
    vec3 ambient = toLinear(ww_AmbientColor) * (1.15 + 0.25 * n.y);
    vec3 light = toLinear(ww_LightColor);
    vec3 v = normalize(ww_CameraPosition - v_worldPos);
    vec3 h = normalize(l + v);
    float gloss = mix(_Specular, 0.45, paint.a);
    float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), mix(_Shininess, 48.0, paint.a)) * gloss : 0.0;
    // A soft rim keeps the turned edge readable against any background.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
    vec3 lit = toLinear(albedo) * (ambient + light * ndl * 0.9 + vec3(rim)) + light * spec;
    fragColor = vec4(toDisplay(lit), 1.0);
}
)";

// The static's initialiser runs once, however often this is called, so the shader is registered a
// single time. That must happen before a material is created by the name kLatheWoodShader, which
// is why BuildLatheArt begins with this call.
void RegisterWoodShader() {
    static const bool registered = [] {
        ShaderDef def;
        def.name = kLatheWoodShader;
        // The paint's layout leaves empty texels between its islands (side, caps): a pixel on
        // a triangle's edge, the wrap's above all, reads the paint at a point on the triangle.
        def.passes.push_back(ShaderPass{MeshVertexStage(UvInterpolation::Centroid), kWoodFragment});
        // Unpainted by default: without a paint texture the wood shows.
        def.defaults.SetTexture("_PaintTex", Texture::Solid(1, 1, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)));
        def.defaults.SetColor("_WoodColor", Hex(0xE9C894));
        def.defaults.SetColor("_RingColor", Hex(0xB9875A));
        def.defaults.SetFloat("_GrainScale", 1.0f);
        def.defaults.SetFloat("_Specular", 0.12f);
        def.defaults.SetFloat("_Shininess", 16.0f);
        def.defaults.SetVector("_MainTex_ST",
                               glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));  // the paint lies on the first uv as it is
        return ShaderLibrary::Register(std::move(def));
    }();
    (void)registered;
}

// The colour defaults to white so that meshes with their own vertex colours are not tinted. The
// chisel steel does the opposite: its vertices are near white and the material brings the steel
// tone.
std::shared_ptr<Material> Lit(const char* name, float specular, float shininess,
                              const glm::vec4& color = glm::vec4(1.0f)) {
    auto m = Material::Create("Lit");
    m->name = name;
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    m->SetColor("_Color", color);
    return m;
}

std::shared_ptr<Material> Flat(const char* name, const char* shader, const glm::vec4& color) {
    auto m = Material::Create(shader);
    m->name = name;
    m->SetColor("_Color", color);
    return m;
}

// --- the lathe -----------------------------------------------------------------------------

// The machine's paint and metal.
constexpr glm::vec4 kMachine = Hex(0x5CC2B4);  // friendly workshop teal
constexpr glm::vec4 kMachineDark = Hex(0x3F9A8F);
constexpr glm::vec4 kMachineLight = Hex(0x86DCCF);
constexpr glm::vec4 kCastIron = Hex(0x7A828C);
constexpr glm::vec4 kBright = Hex(0xD8DEE6);  // machined steel
constexpr glm::vec4 kBlack = Hex(0x2B2F36);

// A surface of revolution along +x (AddLathe turns about y); the profile's y runs along x.
void AddTurned(MeshData& out, std::vector<ProfilePoint> profile, const glm::mat4& place, int segments = 28) {
    // Turned in a mesh of its own, so that the transform does not move what is already in out.
    MeshData part;
    meshes::AddLathe(part, profile, {.segments = segments, .creaseAngle = 35.0f});
    // The quarter turn acts first and takes the profile's +y to +x; place then works on a part
    // that already lies along x. Swapping the two would turn the placement's offset as well.
    part.Transform(place * glm::rotate(glm::mat4(1.0f), -kPi / 2.0f, glm::vec3(0, 0, 1)));
    out.Append(part);
}

// A rounded block: `size` across x and y, `depth` along z, centred on `center`.
void AddBlock(MeshData& out, const glm::vec3& center, glm::vec2 size, float depth, float round, const glm::vec4& front,
              const glm::vec4& side) {
    MeshData block;
    // Keeps the corner radius under half of the shorter side. The tailstock's lever, 0.22 wide
    // with a round of 0.1, gets 0.099.
    const float r = std::min(round, 0.45f * std::min(size.x, size.y));
    meshes::AddRoundedTile(block, 0.5f * size, r, depth, 0.25f * r, front, side, 6);
    // AddRoundedTile puts the front face at z = 0 with the body behind it, so moving it forward by
    // half the depth centres the block on center.
    block.Transform(glm::translate(glm::mat4(1.0f), center + glm::vec3(0.0f, 0.0f, 0.5f * depth)));
    out.Append(block);
}

glm::mat4 At(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

MeshData HeadstockData() {
    // In units of the blank's radius; x = 0 is where the spur meets the blank, the body reaches left.
    // The housing stands far enough out that a portrait screen shows only the spindle and drive
    // plate reaching in from the edge, as the tail centre's quill does on the other side, instead
    // of a sliver of the housing.
    MeshData d;
    // Housing, cover, switch and the spindle's inner end all hang on this value, while the drive
    // plate and the spur stay fixed at the blank. The housing's right face is at h + 1.5 and the
    // spindle starts at h + 1.4, so it begins 0.1 inside and no gap shows when h changes.
    constexpr float h = -3.5f;  // the housing's centre
    AddBlock(d, {h, 0.15f, 0.0f}, {3.0f, 3.7f}, 2.8f, 0.6f, kMachine, kMachineDark);
    // Its lower edge at 1.95 sinks 0.05 into the housing, whose top is at 2.0.
    AddBlock(d, {h, 2.3f, 0.0f}, {2.6f, 0.7f}, 2.3f, 0.3f, kMachineLight, kMachine);   // pulley cover
    // The plate reaches from z = 1.39 to 1.45 and the housing's front is at 1.4, so it stands 0.05
    // proud instead of sharing a plane, which would flicker.
    AddBlock(d, {h + 0.3f, -0.3f, 1.42f}, {1.1f, 0.9f}, 0.06f, 0.2f, kBlack, kBlack);  // the switch plate
    // AddTurned lays the button along +x, and the extra turn about y points it to +z, out of the
    // housing's front.
    AddTurned(d,
              {{0.0f, 0.0f, palette::kCoral},
               {0.22f, 0.0f, palette::kCoral},
               {0.22f, 0.18f, palette::kCoral},
               {0.0f, 0.18f, palette::kCoral}},
              At({h + 0.6f, -0.3f, 1.5f}) * glm::rotate(glm::mat4(1.0f), -kPi / 2.0f, glm::vec3(0, 1, 0)), 20);
    // Spindle, drive plate and the spur that bites into the blank's end.
    AddTurned(d,
              {{0.0f, h + 1.4f, kBright},
               {0.34f, h + 1.4f, kBright},
               {0.34f, -0.55f, kBright},
               {0.62f, -0.55f, kCastIron},
               {0.62f, -0.38f, kCastIron},
               {0.3f, -0.34f, kBright},
               {0.22f, -0.05f, kBright},
               {0.06f, 0.0f, kBright},
               {0.0f, 0.0f, kBright}},
              glm::mat4(1.0f));
    return d;
}

MeshData TailstockData() {
    // x = 0 is where the live centre meets the blank, the body reaches right.
    MeshData d;
    // The body spans x from 1.35 to 3.25. The quill ends at 1.45 and the hand wheel's hub starts
    // at 3.2, both inside it, so the three read as one piece.
    AddBlock(d, {2.3f, -0.45f, 0.0f}, {1.9f, 2.5f}, 2.2f, 0.5f, kMachine, kMachineDark);
    // The point widens from radius 0.05 at the blank to 0.32 at x = 0.42, and so forms the cone
    // that enters the wood.
    AddTurned(d,
              {{0.0f, 0.0f, kBright},
               {0.05f, 0.0f, kBright},
               {0.32f, 0.42f, kBright},
               {0.32f, 0.6f, kBright},
               {0.4f, 0.62f, kCastIron},
               {0.4f, 1.45f, kCastIron},
               {0.0f, 1.45f, kCastIron}},
              glm::mat4(1.0f));
    // The hand wheel at the far end, with its knob.
    AddTurned(d,
              {{0.0f, 3.2f, kCastIron},
               {0.2f, 3.2f, kCastIron},
               {0.2f, 3.3f, kCastIron},
               {0.95f, 3.3f, kMachineDark},
               {1.0f, 3.38f, kMachineDark},
               {1.0f, 3.5f, kMachineDark},
               {0.95f, 3.58f, kMachineDark},
               {0.0f, 3.58f, kMachineDark}},
              glm::mat4(1.0f), 32);
    // Starts at 3.58, the wheel's outer face, and sits 0.7 off the axis, inside the rim's flat
    // part, which ends at 0.95.
    AddTurned(d, {{0.0f, 0.0f, kBlack}, {0.13f, 0.0f, kBlack}, {0.13f, 0.5f, kBlack}, {0.0f, 0.55f, kBlack}},
              At({3.58f, 0.7f, 0.0f}));
    // A locking lever on top.
    AddBlock(d, {2.0f, 1.0f, 0.0f}, {0.22f, 0.9f}, 0.22f, 0.1f, kBlack, kBlack);
    return d;
}

MeshData ToolRestData(float length) {
    // The rest bar sits behind and below the cut; its post stands in a banjo clamped to the bed.
    MeshData d;
    // length is in blank radii, like the rest of the machine, and the bar is centred on x = 0.
    AddTurned(d,
              {{0.0f, -0.5f * length, kBright},
               {0.12f, -0.5f * length, kBright},
               {0.12f, 0.5f * length, kBright},
               {0.0f, 0.5f * length, kBright}},
              glm::mat4(1.0f), 16);
    // AddBlock takes full sizes, not halves as AddBox does, so this web under the bar is half as
    // long as the bar.
    AddBlock(d, {0.0f, -0.18f, 0.0f}, {0.5f * length, 0.16f}, 0.3f, 0.06f, kCastIron, kCastIron);
    MeshData post;
    // Calls AddLathe directly because the post stands upright: it keeps the lathe's own y axis,
    // where AddTurned would lay it along x.
    meshes::AddLathe(
        post,
        std::vector<ProfilePoint>{
            {0.0f, -1.2f, kCastIron}, {0.16f, -1.2f, kCastIron}, {0.16f, -0.2f, kCastIron}, {0.0f, -0.2f, kCastIron}},
        {.segments = 16});
    d.Append(post);
    // The banjo's top is at -1.18 and the post's foot at -1.2, so the two overlap a little.
    AddBlock(d, {0.0f, -1.35f, 0.3f}, {1.3f, 0.34f}, 1.2f, 0.12f, kMachineDark, kMachineDark);
    return d;
}

MeshData BedData(float length) {
    MeshData d;
    // The top of this block is at y = 0.25. The ways laid on it start at 0.24 and rise to 0.36, so
    // they are sunk slightly and leave no slit.
    AddBlock(d, {0.0f, 0.0f, 0.0f}, {length, 0.5f}, 2.0f, 0.12f, kCastIron, Shade(kCastIron, 0.8f));
    // Two ground ways on top, and the legs' feet at the ends.
    for (float z : {-0.6f, 0.6f}) meshes::AddBox(d, {0.0f, 0.3f, z}, {0.5f * length, 0.06f, 0.18f}, kBright);
    return d;
}

MeshData BenchData(float width) {
    MeshData d;
    const glm::vec4 tones[] = {palette::kTableTop, Shade(palette::kTableTop, 0.93f), Shade(palette::kTableTop, 1.05f)};
    for (int i = 0; i < 3; ++i) {
        // The planks are centred at -2.4, -0.8 and 0.8. Each is 1.56 deep against a step of 1.6,
        // which leaves a groove of 0.04 between neighbours.
        const float z = -2.4f + 1.6f * static_cast<float>(i);
        meshes::AddBox(d, {0.0f, 0.0f, z}, {0.5f * width, 0.35f, 0.78f}, tones[i]);
    }
    // The slab's top is at 0.2, below the planks' 0.35, so the grooves end on dark wood and not on
    // empty space. It is also 0.05 longer at each end.
    meshes::AddBox(d, {0.0f, -0.1f, 0.0f}, {0.5f * width + 0.05f, 0.3f, 3.2f}, palette::kTableEdge);
    // The bench's front reaches down out of sight, under the tool bars.
    meshes::AddBox(d, {0.0f, -6.4f, 2.9f}, {0.5f * width, 6.0f, 0.3f}, Shade(palette::kTableEdge, 1.12f));
    // A darker strip along the front board: it reaches z = 3.31 while the board ends at 3.2, so it
    // stands out as a ledge.
    meshes::AddBox(d, {0.0f, -0.75f, 3.25f}, {0.5f * width, 0.12f, 0.06f}, Shade(palette::kTableEdge, 0.8f));
    return d;
}

// --- pictures ------------------------------------------------------------------------------

std::shared_ptr<Texture> DrawBrush(int size) {
    SpriteCanvas canvas(size, size);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs);
    canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs), [=](glm::vec2 p) { return glm::length(p - c) - 0.5f * fs; },
        [=](glm::vec2 p) {
            // The distance from the middle as a share of the radius: 0 at the centre, 1 at the
            // rim.
            const float t = std::clamp(glm::length(p - c) / (0.5f * fs), 0.0f, 1.0f);
            // A solid core and a short soft rim: strokes join smoothly but stay crisp.
            const float a = 1.0f - std::clamp((t - 0.62f) / 0.38f, 0.0f, 1.0f);
            // Smoothstep on the alpha: full up to t = 0.62, one half at t = 0.81 and zero at the
            // rim. White in every texel leaves the colour of the stroke to whoever uses the brush.
            return glm::vec4(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a));
        });
    return canvas.ToTexture();
}

// A sticker: the shape in its fill with a dark ink rim and a small highlight, like the merge
// scene's pictures.
struct Sticker {
    SpriteCanvas canvas;
    // The canvas side in pixels. Pictures are laid out in shares of it, so one drawing works at
    // any size.
    float fs;
    explicit Sticker(int size) : canvas(size, size), fs(static_cast<float>(size)) {}

    // Draws the shape twice, first grown by the rim's width in ink and then at its own size in
    // fill. The fill has to come second or the ink would cover it. At 192 pixels the default rim
    // is 8.64 pixels wide.
    void Shape(const DistanceFn& shape, const PaintFn& fill, float inkWidth = 0.045f) {
        const float ink = inkWidth * fs;
        // Subtracting from a signed distance moves its zero line outward by that amount, which
        // gives an even rim around any outline.
        canvas.FillShape(
            glm::vec2(0.0f), glm::vec2(fs), [shape, ink](glm::vec2 p) { return shape(p) - ink; },
            SpriteCanvas::Solid(palette::kInk));
        canvas.FillShape(glm::vec2(0.0f), glm::vec2(fs), shape, fill);
    }
    // Turns shares of the canvas into pixels; y counts upward, as Down shows by placing its top
    // colour at 0.95.
    glm::vec2 P(float x, float y) const { return {x * fs, y * fs}; }
    PaintFn Down(const glm::vec4& top, const glm::vec4& bottom) const {
        return SpriteCanvas::Linear(P(0.5f, 0.95f), top, P(0.5f, 0.05f), bottom);
    }
    // Unlike Shape, whose functions work in pixels, this takes the place and the radius as shares
    // of the canvas.
    void Gleam(glm::vec2 at, float r) {
        canvas.FillCircle(P(at.x, at.y), r * fs, SpriteCanvas::Solid(WithAlpha(glm::vec4(1.0f), 0.75f)));
    }
};

// A star is not convex, so it is built as the union of five kites, each spanning the centre, a tip
// and the two inner corners beside it. Neighbouring kites share an inner corner, which closes the
// figure. The result is negative inside.
float StarDistance(glm::vec2 p, glm::vec2 c, float outer, float inner, float round) {
    float d = std::numeric_limits<float>::max();
    for (int k = 0; k < 5; ++k) {
        // The first tip points straight up and the others follow every 72 degrees, with the inner
        // corners 36 degrees to either side of a tip.
        const float a = kPi / 2.0f + static_cast<float>(k) * 2.0f * kPi / 5.0f;
        const std::vector<glm::vec2> kite{c, c + inner * glm::vec2(std::cos(a - kPi / 5.0f), std::sin(a - kPi / 5.0f)),
                                          c + outer * glm::vec2(std::cos(a), std::sin(a)),
                                          c + inner * glm::vec2(std::cos(a + kPi / 5.0f), std::sin(a + kPi / 5.0f))};
        d = std::min(d, SpriteCanvas::ConvexDistance(p, kite));
    }
    // Moves the outline outward and rounds its tips, so the star reaches outer + round from its
    // centre.
    return d - round;
}

std::shared_ptr<Texture> DrawStarDecal(int size) {
    Sticker s(size);
    // The upper tip reaches 0.4 above the centre but the lower ones only about 0.32 below it, so
    // the centre sits a little under the middle to even out the margins.
    const glm::vec2 c = s.P(0.5f, 0.47f);
    const float fs = s.fs;
    s.Shape([=](glm::vec2 p) { return StarDistance(p, c, 0.4f * fs, 0.19f * fs, 0.03f * fs); },
            s.Down(Mix(palette::kGold, glm::vec4(1.0f), 0.35f), palette::kGoldDeep));
    s.Gleam({0.4f, 0.6f}, 0.045f);
    return s.canvas.ToTexture();
}

// Joins two discs for the lobes and a convex kite for the point. The smallest of the distances is
// the distance of their union, so the ink runs around the whole heart and not around its parts.
float HeartDistance(glm::vec2 p, float fs) {
    const glm::vec2 l(0.36f * fs, 0.6f * fs), r(0.64f * fs, 0.6f * fs);
    const float lobe = 0.19f * fs;
    float d = std::min(SpriteCanvas::CircleDistance(p, l, lobe), SpriteCanvas::CircleDistance(p, r, lobe));
    // The side corners at 0.19 and 0.81 stand below the lobes' outer halves, and the top corner at
    // 0.66 fills the space beneath the notch.
    const std::vector<glm::vec2> point{
        {0.19f * fs, 0.55f * fs}, {0.5f * fs, 0.14f * fs}, {0.81f * fs, 0.55f * fs}, {0.5f * fs, 0.66f * fs}};
    return std::min(d, SpriteCanvas::ConvexDistance(p, point) - 0.02f * fs);
}

std::shared_ptr<Texture> DrawHeartDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    s.Shape([=](glm::vec2 p) { return HeartDistance(p, fs); }, s.Down(Hex(0xFF7A8C), palette::kRuby));
    s.Gleam({0.33f, 0.66f}, 0.05f);
    return s.canvas.ToTexture();
}

std::shared_ptr<Texture> DrawFlowerDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    const glm::vec2 c = s.P(0.5f, 0.5f);
    // Six discs on a ring of radius 0.22 have centres 0.22 apart, less than two radii of 0.15, so
    // they overlap. As one union they get a single outer rim without ink lines between the petals.
    auto petals = [=](glm::vec2 p) {
        float d = std::numeric_limits<float>::max();
        for (int k = 0; k < 6; ++k) {
            const float a = static_cast<float>(k) * kPi / 3.0f + kPi / 6.0f;
            d = std::min(
                d, SpriteCanvas::CircleDistance(p, c + 0.22f * fs * glm::vec2(std::cos(a), std::sin(a)), 0.15f * fs));
        }
        return d;
    };
    s.Shape(petals, SpriteCanvas::Radial(c, 0.4f * fs, Hex(0xFFE3F0), Hex(0xF27DB5)));
    // Drawn after the petals so that it lies on top, with a thinner rim because the disc is small.
    s.Shape([=](glm::vec2 p) { return SpriteCanvas::CircleDistance(p, c, 0.11f * fs); },
            s.Down(palette::kButter, palette::kButterDark), 0.03f);
    s.Gleam({0.46f, 0.54f}, 0.03f);
    return s.canvas.ToTexture();
}

std::shared_ptr<Texture> DrawSmileDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    const glm::vec2 c = s.P(0.5f, 0.5f);
    s.Shape([=](glm::vec2 p) { return SpriteCanvas::CircleDistance(p, c, 0.38f * fs); },
            s.Down(Hex(0xFFE27A), Hex(0xF5B83A)));
    const PaintFn ink = SpriteCanvas::Solid(palette::kInk);
    // An eye is a short upright stroke; the capsule's round ends make it an oval.
    s.canvas.FillCapsule(s.P(0.38f, 0.56f), s.P(0.38f, 0.64f), 0.07f * fs, ink);
    s.canvas.FillCapsule(s.P(0.62f, 0.56f), s.P(0.62f, 0.64f), 0.07f * fs, ink);
    // The angles run from 207 to 333 degrees, the lower part of the ring, which makes the mouth
    // curve upward at its ends.
    s.canvas.FillArc(c + glm::vec2(0.0f, 0.04f * fs), 0.19f * fs, 0.245f * fs, 1.15f * kPi, 1.85f * kPi, ink);
    s.canvas.FillCircle(s.P(0.28f, 0.44f), 0.05f * fs, SpriteCanvas::Solid(WithAlpha(Hex(0xFF8A73), 0.6f)));
    s.canvas.FillCircle(s.P(0.72f, 0.44f), 0.05f * fs, SpriteCanvas::Solid(WithAlpha(Hex(0xFF8A73), 0.6f)));
    s.Gleam({0.36f, 0.76f}, 0.04f);
    return s.canvas.ToTexture();
}

std::shared_ptr<Texture> DrawBoltDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    // The zigzag is not convex, so it is split into three convex pieces. The middle one shares an
    // edge with the upper piece at y = 0.44 and one with the lower piece at y = 0.56.
    const std::vector<glm::vec2> upper{s.P(0.55f, 0.92f), s.P(0.26f, 0.44f), s.P(0.5f, 0.44f), s.P(0.7f, 0.92f)};
    const std::vector<glm::vec2> lower{s.P(0.5f, 0.56f), s.P(0.76f, 0.56f), s.P(0.4f, 0.06f), s.P(0.42f, 0.44f)};
    const std::vector<glm::vec2> middle{s.P(0.26f, 0.44f), s.P(0.5f, 0.44f), s.P(0.76f, 0.56f), s.P(0.5f, 0.56f)};
    // The union is formed before the small rounding is taken off, so the rim follows the whole
    // bolt and no seams appear where pieces meet.
    auto bolt = [=](glm::vec2 p) {
        return std::min({SpriteCanvas::ConvexDistance(p, upper), SpriteCanvas::ConvexDistance(p, lower),
                         SpriteCanvas::ConvexDistance(p, middle)}) -
               0.015f * fs;
    };
    s.Shape(bolt, s.Down(Hex(0xFFF08A), Hex(0xFFB52E)));
    return s.canvas.ToTexture();
}

std::shared_ptr<Texture> DrawLeafDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    // The leaf is where two discs overlap (a lens), set diagonally.
    const glm::vec2 a = s.P(0.31f, 0.69f), b = s.P(0.69f, 0.31f);
    auto leaf = [=](glm::vec2 p) {
        // The larger of two distances is negative only where both are, which leaves the overlap of
        // the discs. Its pointed ends fall near (0.27, 0.27) and (0.73, 0.73).
        return std::max(SpriteCanvas::CircleDistance(p, a, 0.42f * fs), SpriteCanvas::CircleDistance(p, b, 0.42f * fs));
    };
    s.Shape(leaf, SpriteCanvas::Linear(s.P(0.2f, 0.8f), Hex(0x9BE38A), s.P(0.8f, 0.2f), palette::kEmerald));
    const PaintFn vein = SpriteCanvas::Solid(WithAlpha(Hex(0x1F7A48), 0.85f));
    // Runs along the other diagonal from the disc centres, nearly from one pointed end of the lens
    // to the other.
    s.canvas.FillCapsule(s.P(0.24f, 0.24f), s.P(0.72f, 0.72f), 0.03f * fs, vein);
    s.canvas.FillCapsule(s.P(0.44f, 0.44f), s.P(0.4f, 0.62f), 0.022f * fs, vein);
    s.canvas.FillCapsule(s.P(0.56f, 0.56f), s.P(0.66f, 0.44f), 0.022f * fs, vein);
    // The stalk ends at 0.26, right at the leaf's lower point, and being ink it merges with the
    // rim there.
    s.canvas.FillCapsule(s.P(0.1f, 0.1f), s.P(0.26f, 0.26f), 0.05f * fs, SpriteCanvas::Solid(palette::kInk));
    return s.canvas.ToTexture();
}

std::shared_ptr<Texture> DrawMoonDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    const glm::vec2 c = s.P(0.5f, 0.5f), bite = s.P(0.66f, 0.6f);
    auto moon = [=](glm::vec2 p) {
        // Negating the bite's distance keeps what lies outside it, and the larger value combines
        // the two conditions. The canvas centre is about 0.19 from the bite's centre, within its
        // radius of 0.3, so it is cut away even though it is inside the disc.
        return std::max(SpriteCanvas::CircleDistance(p, c, 0.38f * fs),
                        -SpriteCanvas::CircleDistance(p, bite, 0.3f * fs));
    };
    s.Shape(moon, s.Down(Hex(0xE4D8FF), palette::kAmethyst));
    const float sparkle = 0.05f * fs;
    // Filled on the canvas directly, not through Shape, so the sparkle has no ink rim.
    s.canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs),
        [=](glm::vec2 p) { return StarDistance(p, s.P(0.78f, 0.78f), 2.0f * sparkle, sparkle, 0.0f); },
        SpriteCanvas::Solid(palette::kButter));
    return s.canvas.ToTexture();
}

std::shared_ptr<Texture> DrawDotsDecal(int size) {
    Sticker s(size);
    const float fs = s.fs;
    // Each entry holds a centre and, in z, a radius, all as shares of the canvas. The colours
    // below are read with the same index, so both lists need the same length.
    const glm::vec3 dots[] = {
        {0.3f, 0.68f, 0.15f}, {0.68f, 0.7f, 0.12f}, {0.52f, 0.38f, 0.19f}, {0.2f, 0.3f, 0.08f}, {0.82f, 0.36f, 0.09f}};
    const glm::vec4 colors[] = {palette::kSapphire, palette::kCoral, palette::kMint, palette::kButter, palette::kLilac};
    for (std::size_t i = 0; i < std::size(dots); ++i) {
        const glm::vec2 c = s.P(dots[i].x, dots[i].y);
        const float r = dots[i].z * fs;
        // Each dot brings its own rim and later dots lie over earlier ones. The first and third
        // dots are close enough for their rims to meet, but their fills stay clear.
        s.Shape([=](glm::vec2 p) { return SpriteCanvas::CircleDistance(p, c, r); },
                SpriteCanvas::Radial(c + glm::vec2(-0.3f * r, 0.3f * r), 1.4f * r,
                                     Mix(colors[i], glm::vec4(1.0f), 0.4f), colors[i]),
                0.03f);
    }
    return s.canvas.ToTexture();
}

// A chisel drawn diagonally (handle lower left, cutting end upper right) with its head's shape.
std::shared_ptr<Texture> DrawChiselIcon(const std::string& head, int size) {
    SpriteCanvas canvas(size, size);
    const float fs = static_cast<float>(size);
    // Two unit vectors at right angles, one along the tool toward its cutting end and one to its
    // left. Everything below is placed in this frame, so the head shapes can be written as if the
    // tool lay flat.
    const glm::vec2 dir = glm::normalize(glm::vec2(1.0f, 1.0f)), side(-dir.y, dir.x);
    const glm::vec2 base(0.14f * fs, 0.14f * fs);
    // Maps shares of the canvas along and across the tool to pixels. An along of 0.94, the
    // farthest used, lands near 0.80 of the canvas on both axes.
    auto T = [&](float along, float across) { return base + dir * (along * fs) + side * (across * fs); };
    const float ink = 0.03f * fs;
    // Ink first, then the fill over it. The shading runs across the tool from the first corner,
    // and the callers list a corner on the negative side first.
    auto inked = [&](const std::vector<glm::vec2>& poly, const glm::vec4& fill) {
        canvas.FillConvex(poly, SpriteCanvas::Solid(palette::kInk), ink);
        canvas.FillConvex(poly, SpriteCanvas::Linear(poly[0] + side * fs * 0.1f, Mix(fill, glm::vec4(1.0f), 0.3f),
                                                     poly[0] - side * fs * 0.1f, fill));
    };
    // Handle, ferrule, shank.
    canvas.FillCapsule(T(0.0f, 0.0f), T(0.34f, 0.0f), 0.19f * fs + 2.0f * ink, SpriteCanvas::Solid(palette::kInk));
    // The capsule's width is measured across the whole stroke, so the ink pass before it is wider
    // by twice the rim to show one rim on each side.
    canvas.FillCapsule(T(0.0f, 0.0f), T(0.34f, 0.0f), 0.19f * fs,
                       SpriteCanvas::Linear(T(0.2f, 0.1f), Hex(0xE7A868), T(0.2f, -0.1f), Hex(0xA8642F)));
    // The ferrule starts where the handle's straight part ends and is painted over its round end.
    inked({T(0.34f, -0.085f), T(0.44f, -0.085f), T(0.44f, 0.085f), T(0.34f, 0.085f)}, palette::kBrass);
    const float w = 0.1f;
    const glm::vec4 steel = palette::kSteel;
    // A slim shank, then the head: its cutting end is what tells the chisels apart.
    inked({T(0.44f, -0.045f), T(0.56f, -0.045f), T(0.56f, 0.045f), T(0.44f, 0.045f)}, steel);
    // Shared by all the heads and fixed to the tool's frame, so the light falls on each of them
    // from the same side.
    const PaintFn shine =
        SpriteCanvas::Linear(T(0.7f, w), Mix(steel, glm::vec4(1.0f), 0.45f), T(0.7f, -w), Shade(steel, 0.85f));
    auto head2 = [&](const std::vector<glm::vec2>& poly) {
        canvas.FillConvex(poly, SpriteCanvas::Solid(palette::kInk), ink);
        canvas.FillConvex(poly, shine);
    };
    if (head == "Round") {
        // The ink disc goes down before the plate, so the rim around the nose joins the rim along
        // the plate's sides.
        canvas.FillCircle(T(0.78f, 0.0f), w * fs + ink, SpriteCanvas::Solid(palette::kInk));
        head2({T(0.55f, -w), T(0.78f, -w), T(0.78f, w), T(0.55f, w)});
        // Has to come last: the plate's own rim draws an ink line across its end at 0.78, and this
        // disc covers it. The nose then ends at 0.88, level with the square head.
        canvas.FillCircle(T(0.78f, 0.0f), w * fs, shine);
    } else if (head == "Square") {
        head2({T(0.55f, -w), T(0.88f, -w), T(0.88f, w), T(0.55f, w)});
    } else if (head == "V") {
        head2({T(0.55f, -w), T(0.72f, -w), T(0.92f, 0.0f), T(0.72f, w), T(0.55f, w)});
    } else {  // skew: the edge cut at an angle
        // This branch takes every name that is not matched above, "Skew" among them. The edge goes
        // from 0.94 on one side to 0.74 on the other, a cut of 45 degrees across a head 0.2 wide.
        head2({T(0.55f, -w), T(0.94f, -w), T(0.74f, w), T(0.55f, w)});
    }
    // The honed edge glints.
    canvas.FillCircle(T(0.68f, 0.045f), 0.022f * fs, SpriteCanvas::Solid(WithAlpha(glm::vec4(1.0f), 0.85f)));
    return canvas.ToTexture();
}

// --- HUD sprites -----------------------------------------------------------------------------

Sprite DrawResetIcon(int size) {
    SpriteCanvas canvas(size, size);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs);
    const PaintFn cream = SpriteCanvas::Solid(palette::kCream);
    // Runs from 108 to 423 degrees, a sweep of 315, and leaves an opening of 45 degrees in the
    // ring.
    canvas.FillArc(c, 0.22f * fs, 0.34f * fs, 0.6f * kPi, 2.35f * kPi, cream);
    const float a = 0.6f * kPi;
    // The radius 0.28 is midway between the ring's 0.22 and 0.34, so the arrowhead is centred on
    // the stroke.
    const glm::vec2 tip = c + 0.28f * fs * glm::vec2(std::cos(a), std::sin(a));
    const glm::vec2 tangent(std::sin(a), -std::cos(a));
    const glm::vec2 radial(std::cos(a), std::sin(a));
    canvas.FillConvex(
        std::vector<glm::vec2>{tip + radial * (0.17f * fs), tip - radial * (0.17f * fs), tip - tangent * (0.2f * fs)},
        cream, 0.02f * fs);
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawCheckIcon(int size) {
    SpriteCanvas canvas(size, size);
    const float fs = static_cast<float>(size);
    const PaintFn cream = SpriteCanvas::Solid(palette::kCream);
    // Both strokes use the point (0.42, 0.3) and the same width, so their round ends coincide and
    // form a smooth corner.
    canvas.FillCapsule({0.22f * fs, 0.52f * fs}, {0.42f * fs, 0.3f * fs}, 0.13f * fs, cream);
    canvas.FillCapsule({0.42f * fs, 0.3f * fs}, {0.8f * fs, 0.74f * fs}, 0.13f * fs, cream);
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawSwatch(int size) {
    SpriteCanvas canvas(size, size);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs, 0.52f * fs);
    // A glossy paint blob, white, so the button's tint gives it its colour.
    canvas.FillCircle(c - glm::vec2(0.0f, 0.03f * fs), 0.42f * fs, SpriteCanvas::Solid(Hex(0xB8B8B8)));
    // The grey disc beneath is lower by 0.03 and slightly larger, so a crescent of it stays
    // visible under this one, 0.04 of the canvas deep at the bottom.
    canvas.FillCircle(
        c, 0.41f * fs,
        SpriteCanvas::Radial(c + glm::vec2(-0.12f, 0.14f) * fs, 0.6f * fs, glm::vec4(1.0f), Hex(0xD6D6D6)));
    canvas.FillCircle(c + glm::vec2(-0.13f, 0.15f) * fs, 0.09f * fs,
                      SpriteCanvas::Solid(WithAlpha(glm::vec4(1.0f), 0.9f)));
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawBarFill(glm::ivec2 size) {
    SpriteCanvas canvas(size.x, size.y);
    const glm::vec2 s(size);
    // Half the height less a margin of one pixel, which makes the ends full half circles: a height
    // of 52 gives 25.
    const float r = 0.5f * s.y - 1.0f;
    canvas.FillRoundedRect({1.0f, 1.0f}, s - glm::vec2(1.0f), r,
                           SpriteCanvas::Linear({0.0f, s.y}, Hex(0xA8EDC8), {0.0f, 0.0f}, palette::kMintDark));
    // A pale band over the upper half, from 55% to 82% of the height, kept back from both ends by
    // 0.3 of the radius.
    canvas.FillRoundedRect({0.3f * r, 0.55f * s.y}, {s.x - 0.3f * r, s.y - 0.18f * s.y}, 0.5f * r,
                           SpriteCanvas::Solid(WithAlpha(glm::vec4(1.0f), 0.35f)));
    Sprite sprite = Sprite::Whole(canvas.ToTexture());
    // The border covers the round end and its margin, 26 pixels for a height of 52, so only the
    // straight middle is stretched when the bar grows and the ends keep their shape.
    sprite.border = glm::vec4(r + 1.0f);
    return sprite;
}

// The slow, pure part of the art: the sprites and pictures, each drawn by a function that any
// thread may run. A first start in the lathe has the workers draw them while the window opens.
struct ArtJob {
    // Made looks a job up by this name, and it is also the end of the key for prepared results, so
    // each name may appear only once.
    const char* name;
    // A plain function pointer cannot carry captures, so a job has no state of its own to share
    // between threads. The any holds either a texture pointer or a Sprite, and the reader has to
    // ask for exactly that type.
    std::any (*make)();
};
// The brush, the decals and the chisels yield textures; the entries from "next" on yield sprites.
// Names are compared with their case: "Star" is the decal and "star" the HUD sprite, and mixing
// them up would ask for the wrong type.
const ArtJob kArtJobs[] = {
    {"brush", [] { return std::any(DrawBrush(128)); }},
    {"Star", [] { return std::any(DrawStarDecal(192)); }},
    {"Heart", [] { return std::any(DrawHeartDecal(192)); }},
    {"Flower", [] { return std::any(DrawFlowerDecal(192)); }},
    {"Smile", [] { return std::any(DrawSmileDecal(192)); }},
    {"Bolt", [] { return std::any(DrawBoltDecal(192)); }},
    {"Leaf", [] { return std::any(DrawLeafDecal(192)); }},
    {"Moon", [] { return std::any(DrawMoonDecal(192)); }},
    {"Dots", [] { return std::any(DrawDotsDecal(192)); }},
    {"chisel Round", [] { return std::any(DrawChiselIcon("Round", 160)); }},
    {"chisel Square", [] { return std::any(DrawChiselIcon("Square", 160)); }},
    {"chisel V", [] { return std::any(DrawChiselIcon("V", 160)); }},
    {"chisel Skew", [] { return std::any(DrawChiselIcon("Skew", 160)); }},
    {"next",
     [] {
         return std::any(DrawButtonSprite({300, 150}, 56.0f, palette::kMint, palette::kMintDark));
     }},
    {"reset", [] { return std::any(DrawRoundButtonSprite(160, palette::kSkyBlue, palette::kSkyBlueDark)); }},
    {"try again",
     [] {
         return std::any(DrawButtonSprite({300, 150}, 56.0f, palette::kCoral, palette::kCoralDark));
     }},
    {"toolbar",
     [] {
         return std::any(DrawRoundedBoxSprite({160, 160}, 60.0f, Hex(0xFFF6E6, 0.92f), Hex(0xE4C59B), 5.0f));
     }},
    {"slot", [] { return std::any(DrawRoundButtonSprite(160, palette::kButter, palette::kButterDark)); }},
    {"slot frame",
     [] {
         // The fill is fully transparent, so only the ink rim is drawn and what lies beneath the
         // frame stays visible.
         return std::any(DrawRoundedBoxSprite({96, 96}, 40.0f, glm::vec4(0.0f), palette::kInk, 6.0f));
     }},
    {"swatch", [] { return std::any(DrawSwatch(128)); }},
    {"panel",
     [] {
         return std::any(DrawRoundedBoxSprite({160, 160}, 60.0f, palette::kPanel, palette::kPanelEdge, 6.0f));
     }},
    {"pill",
     [] {
         return std::any(DrawRoundedBoxSprite({120, 100}, 48.0f, palette::kCream, palette::kInk, 5.0f));
     }},
    {"ribbon",
     [] {
         return std::any(DrawButtonSprite({300, 140}, 50.0f, palette::kCoral, palette::kCoralDark));
     }},
    {"bar back",
     [] {
         return std::any(DrawRoundedBoxSprite({120, 60}, 28.0f, Hex(0x6B4A34), palette::kInk, 4.0f));
     }},
    {"bar fill",
     [] {
         return std::any(DrawBarFill({120, 52}));
     }},
    {"coin", [] { return std::any(DrawCoinSprite(128)); }},
    {"arrow", [] { return std::any(DrawArrowIcon(128)); }},
    {"reset icon", [] { return std::any(DrawResetIcon(128)); }},
    {"star", [] { return std::any(DrawStarSprite(128)); }},
    {"check", [] { return std::any(DrawCheckIcon(128)); }},
};

// The prefix keeps short names such as "panel" apart from other users of the prepared art. Storing
// and taking must both go through here, or a prepared picture would not be found.
std::string JobKey(const std::string& name) {
    return "lathe: " + name;
}

// A prepared result when a worker made (or is making) it, otherwise drawn here: the same either way.
template <class T>
T Made(const std::string& name) {
    // Moves the result out instead of copying it. An empty optional is no error, it just leads on
    // to drawing.
    if (std::optional<T> prepared = TakePrepared<T>(JobKey(name))) return std::move(*prepared);
    for (const ArtJob& job : kArtJobs) {
        // The any_cast throws when T is not the type that the job stored.
        if (name == job.name) return std::any_cast<T>(job.make());
    }
    // Reached only when a name is not in the table. If the assertion does not stop the program,
    // the caller gets an empty texture pointer or a default sprite.
    WW_ASSERT(false, "no lathe art job of that name");
    return T{};
}

}  // namespace

// Hands over each job under the key that Made will ask for. Calling this is optional and changes
// only where and when the pictures are drawn; to be of use it has to run before BuildLatheArt.
void PrepareLatheArt() {
    for (const ArtJob& job : kArtJobs) PrepareArt(JobKey(job.name), job.make);
}

// Creates the materials and the two meshes that do not depend on the blank, then collects the
// pictures. The result is shared and read-only, so several rigs and chisels can use the same art.
std::shared_ptr<const LatheArt> BuildLatheArt() {
    RegisterWoodShader();
    auto art = std::make_shared<LatheArt>();

    art->machine = Lit("Lathe machine", 0.35f, 28.0f);
    // Vertex colours carry the look; a little glow keeps the machine friendly in the shade.
    art->machine->SetColor("_EmissionColor", Hex(0x1A1A1A));
    art->timber = Lit("Bench", 0.06f, 10.0f);
    // The two stocks look the same for every blank, so they are built once here. The bed, the rest
    // and the bench depend on the blank's length, and BuildLatheRig makes them for each rig.
    art->headstock = ToMesh(HeadstockData(), "Headstock");
    art->tailstock = ToMesh(TailstockData(), "Tailstock");
    art->chiselSteel = Lit("Chisel steel", 0.6f, 40.0f, palette::kSteel);
    art->chiselWood = Lit("Chisel handle", 0.15f, 16.0f);

    // Found by its registered name, so this relies on the RegisterWoodShader call above. With no
    // paint texture set, the shader's transparent default leaves the bare wood visible.
    auto piece = Material::Create(kLatheWoodShader);
    piece->name = "Turned wood";
    art->pieceMaterial = std::move(piece);
    art->patternMaterial = Flat("Pattern guide", "Transparent", Hex(0xFFFFFF, 0.34f));
    // A higher queue draws the guide after transparent materials left at the base value.
    art->patternMaterial->renderQueue = kRenderQueueTransparent + 10;
    art->projectionMaterial = Flat("Piece silhouette", "Transparent", WithAlpha(palette::kInk, 0.22f));
    art->evaluationPatternMaterial = Flat("Pattern shown", "Transparent", Hex(0x45A878, 0.8f));
    art->background = Flat("Background", "Unlit", palette::kSky);
    // Lighter at the top, a little deeper toward the bench: the scene stands in a room.
    art->background->SetTexture("_MainTex", [] {
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 64; ++y) {
            // Dividing by 63, not 64, lets the last row reach exactly 1, so the brightness goes
            // from 0.86 in row 0 to full white in row 63.
            const float t = static_cast<float>(y) / 63.0f;
            const std::uint8_t v = ChannelToByte(0.86f + 0.14f * t);
            // Both columns are equal, since the picture changes only with height; each insert adds
            // one opaque RGBA pixel.
            for (int x = 0; x < 2; ++x) px.insert(px.end(), {v, v, v, 255});
        }
        return Texture::FromPixels(2, 64, std::move(px));
    }());
    art->quad = MakeQuad(1.0f, 1.0f);

    art->startBrush = Made<std::shared_ptr<Texture>>("brush");
    art->decals = {
        {"Star", Made<std::shared_ptr<Texture>>("Star")},     {"Heart", Made<std::shared_ptr<Texture>>("Heart")},
        {"Flower", Made<std::shared_ptr<Texture>>("Flower")}, {"Smile", Made<std::shared_ptr<Texture>>("Smile")},
        {"Bolt", Made<std::shared_ptr<Texture>>("Bolt")},     {"Leaf", Made<std::shared_ptr<Texture>>("Leaf")},
        {"Moon", Made<std::shared_ptr<Texture>>("Moon")},     {"Dots", Made<std::shared_ptr<Texture>>("Dots")},
    };
    // The name is used twice, as the icon's label and, after "chisel ", as the job to look up. A
    // new head therefore needs an entry in kArtJobs too, and its own case in DrawChiselIcon unless
    // it should look like the skew.
    for (const char* head : {"Round", "Square", "V", "Skew"}) {
        art->chiselIcons.push_back({head, Made<std::shared_ptr<Texture>>(std::string("chisel ") + head)});
    }

    art->nextFace = Made<Sprite>("next");
    art->resetFace = Made<Sprite>("reset");
    art->tryAgainFace = Made<Sprite>("try again");
    art->toolbar = Made<Sprite>("toolbar");
    art->slot = Made<Sprite>("slot");
    art->slotFrame = Made<Sprite>("slot frame");
    art->swatch = Made<Sprite>("swatch");
    art->panel = Made<Sprite>("panel");
    art->pill = Made<Sprite>("pill");
    art->ribbon = Made<Sprite>("ribbon");
    art->barBack = Made<Sprite>("bar back");
    art->barFill = Made<Sprite>("bar fill");
    art->coin = Made<Sprite>("coin");
    art->arrow = Made<Sprite>("arrow");
    art->resetIcon = Made<Sprite>("reset icon");
    art->star = Made<Sprite>("star");
    art->check = Made<Sprite>("check");
    return art;
}

SceneObject* BuildLatheRig(Engine& engine, const LatheArt& art, const LatheRigPlacement& placement) {
    // The lower limits keep the parts from being scaled to nothing and the divisions by R below
    // finite: a radius of 0 is treated as 0.05.
    const float R = std::max(placement.blankRadius, 0.05f);
    const float L = std::max(placement.blankLength, 0.1f);
    const glm::vec3 axis = placement.axisCentre;
    SceneObject* lathe = engine.CreateObject("Lathe");
    // Only the root is moved to the spin axis. The parts use local positions, so the whole lathe
    // can be moved through the returned object.
    lathe->SetPosition(axis);
    // Adds one part under the root. The scale belongs to the part and not to the root, so at is in
    // scene units, and callers multiply offsets given in radii by R themselves.
    auto part = [&](const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                    const glm::vec3& at, float scale) {
        SceneObject* o = engine.CreateObject(name, lathe);
        o->SetLocalPosition(at);
        o->SetLocalScale(glm::vec3(scale));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = material;
        return o;
    };
    // The drive and the tail centre touch the blank's ends; everything scales with its radius.
    part("Headstock", art.headstock, art.machine, {-0.5f * L, 0.0f, 0.0f}, R);
    // The mesh's x = 0 is the tip of the centre, so placing it at half the length makes it touch
    // the blank's right end.
    part("Tailstock", art.tailstock, art.machine, {0.5f * L, 0.0f, 0.0f}, R);
    // In radii, as the part is scaled by R afterwards. A blank of length 3 and radius 0.5 gives
    // 16, which is 8 in the scene: the blank plus 5 radii at each end.
    const float bedLength = L / R + 10.0f;
    const float bedY = -2.6f;
    part("Bed", ToMesh(BedData(bedLength), "Lathe bed"), art.machine, {0.5f * R, bedY * R, 0.0f}, R);
    // Dividing by R cancels the part's scale, so the bar is 0.8 of the blank's length whatever the
    // radius. It lies below the axis and behind it.
    part("ToolRest", ToMesh(ToolRestData(0.8f * L / R), "Tool rest"), art.machine, {0.0f, -1.45f * R, -1.25f * R}, R);
    // The bench's plank tops are 0.35 above its centre and the bed's underside is 0.25 below its
    // own, so the distance of 0.6 makes them touch.
    part("Bench", ToMesh(BenchData(bedLength * 2.5f), "Bench"), art.timber, {0.0f, (bedY - 0.6f) * R, 0.0f}, R);
    return lathe;
}

// Adds a steel and a wooden child to the chisel, sized from the head's outline. It does not look
// for children from an earlier call, so a second call on the same chisel would add another pair.
void DressChisel(SceneObject& chisel, const LatheArt& art, std::span<const glm::vec2> headOutline) {
    // Fewer than three points enclose no area; the chisel is left as it was.
    if (headOutline.size() < 3) return;
    // Starting from the opposite extremes lets the first point set both corners of the bounding
    // box.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : headOutline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Thickness, shank and handle are all multiples of the head's width, and the lower limit keeps
    // them from vanishing under a very narrow outline.
    const float w = std::max(hi.x - lo.x, 0.02f);
    const float cx = 0.5f * (lo.x + hi.x);
    // The head plate in the outline's own shape, then the shank and handle reaching down from it.
    MeshData steel;
    // A copy, because the caller's points are read-only and their order may have to change.
    std::vector<glm::vec2> outline(headOutline.begin(), headOutline.end());
    float area = 0.0f;
    // Sums twice the signed area, with j one point behind i and starting at the last so that the
    // closing edge counts. The points (0,0), (0,1), (1,0) give -1, which means clockwise.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        area += outline[j].x * outline[i].y - outline[i].x * outline[j].y;
    // Makes the order counter-clockwise whichever way the caller listed the points, so the plate
    // is always built from the same winding.
    if (area < 0.0f) std::reverse(outline.begin(), outline.end());
    meshes::AddBevelledPlate(steel, outline,
                             {.thickness = 0.12f * w,
                              .edgeThickness = 0.03f * w,
                              .defaultBevel = 0.12f * w,
                              .faceColor = glm::vec4(1.0f),
                              .bevelColor = Hex(0xF4F8FC),
                              .rimColor = Hex(0xB8C0CA)});
    // A turning chisel is long: a stout shank, then a handle as long again, held below the rest.
    const float shankTop = lo.y + 0.2f * (hi.y - lo.y);
    const float shank = 4.0f * w;
    // The size is given in halves, so the shank is 0.6 w wide and 4 w long. Its upper end is a
    // fifth of the way up the head, which hides the joint inside the plate.
    meshes::AddBox(steel, {cx, shankTop - 0.5f * shank, 0.0f}, {0.3f * w, 0.5f * shank, 0.08f * w},
                   glm::vec4(0.9f, 0.92f, 0.95f, 1.0f));
    MeshData handle;
    // The handle starts exactly where the shank ends.
    const float top = shankTop - shank;
    const float r = 0.42f * w;
    const float length = 7.0f * w;
    // Goes from the butt upward and closes on the axis at both ends. The last tenth of the length
    // is the brass ferrule, and the wood narrows to 0.78 r just before it.
    meshes::AddLathe(handle,
                     std::vector<ProfilePoint>{{0.0f, top - length, Hex(0x8A5430)},
                                               {0.8f * r, top - length, Hex(0x8A5430)},
                                               {1.05f * r, top - 0.9f * length, Hex(0xC98A55)},
                                               {r, top - 0.35f * length, Hex(0xC98A55)},
                                               {0.78f * r, top - 0.12f * length, Hex(0xC98A55)},
                                               {0.8f * r, top - 0.1f * length, palette::kBrass},
                                               {0.8f * r, top, palette::kBrass},
                                               {0.0f, top, palette::kBrass}},
                     {.segments = 20, .grain = 0.12f});
    // The lathe turns its profile about x = 0, so the handle has to be moved under the head's
    // middle. The shank was placed at cx from the start.
    handle.Transform(glm::translate(glm::mat4(1.0f), glm::vec3(cx, 0.0f, 0.0f)));
    Engine& engine = chisel.engine();
    // Steel and handle become separate objects because each renderer here takes one material.
    auto add = [&](const char* name, const MeshData& data, const std::shared_ptr<Material>& material) {
        SceneObject* o = engine.CreateObject(name, &chisel);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = ToMesh(data, name);
        r->material = material;
    };
    add("ChiselSteel", steel, art.chiselSteel);
    add("ChiselHandle", handle, art.chiselWood);
}

}  // namespace ww
