/*
 * Builds a small scene in code and supplies the component that keeps its cube turning.
 * BuildRenderDemo creates the objects one after another, tied together only by their matching
 * positions and sizes: the cube's height, the shadow's height and the shadow's width all follow
 * from the cube's edge and the ground plane. The checker and shadow textures are computed per
 * texel, so no image files are needed. Rotator then applies a small turn on each update.
 */
#include "engine/render/RenderDemo.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Primitives.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

// Two close, warm greys: enough contrast to read the ground's tilt without stealing the eye.
std::shared_ptr<Texture> CheckerTexture() {
    constexpr int kSize = 128, kCells = 8;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Integer division gives cells of 16 texels: x = 20, y = 5 is cell (1, 0), an odd sum
            // and so light.
            const bool dark = ((x * kCells / kSize) + (y * kCells / kSize)) % 2 == 0;
            const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
            px[i] = dark ? 196 : 226;
            px[i + 1] = dark ? 184 : 214;
            px[i + 2] = dark ? 168 : 196;
            px[i + 3] = 255;
        }
    }
    auto t = Texture::FromPixels(kSize, kSize, std::move(px), false);
    // Repeating continues the pattern for uvs beyond 1. The even cell count makes opposite edges
    // differ in shade, so the checks alternate across the join.
    t->SetWrapRepeat(true);
    return t;
}

// A soft round shadow: black, most opaque in the middle, gone at the rim.
std::shared_ptr<Texture> BlobShadowTexture() {
    constexpr int kSize = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Only alpha is written; the zero fill leaves the colour black. Squaring softens the
            // falloff: halfway out 0.25 x 150 gives 37, and the middle texels reach 143.
            px[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + 3] =
                static_cast<std::uint8_t>(a * a * 150.0f);
        }
    }
    return Texture::FromPixels(kSize, kSize, std::move(px));
}

// The direction must be neither zero nor parallel to the Y axis, or the up vector leaves the
// rotation undefined.
glm::quat LookRotation(const glm::vec3& direction) {
    return glm::quatLookAt(glm::normalize(direction), glm::vec3(0, 1, 0));
}

}  // namespace

void Rotator::OnUpdate() {
    const glm::vec3 step = glm::radians(degreesPerSecond * engine().time().deltaTime);
    SceneObject& o = sceneObject();
    // Multiplying on the right turns about the object's own axes; the other order would turn it
    // about its parent's. At 40 degrees per second, a 0.05 s frame adds 2 degrees.
    o.SetLocalRotation(o.LocalRotation() * glm::quat(step));
}

// Does not look for existing objects, so a second call on the same engine adds a second set.
void BuildRenderDemo(Engine& engine) {
    SceneObject* cameraObject = engine.CreateObject("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->clearColor = glm::vec4(0.58f, 0.70f, 0.82f, 1.0f);
    const glm::vec3 eye(0.0f, 2.6f, 5.4f);
    const glm::vec3 target(0.0f, 0.7f, 0.0f);
    cameraObject->SetPosition(eye);
    // The view direction is (0, -1.9, -5.4), about 19 degrees downwards.
    cameraObject->SetRotation(LookRotation(target - eye));

    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = glm::vec3(1.0f, 0.94f, 0.84f);
    light->intensity = 1.05f;
    light->ambient = glm::vec3(0.56f, 0.58f, 0.64f);
    sun->SetRotation(LookRotation(glm::vec3(0.5f, -0.8f, -0.45f)));  // from the upper left front

    SceneObject* ground = engine.CreateObject("Ground");
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->mesh = MakePlane(14.0f, 14.0f);
    groundRenderer->material = Material::Create("Lit");
    groundRenderer->material->name = "Ground";
    groundRenderer->material->SetTexture("_MainTex", CheckerTexture());
    groundRenderer->material->SetColor("_Color", glm::vec4(1.0f));
    groundRenderer->material->SetVector("_MainTex_ST", glm::vec4(3.0f, 3.0f, 0.0f, 0.0f));
    groundRenderer->material->SetFloat("_Specular", 0.05f);

    SceneObject* shadow = engine.CreateObject("Cube Shadow");
    // The 0.01 lift keeps the shadow from lying in the same plane as the ground, where the two
    // would flicker.
    shadow->SetPosition(glm::vec3(0.25f, 0.01f, 0.15f));  // pushed away from the light
    auto* shadowRenderer = shadow->AddComponent<MeshRenderer>();
    // The shadow's radius of 1.3 reaches beyond the cube's corners, which sweep a circle of 0.65 x
    // √2 = 0.92, even with the offset above.
    shadowRenderer->mesh = MakePlane(2.6f, 2.6f);
    shadowRenderer->material = Material::Create("Transparent");
    shadowRenderer->material->name = "Blob Shadow";
    shadowRenderer->material->SetTexture("_MainTex", BlobShadowTexture());

    SceneObject* cube = engine.CreateObject("Cube");
    // Half of the 1.3 edge is 0.65, so the underside sits at 0.01, just clear of the ground.
    // Change this together with the cube's size.
    cube->SetPosition(glm::vec3(0.0f, 0.66f, 0.0f));
    cube->SetLocalEulerAngles(glm::vec3(0.0f, 30.0f, 0.0f));
    auto* cubeRenderer = cube->AddComponent<MeshRenderer>();
    cubeRenderer->mesh = MakeCube(1.3f);
    cubeRenderer->material = Material::Create("Lit");
    cubeRenderer->material->name = "Cube";
    cubeRenderer->material->SetColor("_Color", glm::vec4(0.93f, 0.52f, 0.24f, 1.0f));
    cubeRenderer->material->SetFloat("_Specular", 0.35f);
    cubeRenderer->material->SetFloat("_Shininess", 40.0f);
    auto* outline = cube->AddComponent<Outline>();
    outline->width = 2.0f;
    outline->color = glm::vec4(0.25f, 0.14f, 0.08f, 1.0f);
    auto* rotator = cube->AddComponent<Rotator>();
    // Turning about Y alone keeps the underside level; a full turn takes 9 seconds.
    rotator->degreesPerSecond = glm::vec3(0.0f, 40.0f, 0.0f);
}

}  // namespace ww
