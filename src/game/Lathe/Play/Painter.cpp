#include "game/Lathe/Play/Painter.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/Lathe/Play/PaintingController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {
namespace {

// Every vertex goes to its first texture coordinate, so the draw covers exactly the texels of
// the surface; the fragment finds where its surface point is on screen and whether it faces the
// camera there (the far side of the piece lies under the brush too, but is not seen).
const char* kPaintVertex = R"(
in vec3 a_position;
in vec2 a_uv0;
in vec3 a_normal;
uniform mat4 _MVMatrix;
uniform mat4 _PMatrix;
out vec4 v_clip;
out vec3 v_viewPos;
out vec3 v_viewNormal;
void main() {
    vec4 view = _MVMatrix * vec4(a_position, 1.0);
    v_viewPos = view.xyz;
    v_viewNormal = transpose(inverse(mat3(_MVMatrix))) * a_normal;
    v_clip = _PMatrix * view;
    gl_Position = vec4(a_uv0 * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Lays the tinted brush sample over the old paint ("over" in straight alpha: a cleared texel,
// white and transparent, takes the brush colour as it is).
const char* kPaintFragment = R"(
in vec4 v_clip;
in vec3 v_viewPos;
in vec3 v_viewNormal;
uniform sampler2D _MainTex;
uniform sampler2D _BrushTex;
uniform vec4 _BrushUVRect;
uniform vec4 _BrushUVClamp;
uniform vec4 _BrushColor;
out vec4 fragColor;
void main() {
    vec4 old = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    fragColor = old;
    if (v_clip.w <= 0.0) return;
    if (dot(v_viewNormal, -v_viewPos) <= 0.0) return;
    vec2 screen = v_clip.xy / v_clip.w * 0.5 + 0.5;
    if (screen.x < _BrushUVClamp.x || screen.y < _BrushUVClamp.y || screen.x > _BrushUVClamp.z || screen.y > _BrushUVClamp.w) return;
    vec2 inBrush = (screen - _BrushUVRect.xy) / max(_BrushUVRect.zw, vec2(1e-6));
    if (any(lessThan(inBrush, vec2(0.0))) || any(greaterThan(inBrush, vec2(1.0)))) return;
    vec4 brush = texture(_BrushTex, inBrush) * _BrushColor;
    float a = brush.a + old.a * (1.0 - brush.a);
    vec3 rgb = a > 0.0 ? (brush.rgb * brush.a + old.rgb * old.a * (1.0 - brush.a)) / a : old.rgb;
    fragColor = vec4(rgb, a);
}
)";

void RegisterUVSpacePaintShader() {
    static const bool registered = [] {
        ShaderDef def;
        def.name = kUVSpacePaintShader;
        // Texture space has no depth and both windings occur (seams, caps), so nothing is culled.
        def.passes.push_back(ShaderPass{kPaintVertex, kPaintFragment, BlendMode::Opaque, CullMode::None, false, false});
        def.defaults.SetColor("_BrushColor", glm::vec4(1.0f));
        return ShaderLibrary::Register(std::move(def));
    }();
    (void)registered;
}

const PropertyId kBrushTex{"_BrushTex"}, kPMatrix{"_PMatrix"}, kBrushUVRect{"_BrushUVRect"},
    kBrushUVClamp{"_BrushUVClamp"}, kBrushColor{"_BrushColor"}, kMainTex{"_MainTex"}, kMVMatrix{"_MVMatrix"};

}  // namespace

std::shared_ptr<Material> MakeUVSpacePaintMaterial() {
    RegisterUVSpacePaintShader();
    auto material = Material::Create(kUVSpacePaintShader);
    material->name = "UV space paint";
    return material;
}

BrushRect ComputeBrushRect(glm::vec2 pointer, glm::vec2 screen, float size) {
    const glm::vec2 s = glm::max(screen, glm::vec2(1.0f));
    BrushRect b;
    b.rect = {(pointer.x - size * 0.5f) / s.x, (pointer.y - size * 0.5f) / s.y, size / s.x, size / s.y};
    b.clamp = {std::max(b.rect.x, 0.0f), std::max(b.rect.y, 0.0f), std::min(b.rect.x + b.rect.z, 1.0f),
               std::min(b.rect.y + b.rect.w, 1.0f)};
    return b;
}

Painter::Painter() : uvSpaceMaterial(MakeUVSpacePaintMaterial()) {}

void Painter::OnCreate() {
    mainCamera = Camera::Main();
}

Camera* Painter::MainCamera() {
    if (!mainCamera) mainCamera = Camera::Main();
    return mainCamera.Get();
}

bool Painter::Paint() {
    return PaintAt(engine().input().PointerPosition());
}

bool Painter::PaintAt(glm::vec2 pointer) {
    PaintingController* target = subject.Get();
    if (!target || !uvSpaceMaterial) return false;
    Camera* camera = MainCamera();
    if (!camera) return false;
    const Screen& screen = engine().screen();
    const BrushRect brush =
        ComputeBrushRect(pointer, {static_cast<float>(screen.width), static_cast<float>(screen.height)}, brushSize);

    Material& m = *uvSpaceMaterial;
    m.SetTexture(kBrushTex, brushTexture);
    m.SetMatrix(kPMatrix, camera->ProjectionMatrix());
    m.SetVector(kBrushUVRect, brush.rect);
    m.SetVector(kBrushUVClamp, brush.clamp);
    m.SetColor(kBrushColor, color);
    if (const auto& paint = target->MainTexture()) m.SetTexture(kMainTex, *paint);
    m.SetMatrix(kMVMatrix, camera->ViewMatrix() * target->sceneObject().LocalToWorld());
    return target->RenderUVSpace(m, 0);
}

void Painter::Report(nlohmann::json& out) const {
    out["brushSize"] = brushSize;
    out["color"] = {color.r, color.g, color.b, color.a};
    out["hasSubject"] = static_cast<bool>(subject);
}

}  // namespace ww
