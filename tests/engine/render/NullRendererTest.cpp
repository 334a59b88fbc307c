// The scene walk on the null backend: what is drawn, in which order, through which camera; the
// overlay hand-off; screenshots; the demo scene.

#include "HeadlessFixture.h"

#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderTexture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>

namespace ww::test {
namespace {

// Helpers to fill a scene and read back what was drawn. The device's draw records are compared by
// mesh name, so each cube's mesh is named after its object.
class NullScene : public HeadlessRenderTest {
protected:
    // Each cube has a mesh and a material of its own, so a test can edit one without affecting the
    // others. The result is not owned: it goes when its object is destroyed.
    MeshRenderer* AddCube(const std::string& name, const glm::vec3& at, const std::string& shader = "Lit") {
        SceneObject* o = engine->CreateObject(name);
        o->SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = MakeCube(1);
        r->mesh->name = name;
        r->material = Material::Create(shader);
        return r;
    }
    // Names in draw order, one entry per recorded draw, so a shader with two passes lists its mesh
    // twice. They are copied out and stay good after the next frame replaces the records.
    std::vector<std::string> DrawnMeshes() const {
        std::vector<std::string> out;
        for (const DrawRecord& d : renderer->Device().Records()) out.push_back(d.mesh->name);
        return out;
    }
};

TEST_F(NullScene, MeshLandsWhereTheCameraProjectsIt) {
    Camera* cam = AddCamera({0, 1, 4});
    // Looks from (0, 1, 4) at the origin. quatLookAt expects a unit direction, hence the
    // normalize.
    cam->sceneObject().SetRotation(glm::quatLookAt(glm::normalize(glm::vec3(0, -1, -4)), glm::vec3(0, 1, 0)));
    AddCube("cube", {1.5f, 0.5f, -2});
    engine->RunFrames(1);
    ASSERT_EQ(device().Records().size(), 1u);
    const DrawRecord& d = device().Records()[0];
    EXPECT_EQ(d.shader, "Lit");
    // Six faces of two triangles.
    EXPECT_EQ(d.triangles, 12);
    // Takes the cube's centre through the recorded matrix. Dividing by w gives -1 to 1, and adding
    // 1, halving and multiplying by the 180 by 320 screen gives pixels, which must agree with the
    // camera's own projection.
    const glm::vec4 clip = d.mvp * glm::vec4(0, 0, 0, 1);
    const glm::vec3 expected = cam->WorldToScreenPoint({1.5f, 0.5f, -2});
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 180.0f, expected.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 320.0f, expected.y, 1e-2f);
}

TEST_F(NullScene, WithoutRecordsDrawsAreStillCountedAndRecordsComeBackWhenAskedFor) {
    AddCamera();
    AddCube("cube", {0, 0, -5});
    // Turning records off drops the per-draw list only; the counters go on, one draw for each of
    // the two frames.
    device().KeepDrawRecords(false);
    const auto drawsBefore = device().Counters().drawCalls;
    engine->RunFrames(2);
    EXPECT_TRUE(device().Records().empty());
    EXPECT_EQ(device().Counters().drawCalls - drawsBefore, 2);
    device().KeepDrawRecords(true);
    engine->RunFrames(1);
    EXPECT_EQ(DrawnMeshes(), std::vector<std::string>{"cube"});
}

// The cubes share one place in front of the camera and each lacks one condition for being drawn,
// so a name too many in the list tells which check failed.
TEST_F(NullScene, CullingMaskEnabledFlagsAndMissingPartsDecideWhatIsDrawn) {
    Camera* cam = AddCamera();
    AddCube("shown", {0, 0, -5});
    AddCube("masked", {0, 0, -5})->sceneObject().SetLayer(3);
    AddCube("disabled", {0, 0, -5})->SetEnabled(false);
    AddCube("inactive", {0, 0, -5})->sceneObject().SetActive(false);
    AddCube("no material", {0, 0, -5})->material = nullptr;
    AddCube("no mesh", {0, 0, -5})->mesh = nullptr;
    // Bit n of the mask stands for layer n; this one clears bit 3 and leaves the other layers
    // visible.
    cam->cullingMask = ~(1u << 3);
    engine->RunFrames(1);
    EXPECT_EQ(DrawnMeshes(), std::vector<std::string>{"shown"});
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer->LastFrameStats().cameras, 1);
}

