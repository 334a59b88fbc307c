// The scene walk on the GPU: meshes land where the camera puts them, lighting, culling, outlines,
// blending and the screen overlay, read back from the frame.

#include "GpuFixture.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"

#include <glm/gtc/quaternion.hpp>

namespace ww::test {
namespace {

// Callers get the renderer back, so they reach the mesh and material directly and the object
// through sceneObject().
MeshRenderer* AddCube(Engine& engine, const glm::vec3& at, const std::string& shader, const glm::vec4& color,
                      float size = 1.0f) {
    SceneObject* o = engine.CreateObject("Cube");
    o->SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = MakeCube(size);
    r->material = Material::Create(shader);
    r->material->SetColor("_Color", color);
    return r;
}

// Alpha is ignored and values up to 7 of 255 still count as black. FramePixel's -1 for a pixel
// past the frame's data passes too, so a true result means something only for coordinates inside
// the frame.
bool IsClear(const glm::ivec4& px) {
    return px.r < 8 && px.g < 8 && px.b < 8;
}

struct PlacementCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Has to lie off the view axis: the test also checks the pixel mirrored across the centre,
    // which a centred cube would cover as well.
    glm::vec3 position;
};

class LitPlacement : public GpuTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(LitPlacement, LitCubeCoversThePixelTheCameraProjectsItTo) {
    Camera* cam = AddCamera();
    AddCube(*engine, GetParam().position, "Lit", glm::vec4(1.0f));
    engine->RunFrames(1);
    const glm::vec3 screen = cam->WorldToScreenPoint(GetParam().position);
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    // ASSERT stops the test here, since a point projected off the side would make the pixel checks
    // below meaningless.
    ASSERT_GT(x, 2);
    ASSERT_LT(x, kWidth - 2);
    const glm::ivec4 centre = FramePixel(x, y);
    // No light is added to this scene, so the check asks only for a channel of 8 or more, not for
    // a certain shade.
    EXPECT_FALSE(IsClear(centre)) << "cube missing at its projected pixel " << x << "," << y;
    // The mirror image point across the screen centre stays clear: the cube is not everywhere.
    EXPECT_TRUE(IsClear(FramePixel(kWidth - 1 - x, kHeight - 1 - y)));
    EXPECT_TRUE(IsClear(FramePixel(1, 1)));
}

INSTANTIATE_TEST_SUITE_P(Placements, LitPlacement,
                         ::testing::Values(PlacementCase{"left_low", {-1.2f, -2.0f, -8.0f}},
                                           PlacementCase{"right_high", {1.2f, 2.5f, -8.0f}},
                                           PlacementCase{"near_left", {-0.6f, 0.8f, -4.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same pixel of the same quad is read under two opposite light directions, so the light's
// rotation is all that differs between the two readings.
TEST_F(GpuTest, DirectionalLightBrightensFacesTurnedToIt) {
    AddCamera();
    // A quad facing the camera (+Z); the light either shines onto it or from behind.
    SceneObject* o = engine->CreateObject("Quad");
    o->SetPosition({0, 0, -3});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = MakeQuad(2, 2);
    r->material = Material::Create("Lit");
    // Without a highlight, only the ambient and diffuse light decide the brightness.
    r->material->SetFloat("_Specular", 0.0f);
    SceneObject* sun = engine->CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    // Ambient alone gives about 0.2 * 255 = 51, which lies between the bounds of 40 and 150 set
    // for the face turned away.
    light->ambient = glm::vec3(0.2f);
    light->color = glm::vec3(1.0f);
    sun->SetRotation(glm::quatLookAt(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));  // travelling away from the camera
    engine->RunFrames(1);
    const glm::ivec4 front = FramePixel(kWidth / 2, kHeight / 2);
    // The light now travels towards the camera and meets the quad from behind, which leaves the
    // visible face its ambient part.
    sun->SetRotation(glm::quatLookAt(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)));
    // FramePixel reads the last frame drawn, so the new rotation shows only after another frame.
    engine->RunFrames(1);
    const glm::ivec4 back = FramePixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(front.r, 230);
    EXPECT_LT(back.r, 150);
    EXPECT_GT(back.r, 40) << "ambient keeps an unlit face visible";
}

TEST_F(GpuTest, CullingMaskHidesLayersAndLaterCamerasDrawOver) {
    Camera* cam = AddCamera(glm::vec4(0, 0, 1, 1));
    MeshRenderer* cube = AddCube(*engine, {0, 0, -5}, "Unlit", glm::vec4(1, 0, 0, 1));
    cube->sceneObject().SetLayer(5);
    // The mask has one bit per layer: 1u << 5 is 32, and its complement keeps every layer but 5.
    cam->cullingMask = ~(1u << 5);
    engine->RunFrames(1);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2), glm::ivec4(0, 0, 255, 255)) << "layer 5 is masked out";

    // A second, later camera that sees only layer 5 draws the cube over the first camera's image
    // without clearing its colour.
    SceneObject* o = engine->CreateObject("Overlay Camera");
    auto* second = o->AddComponent<Camera>();
    // The greater depth orders this camera after the first; drawn before it, the cube would be
    // lost under the blue clear.
    second->depth = 1;
    second->isMain = false;
    second->cullingMask = 1u << 5;
    engine->RunFrames(1);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2), glm::ivec4(255, 0, 0, 255));
    // The corner is outside the cube, so blue here shows that the second camera kept the first
    // one's picture.
    EXPECT_EQ(FramePixel(2, 2), glm::ivec4(0, 0, 255, 255));
}