// The camera with the higher depth is created first, so the result cannot come from creation
// order. Each camera sees one layer, which shows in the list whose draws come first.
TEST_F(NullScene, CamerasDrawInDepthOrderAndOpaqueBeforeTransparentFarToNear) {
    Camera* late = AddCamera();
    late->depth = 5;
    late->cullingMask = 1u << 1;
    late->isMain = false;
    Camera* early = AddCamera();
    early->depth = -1;
    early->cullingMask = 1u << 0;
    AddCube("near glass", {0, 0, -2}, "Transparent");
    AddCube("far glass", {0, 0, -9}, "Transparent");
    AddCube("solid", {0, 0, -4});
    AddCube("late solid", {0, 0, -4})->sceneObject().SetLayer(1);
    engine->RunFrames(1);
    // The early camera draws the solid, then the glass from z -9 to -2, because blending needs
    // what lies behind to be there already. The later camera's draws follow as a block.
    EXPECT_EQ(DrawnMeshes(), (std::vector<std::string>{"solid", "far glass", "near glass", "late solid"}));
    EXPECT_EQ(renderer->LastFrameStats().cameras, 2);
}

// The order of one frame is reused for the next while it still holds; every change below must
// show in the very next frame.
TEST_F(NullScene, DrawOrderFollowsEveryChangeFromFrameToFrame) {
    AddCamera();
    MeshRenderer* first = AddCube("first", {0, 0, -4});
    MeshRenderer* second = AddCube("second", {0, 0, -6});
    MeshRenderer* nearGlass = AddCube("near glass", {0, 0, -2}, "Transparent");
    MeshRenderer* farGlass = AddCube("far glass", {0, 0, -9}, "Transparent");
    engine->RunFrames(1);
    // Solids go near to far (-4, -6), glass far to near (-9, -2).
    ASSERT_EQ(DrawnMeshes(), (std::vector<std::string>{"first", "second", "far glass", "near glass"}));

    // One change to the scene and the names expected in the frame right after it.
    struct Step {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> drawn;
    };
    // The changes add up from step to step. As glass, "first" at -4 lies behind the panes at -2
    // and -1 and leads them. A queue one below opaque puts "second" ahead of "first" although it
    // is farther away, since the queue is compared before the distance.
    const std::vector<Step> steps = {
        {"the far glass comes nearest",
         [&] {
             // Moves it from -9 to -1, in front of the pane at -2, so it is now drawn last.
             farGlass->sceneObject().SetPosition({0, 0, -1});
         },
         {"first", "second", "near glass", "far glass"}},
        {"a solid turns transparent",
         [&] { first->material->SetShader("Transparent"); },
         {"second", "first", "near glass", "far glass"}},
        {"and solid again: equal ones in the order they were made",
         [&] { first->material->SetShader("Lit"); },
         {"first", "second", "near glass", "far glass"}},
        {"a queue of its own",
         [&] { second->material->renderQueue = kRenderQueueOpaque - 1; },
         {"second", "first", "near glass", "far glass"}},
        {"disabled", [&] { nearGlass->SetEnabled(false); }, {"second", "first", "far glass"}},
        {"enabled again", [&] { nearGlass->SetEnabled(true); }, {"second", "first", "near glass", "far glass"}},
        {"a new solid, nearer",
         [&] {
             // At -3 it goes ahead of "first" at -4 but stays behind "second", whose lower queue
             // still decides.
             AddCube("third", {0, 0, -3});
         },
         {"second", "third", "first", "near glass", "far glass"}},
        {"an object gone",
         [&] { engine->Destroy(&second->sceneObject()); },
         {"third", "first", "near glass", "far glass"}},
    };
    for (const Step& step : steps) {
        // A single frame follows each change, so an order wrongly reused from the frame before
        // would show.
        step.apply();
        engine->RunFrames(1);
        EXPECT_EQ(DrawnMeshes(), step.drawn) << step.change;
    }
}

// The shader is looked up by name for each frame, so a registration, a replacement or a new name
// takes effect in the next one, with the renderer and its material left in place.
TEST_F(NullScene, DrawsWithTheShaderTheMaterialNamesNow) {
    AddCamera();
    MeshRenderer* cube = AddCube("cube", {0, 0, -5}, "Test/Renamed");
    // Catches what is logged while the shader is still unknown.
    LogCapture log;
    engine->RunFrames(1);
    EXPECT_TRUE(DrawnMeshes().empty()) << "not registered yet";

    ASSERT_TRUE(ShaderLibrary::Register(ShaderDef{"Test/Renamed", {ShaderPass{"v", "f"}}}));
    engine->RunFrames(1);
    ASSERT_EQ(device().Records().size(), 1u) << "registered after the material was made";
    EXPECT_EQ(device().Records()[0].shader, "Test/Renamed");

    ASSERT_TRUE(ShaderLibrary::Register(ShaderDef{"Test/Renamed", {ShaderPass{"v", "f"}, ShaderPass{"v2", "f2"}}}));
    engine->RunFrames(1);
    // One record per pass, so the replacement's two passes give two for the single cube.
    EXPECT_EQ(device().Records().size(), 2u) << "the replacement's two passes";

    cube->material->SetShader("Unlit");
    engine->RunFrames(1);
    ASSERT_EQ(device().Records().size(), 1u);
    EXPECT_EQ(device().Records()[0].shader, "Unlit");
}

// Opaque draws that write depth go near to far (what lies behind is then rejected before it is
// shaded); the same depth keeps the scene's order, and a shader whose picture depends on the order
// (one that does not write depth) keeps it whatever the depth.
TEST_F(NullScene, OpaqueDrawsGoNearToFarOnlyWhereTheOrderCannotShowAndTiesKeepTheSceneOrder) {
    // The library is shared by the whole process, so the static makes sure this shader is
    // registered once even if the test is repeated.
    static const bool registered = [] {
        // A copy under a new name; changing the library's own "Unlit" would affect other tests.
        ShaderDef overlaid = *ShaderLibrary::Find("Unlit");
        overlaid.name = "UnlitNoDepthWrite";
        for (ShaderPass& pass : overlaid.passes) pass.depthWrite = false;
        return ShaderLibrary::Register(std::move(overlaid));
    }();
    ASSERT_TRUE(registered);
    AddCamera();
    AddCube("far", {0, 0, -9});
    AddCube("near", {0, 0, -2});
    // Equal z and different x: both have the same view depth, so their order can only come from
    // the scene.
    AddCube("tie a", {1, 0, -5});
    AddCube("tie b", {-1, 0, -5});
    AddCube("bound far", {0, 0, -8}, "UnlitNoDepthWrite");
    AddCube("bound near", {0, 0, -3}, "UnlitNoDepthWrite");
    engine->RunFrames(1);
    // Depth writers go by distance: -2, the two at -5 as created, then -9. The pair without depth
    // writes keeps its creation order, -8 before -3, where sorting by distance would swap it.
    EXPECT_EQ(DrawnMeshes(), (std::vector<std::string>{"near", "tie a", "tie b", "far", "bound far", "bound near"}));
}

TEST_F(NullScene, OutlinesLinesAndParticlesJoinTheFrame) {
    AddCamera();
    MeshRenderer* cube = AddCube("tool", {0, 0, -5});
    auto* outline = cube->sceneObject().AddComponent<Outline>();
    SceneObject* laser = engine->CreateObject("laser");
    auto* line = laser->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, -3}, {0, 1, -3}, {1, 1, -3}});
    SceneObject* fx = engine->CreateObject("fx");
    fx->SetPosition({0, 0, -4});
    // Inactive while the component is added and set up, so the burst that starts on activation
    // already has its count of 10.
    fx->SetActive(false);
    auto* particles = fx->AddComponent<ParticleEffect>();
    particles->burstCount = 10;
    fx->SetActive(true);  // plays on activation

    engine->RunFrames(1);
    // Reads the records anew at each call, so it can be used again after the second frame.
    auto shaders = [&] {
        std::vector<std::string> out;
        for (const DrawRecord& d : device().Records()) out.push_back(d.shader);
        return out;
    };
    // The particles at z -4 and the line at -3 use the same blended shader and are sorted far to
    // near, hence particles first.
    EXPECT_EQ(shaders(), (std::vector<std::string>{"Lit", "Particle", "Particle"})) << "width 0: no outline";
    EXPECT_EQ(device().Records()[1].triangles, 20) << "two triangles per particle, drawn before the nearer line";
    EXPECT_EQ(device().Records()[2].triangles, 4) << "two per line segment";

    outline->width = 2.0f;
    engine->RunFrames(1);
    // The outline follows its cube and comes before the blended draws.
    EXPECT_EQ(shaders(), (std::vector<std::string>{"Lit", "Outline", "Particle", "Particle"}));
}