TEST_F(GpuTest, OutlineRingsTheMeshByItsWidth) {
    AddCamera();
    MeshRenderer* cube = AddCube(*engine, {0, 0, -5}, "Unlit", glm::vec4(1, 0, 0, 1));
    auto* outline = cube->sceneObject().AddComponent<Outline>();
    outline->color = glm::vec4(0, 1, 0, 1);
    Camera* cam = engine->FindObjectOfType<Camera>();
    // The right edge of the cube's front face on screen, and a pixel 3 px beyond it.
    const glm::vec3 edge = cam->WorldToScreenPoint({0.5f, 0.0f, -4.5f});
    const int y = static_cast<int>(edge.y);
    const int outside = static_cast<int>(edge.x) + 3;

    // With no width the pixel must be clear, which proves that the mesh itself does not reach it
    // and that the green seen later comes from the outline.
    outline->width = 0.0f;
    engine->RunFrames(1);
    EXPECT_TRUE(IsClear(FramePixel(outside, y)));

    // A ring 6 px wide covers the pixel 3 px past the edge, but not the one at 3 + 12 = 15 px
    // checked last.
    outline->width = 6.0f;
    engine->RunFrames(1);
    EXPECT_EQ(FramePixel(outside, y), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(FramePixel(static_cast<int>(edge.x) - 4, y), glm::ivec4(255, 0, 0, 255)) << "the mesh stays in front";
    EXPECT_TRUE(IsClear(FramePixel(outside + 12, y)));
}

TEST_F(GpuTest, TransparentBlendsOverWhatIsBehind) {
    AddCamera(glm::vec4(0, 0, 0, 1));
    AddCube(*engine, {0, 0, -6}, "Unlit", glm::vec4(0, 0, 1, 1), 2.0f);
    // The smaller cube leaves the centre pixel with blue behind it and red in front, at half
    // opacity.
    AddCube(*engine, {0, 0, -4}, "Transparent", glm::vec4(1, 0, 0, 0.5f), 0.5f);
    engine->RunFrames(1);
    const glm::ivec4 px = FramePixel(kWidth / 2, kHeight / 2);
    // Half red over blue gives 0.5 * 255, about 128, in both channels. Only one layer of the cube
    // may land here: a second one at 0.5 would raise red to about 191.
    EXPECT_NEAR(px.r, 128, 3);
    EXPECT_NEAR(px.b, 128, 3);
}

TEST_F(GpuTest, OverlayDrawsLastInPixelsAndHonoursItsClipRect) {
    AddCamera();
    AddCube(*engine, {0, 0, -2}, "Unlit", glm::vec4(1, 1, 1, 1), 3.0f);  // fills the screen
    // Two triangles sharing the diagonal from (x0, y0) to (x1, y1), with corners in screen pixels.
    auto quad = [](float x0, float y0, float x1, float y1, glm::vec4 c) {
        ScreenBatch b;
        b.vertices = {{{x0, y0}, {0, 0}, c}, {{x1, y0}, {1, 0}, c}, {{x1, y1}, {1, 1}, c},
                      {{x0, y0}, {0, 0}, c}, {{x1, y1}, {1, 1}, c}, {{x0, y1}, {0, 1}, c}};
        return b;
    };
    // Submitted during the frame, as the UI does.
    struct Submitter : EngineSystem {
        // Must be set before a frame runs, because calling an empty std::function throws.
        std::function<void(Engine&)> fn;
        void Update(Engine& e, float) override { fn(e); }
    } submitter;
    // The lambda refers to locals by reference, which holds because the frame runs while they are
    // still in scope.
    submitter.fn = [&](Engine& e) {
        Overlay2D::Of(e).Submit(quad(10, 10, 50, 40, glm::vec4(1, 0, 0, 1)));
        ScreenBatch clipped = quad(100, 100, 160, 160, glm::vec4(0, 1, 0, 1));
        // The rectangle is x, y, width, height: it keeps x from 100 to 120 and y from 100 to 160.
        // So (110, 130) is green, while (140, 130), though inside the quad, shows the white cube.
        clipped.clipRect = glm::vec4(100, 100, 20, 60);
        Overlay2D::Of(e).Submit(std::move(clipped));
    };
    engine->AddSystem(&submitter);
    engine->RunFrames(1);
    // The engine outlives this stack object until TearDown, so it must let go of it here.
    engine->RemoveSystem(&submitter);
    EXPECT_EQ(FramePixel(30, 25), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(FramePixel(110, 130), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(FramePixel(140, 130), glm::ivec4(255, 255, 255, 255)) << "outside the clip rect";
    // One batch for each Submit call.
    EXPECT_EQ(renderer->LastFrameStats().overlayBatches, 2);
    // The frame uses up the batches; any left over would be drawn again in the next one.
    EXPECT_TRUE(Overlay2D::Of(*engine).Batches().empty());
}

// A draw that sets no texture takes the shader's variant without texture reads; its picture must
// be the one the textured program draws with white textures, pixel for pixel (lit, with
// specular, vertex colours and a light; and the unlit and blended shaders).
class UntexturedVariant : public GpuTest, public ::testing::WithParamInterface<const char*> {};

// One scene is drawn twice, first with no texture set and then with white ones, and the two
// read-backs are compared byte by byte.
TEST_P(UntexturedVariant, DrawsThePixelsOfWhiteTextures) {
    AddCamera(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    SceneObject* sun = engine->CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = glm::vec3(1.0f, 0.9f, 0.8f);
    light->ambient = glm::vec3(0.4f, 0.45f, 0.5f);
    sun->SetRotation(glm::quatLookAt(glm::normalize(glm::vec3(0.4f, -0.6f, -0.7f)), glm::vec3(0, 1, 0)));
    // The alpha of 0.7 lets the background through in the blended shader, so blending is compared
    // too.
    MeshRenderer* cube = AddCube(*engine, {0.2f, -0.3f, -4.0f}, GetParam(), glm::vec4(0.9f, 0.6f, 0.3f, 0.7f), 1.6f);
    cube->sceneObject().SetLocalEulerAngles({25.0f, 40.0f, 10.0f});
    std::vector<glm::vec4> colors(cube->mesh->Positions().size());
    // Red cycles through 0.5, 0.75 and 1.0 from vertex to vertex, so the colour varies across the
    // faces.
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = glm::vec4(0.5f + 0.5f * static_cast<float>(i % 3) / 2.0f, 0.8f, 1.0f, 1.0f);
    cube->mesh->SetColors(colors);
    cube->material->SetFloat("_Specular", 0.6f);
    cube->material->SetFloat("_Shininess", 12.0f);

    engine->RunFrames(1);
    const std::vector<std::uint8_t> plain = renderer->ReadFramePixels();
    // White multiplies a colour by one, so sampling it must leave the result unchanged.
    const auto white = Texture::Solid(1, 1, glm::vec4(1.0f));
    cube->material->SetTexture("_MainTex", white);
    // Both names are set, so a shader that reads either one gets white.
    cube->material->SetTexture("_BaseMap", white);
    engine->RunFrames(1);
    const std::vector<std::uint8_t> textured = renderer->ReadFramePixels();
    ASSERT_EQ(plain.size(), textured.size());
    // Two empty read-backs would also agree, and the loop below would count no difference.
    ASSERT_FALSE(plain.empty());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != textured[i] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
    // Guards against a false match: two frames without the cube would be identical as well.
    const glm::vec3 centre = engine->FindObjectOfType<Camera>()->WorldToScreenPoint({0.2f, -0.3f, -4.0f});
    EXPECT_NE(FramePixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), FramePixel(1, 1))
        << "the cube is drawn";
}

// Without a name generator gtest numbers the cases, in the order given here.
INSTANTIATE_TEST_SUITE_P(Shaders, UntexturedVariant, ::testing::Values("Lit", "Unlit", "Transparent"));

}  // namespace
}  // namespace ww::test