TEST_F(NullScene, MissingShaderIsLoggedOnceAndOthersStillDraw) {
    AddCamera();
    AddCube("ok", {0, 0, -5});
    AddCube("bad", {0, 0, -5})->material->SetShader("Nope");
    LogCapture log;
    // The faulty cube is met in each of the three frames but reported once, and the good one is
    // still drawn.
    engine->RunFrames(3);
    EXPECT_EQ(log.CountContaining("shader 'Nope'"), 1);
    EXPECT_EQ(DrawnMeshes(), std::vector<std::string>{"ok"});
}

TEST_F(NullScene, InvalidMeshIsRefusedWithOneErrorPerVersion) {
    AddCamera();
    MeshRenderer* r = AddCube("broken", {0, 0, -5});
    // A cube has 24 vertices, so 99 is out of range.
    r->mesh->EditTriangles()[0] = 99;
    LogCapture log;
    engine->RunFrames(2);
    EXPECT_EQ(log.CountContaining("Mesh 'broken' cannot be drawn"), 1);
    EXPECT_TRUE(device().Records().empty());
    // Index 0 is in range again, and the edit moves the mesh's version, so the earlier refusal no
    // longer applies.
    r->mesh->EditTriangles()[0] = 0;
    engine->RunFrames(1);
    EXPECT_EQ(device().Records().size(), 1u);
}

// A broken mesh made after another one was freed may take its address and reach the same version;
// it is a different mesh and its fault is reported all the same.
TEST_F(NullScene, InvalidMeshInAFreedMeshsPlaceIsStillReported) {
    // Each mesh goes through the same edits and ends at the same version. The first is freed when
    // its loop pass ends, so the second may get its address; remembering faults by address and
    // version alone would then report just one.
    auto broken = [] {
        auto mesh = Mesh::Create("broken");
        mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        // Index 7 with three vertices makes the mesh invalid.
        mesh->SetTriangles({0, 1, 7});
        return mesh;
    };
    Material material("Unlit");
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        auto mesh = broken();
        EXPECT_FALSE(
            Graphics::DrawMesh(*mesh, material, 0, nullptr, glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)));
    }
    EXPECT_EQ(log.CountContaining("Mesh 'broken' cannot be drawn"), 2);
}

// Batches submitted during a frame are drawn in that frame and then dropped, so a UI has to submit
// them again each time.
TEST_F(NullScene, OverlayBatchesAreConsumedEveryFrame) {
    AddCamera();
    Overlay2D& overlay = Overlay2D::Of(*engine);
    EXPECT_EQ(&Overlay2D::Of(*engine), &overlay) << "one per engine";
    // Stands in for a UI and submits from inside the engine's update. It lives on the stack while
    // the engine holds a pointer to it, so it must be removed before the test ends.
    struct Ui : EngineSystem {
        int batches = 2;
        void Update(Engine& e, float) override {
            for (int i = 0; i < batches; ++i) {
                ScreenBatch b;
                // Six vertices, enough for two triangles; their values do not matter here, only
                // that the batch is not empty.
                b.vertices.resize(6, ScreenVertex{{0, 0}, {0, 0}, {1, 1, 1, 1}});
                Overlay2D::Of(e).Submit(std::move(b));
            }
            Overlay2D::Of(e).Submit(ScreenBatch{});  // empty: dropped
        }
    } ui;
    engine->AddSystem(&ui);
    engine->RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().overlayBatches, 2);
    EXPECT_TRUE(overlay.Batches().empty());
    ui.batches = 1;
    engine->RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().overlayBatches, 1) << "last frame's batches are gone";
    engine->RemoveSystem(&ui);

    // Without a renderer the batches still do not pile up.
    engine->RemoveSystem(renderer.get());
    overlay.Submit(ScreenBatch{nullptr, std::vector<ScreenVertex>(3)});
    engine->RunFrames(1);
    EXPECT_TRUE(overlay.Batches().empty());
    engine->AddSystem(renderer.get());
}

// SaveScreenshot fails at once, while a request waits for the next frame and fails there. Each
// logs the error once, which makes two, and the failed request must not stay pending.
TEST_F(NullScene, ScreenshotsFailWithAClearErrorHeadless) {
    BuildRenderDemo(*engine);
    LogCapture log;
    EXPECT_FALSE(renderer->SaveScreenshot("/tmp/never.png"));
    renderer->RequestScreenshot("/tmp/never.png");
    EXPECT_TRUE(renderer->ScreenshotPending());
    engine->RunFrames(1);
    EXPECT_FALSE(renderer->ScreenshotPending());
    EXPECT_EQ(log.CountContaining("cannot save screenshot /tmp/never.png: the headless renderer draws no pixels"), 2);
    EXPECT_TRUE(renderer->ReadFramePixels().empty());
}

TEST_F(NullScene, DemoSceneRunsHeadlessWithItsCubeTurning) {
    BuildRenderDemo(*engine);
    SceneObject* cube = engine->Find("Cube");
    ASSERT_NE(cube, nullptr);
    // Taken before the frames run, to compare with the rotation afterwards.
    const glm::quat start = cube->Rotation();
    LogCapture log;
    engine->RunFrames(120);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 0);
    EXPECT_EQ(renderer->FramesDrawn(), 120);
    // Cube, its outline, the ground and the blob shadow.
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 4);
    // For unit quaternions the dot product is the cosine of half the angle between them: 80
    // degrees give cos 40, about 0.77, well below 0.99. The absolute value is needed because q and
    // -q are the same rotation.
    EXPECT_LT(std::abs(glm::dot(start, cube->Rotation())), 0.99f) << "turned by 80 degrees in two seconds";
    EXPECT_NE(engine->FindObjectOfType<Light>(), nullptr);
    EXPECT_NE(Camera::Main(), nullptr);
}

// Renders a single camera outside the frame loop. The target that was active before must be active
// afterwards, or later drawing would land in the texture.
TEST_F(NullScene, RenderCameraIntoATextureLeavesTheActiveTargetAlone) {
    Camera* cam = AddCamera();
    cam->clearColor = glm::vec4(0, 1, 0, 1);
    AddCube("cube", {0, 0, -5});
    auto rt = RenderTexture::Make(32, 32, true);
    RenderTexture* before = Graphics::ActiveRenderTarget();
    renderer->RenderCamera(*engine, *cam, rt.get());
    EXPECT_EQ(Graphics::ActiveRenderTarget(), before);
    // The headless backend draws no pixels but does keep clears, so the clear colour can be read
    // back.
    EXPECT_EQ(rt->ReadPixel(0, 0), glm::vec4(0, 1, 0, 1)) << "cleared with the camera's colour";
    ASSERT_EQ(device().Records().size(), 1u);
    EXPECT_EQ(device().Records()[0].target, rt.get());
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// The paint pass sequence headless: it is accepted and recorded into the right target, and the
// copy afterwards carries the target's contents over.
TEST_F(NullScene, TextureSpacePassIsDrawnIntoItsTargetAndCopied) {
    // One pass, so 0 is its only valid index; the sources are mere placeholders, as the null
    // backend does not compile them.
    ShaderDef def{"Test/HeadlessUv", {ShaderPass{"unused", "unused"}}};
    ASSERT_TRUE(ShaderLibrary::Register(def));
    // Two textures, because the brush reads `paint` while the pass writes `target`; sampling a
    // texture that is being drawn into is undefined.
    auto paint = RenderTexture::Make(32, 32);
    auto target = RenderTexture::Make(32, 32);
    Graphics::Clear(*target, glm::vec4(1, 1, 1, 0));
    Material brush("Test/HeadlessUv");
    brush.SetTexture("_MainTex", *paint);
    auto mesh = MakeQuad(1, 1);

    // The order matters from here: remember the target, set the new one, choose the pass, draw,
    // restore, and copy only after the drawing is done.
    RenderTexture* remembered = Graphics::ActiveRenderTarget();
    ASSERT_TRUE(Graphics::SetRenderTarget(target.get()));
    ASSERT_TRUE(brush.SetPass(0));
    ASSERT_TRUE(Graphics::DrawMeshNow(*mesh));
    ASSERT_TRUE(Graphics::SetRenderTarget(remembered));
    ASSERT_TRUE(Graphics::CopyTexture(*target, *paint));

    ASSERT_EQ(device().Records().size(), 1u);
    EXPECT_EQ(device().Records()[0].shader, "Test/HeadlessUv");
    EXPECT_EQ(device().Records()[0].target, target.get());
    EXPECT_EQ(device().Records()[0].mvp, glm::mat4(1.0f)) << "identity matrices";
    // Headless drawing changes no pixels, so this is the colour `target` was cleared with, which
    // shows that the copy carried it over.
    EXPECT_EQ(paint->ReadPixel(10, 20), glm::vec4(1, 1, 1, 0));

    LogCapture log;
    EXPECT_FALSE(brush.SetPass(1));
    EXPECT_EQ(log.CountContaining("has no pass 1"), 1);
}

}  // namespace
}  // namespace ww::test
