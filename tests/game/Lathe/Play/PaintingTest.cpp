// The paint surface and brush on the null backend: what a paint pass hands the GPU, clears,
// copies and restores of the paint (the null backend mirrors texture contents), and the brush
// square at the screen's edges.

#include "engine/render/HeadlessFixture.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"

#include <gtest/gtest.h>

namespace ww::test {
namespace {

// Edge length of the square paint texture, in texels. Filled sizes its expected buffers with it
// and SetUp gives the same value to the controller; if the two differed, every whole-texture
// comparison would fail on size alone.
constexpr int kTexels = 16;

// Writes one colour into every texel of a paint texture's CPU mirror (what paint would leave).
void Daub(RenderTexture& texture, const glm::vec4& color) {
    // Writes straight into the mirror without a paint pass, so a test can set up paint
    // independently of the brush.
    FillRgba8(texture.ColorTexture()->MirrorPixels(), color);
}

// The bytes ReadPixels should return for a texture of one colour: 16 * 16 texels of four bytes,
// 1024 in all.
std::vector<std::uint8_t> Filled(const glm::vec4& color) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kTexels) * kTexels * 4u);
    FillRgba8(px, color);
    return px;
}

class PaintingTest : public HeadlessRenderTest {
protected:
    void SetUp() override {
        HeadlessRenderTest::SetUp();
        camera = AddCamera({0.0f, 0.0f, 5.0f});
        piece = engine->CreateObject("Piece");
        // Adding a PaintingController to an active object allocates its textures at once, at the
        // default size. The piece therefore stays inactive until textureSize is set and is
        // switched on only afterwards.
        piece->SetActive(false);
        renderer = piece->AddComponent<MeshRenderer>();
        renderer->material = Material::Create("Unlit");
        piece->AddComponent<TurningController>();
        piece->AddComponent<TurningMeshBuilder>();
        painting = piece->AddComponent<PaintingController>();
        painting->textureSize = kTexels;
        piece->SetActive(true);
        painter = engine->CreateObject("Painter")->AddComponent<Painter>();
        painter->subject = painting;
        // Tests run after this first frame, so they compare the copy counter with a value they
        // stored and not with zero.
        engine->RunFrames(1);
    }

    // Picks the brush's draws out of all recorded ones by shader. The pointers refer to the
    // device's own records, so read them before anything more is drawn.
    std::vector<const DrawRecord*> PaintDraws() {
        std::vector<const DrawRecord*> out;
        for (const DrawRecord& r : device().Records()) {
            if (r.shader == kUVSpacePaintShader) out.push_back(&r);
        }
        return out;
    }

    Camera* camera = nullptr;
    SceneObject* piece = nullptr;
    MeshRenderer* renderer = nullptr;
    PaintingController* painting = nullptr;
    Painter* painter = nullptr;
};

TEST_F(PaintingTest, PieceShowsItsPaintAndStartsCleared) {
    ASSERT_NE(painting->MainTexture(), nullptr);
    // The paint reaches the renderer as a property override on this one renderer; the shared
    // texture slot of the material is not what is checked.
    EXPECT_EQ(renderer->PropertyOverrides().GetTexture(PaintingController::kPaintTexProperty),
              painting->MainTexture()->ColorTexture());
    EXPECT_EQ(painting->MainTexture()->ReadPixels(), Filled(PaintingController::kClearColor));
    EXPECT_TRUE(painting->MainTexture()->ColorTexture()->WrapRepeat());
}

TEST_F(PaintingTest, BrushPassDrawsThePieceUnderTheBrushIntoThePassTargetAndCopiesItBack) {
    const std::int64_t copies = device().Counters().copies;
    painter->color = {0.2f, 0.4f, 0.6f, 1.0f};
    // Off the origin, so that the piece's world matrix is not the identity. Otherwise a pass that
    // left the matrix out of _MVMatrix could still match below.
    piece->SetPosition({0.2f, 0.1f, 0.0f});
    const glm::vec3 onScreen = camera->WorldToScreenPoint(piece->Position() + glm::vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(painter->PaintAt(glm::vec2(onScreen)));
    const auto draws = PaintDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->target, painting->TargetTexture().get());
    EXPECT_EQ(draws[0]->mvp, glm::mat4(1.0f)) << "drawn unwrapped, with the identity";
    EXPECT_GT(draws[0]->triangles, 0);
    EXPECT_LT(draws[0]->triangles, painting->PaintMesh()->TriangleCount() * 2) << "only the part under the brush";
    EXPECT_EQ(device().Counters().copies, copies + 1) << "one copy back into the paint";

    const Material& m = *painter->uvSpaceMaterial;
    EXPECT_EQ(m.GetColor("_BrushColor"), painter->color);
    // View times world, in that order: a vertex goes from the piece's space to the world and then
    // to the camera. The projection is handed over separately.
    EXPECT_EQ(m.GetMatrix("_MVMatrix"), camera->ViewMatrix() * piece->LocalToWorld());
    EXPECT_EQ(m.GetMatrix("_PMatrix"), camera->ProjectionMatrix());
    // The pass samples the current paint while it draws into the other texture, since a texture
    // cannot reliably be read and rendered to at once. That is why the copy back is needed.
    EXPECT_EQ(m.GetTexture("_MainTex"), painting->MainTexture()->ColorTexture());
    // Only checks that the painter passes on what ComputeBrushRect returns for this 180 by 320
    // screen; the numbers themselves are pinned by BrushRectTest.
    const BrushRect b = ComputeBrushRect(glm::vec2(onScreen), {180.0f, 320.0f}, painter->brushSize);
    EXPECT_EQ(m.GetVector("_BrushUVRect"), b.rect);
    EXPECT_EQ(m.GetVector("_BrushUVClamp"), b.clamp);
}

TEST_F(PaintingTest, BrushBesideThePieceDrawsNothing) {
    const std::int64_t copies = device().Counters().copies;
    // True means that the painter had a subject and a camera to work with, not that paint was laid
    // down. With nothing under the brush, the copy back is skipped as well.
    EXPECT_TRUE(painter->PaintAt({2.0f, 2.0f}));
    EXPECT_TRUE(PaintDraws().empty());
    EXPECT_EQ(device().Counters().copies, copies);
}

TEST_F(PaintingTest, AnyOtherMaterialUnwrapsTheWholePieceAndCopiesTheWholeTexture) {
    const std::int64_t copies = device().Counters().copies;
    auto plain = Material::Create("Unlit");
    ASSERT_TRUE(painting->RenderUVSpace(*plain));
    bool whole = false;
    // Matched by mesh and target, because PaintDraws would drop this draw: it keeps only the brush
    // shader, and the material here is Unlit.
    for (const DrawRecord& r : device().Records())
        whole = whole || (r.mesh == painting->PaintMesh() && r.target == painting->TargetTexture().get());
    EXPECT_TRUE(whole);
    EXPECT_EQ(device().Counters().copies, copies + 1);
}

TEST_F(PaintingTest, WithoutSubjectOrCameraNothingIsDrawn) {
    painter->subject = Handle<PaintingController>();
    EXPECT_FALSE(painter->Paint());
    // The subject is put back so that the second refusal can only come from the missing camera. No
    // frame runs after the Destroy, so the painter has to notice the loss at once.
    painter->subject = painting;
    engine->Destroy(&camera->sceneObject());
    EXPECT_FALSE(painter->Paint());
    EXPECT_TRUE(PaintDraws().empty());
}

TEST_F(PaintingTest, ResetClearsEveryTexel) {
    Daub(*painting->MainTexture(), {1, 0, 0, 1});
    Daub(*painting->TargetTexture(), {1, 0, 0, 1});
    painting->ResetState();
    // The colour is spelled out, white with zero alpha, so a changed kClearColor fails here even
    // though the start-up test would follow it.
    EXPECT_EQ(painting->MainTexture()->ReadPixels(), Filled({1, 1, 1, 0}));
}

TEST_F(PaintingTest, CopyHasThePaintFormatAndIsTheCallersOwn) {
    Daub(*painting->MainTexture(), {0, 1, 0, 1});
    const std::shared_ptr<RenderTexture> copy = painting->GetCopyTexture();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), kTexels);
    EXPECT_EQ(copy->Height(), kTexels);
    EXPECT_FALSE(copy->HasDepth());
    EXPECT_NE(copy, painting->MainTexture());
    EXPECT_EQ(copy->ReadPixels(), Filled({0, 1, 0, 1}));
    Daub(*painting->MainTexture(), {0, 0, 1, 1});
    EXPECT_EQ(copy->ReadPixels(), Filled({0, 1, 0, 1})) << "later paint does not reach the copy";
}

TEST_F(PaintingTest, SetTextureRestoresACopyAndReleasesWhatItReplaces) {
    Daub(*painting->MainTexture(), {0, 1, 0, 1});
    const std::shared_ptr<RenderTexture> saved = painting->GetCopyTexture();
    Daub(*painting->MainTexture(), {0, 0, 1, 1});
    // Held here so that the texture object outlives its replacement. IsCreated then shows that
    // SetTexture released it explicitly and did not just drop a reference.
    const std::shared_ptr<RenderTexture> old = painting->MainTexture();
    painting->SetTexture(saved);
    EXPECT_FALSE(old->IsCreated());
    // The saved texture itself becomes the paint, not a copy of it, so whoever still holds it
    // shares the live paint from here on.
    EXPECT_EQ(painting->MainTexture(), saved);
    EXPECT_EQ(painting->TargetTexture()->ReadPixels(), Filled({0, 1, 0, 1})) << "the pass target agrees";
    EXPECT_EQ(renderer->PropertyOverrides().GetTexture(PaintingController::kPaintTexProperty), saved->ColorTexture());
}

TEST_F(PaintingTest, SetTextureRefusesWhatCannotBePaint) {
    LogCapture log;
    const std::shared_ptr<RenderTexture> current = painting->MainTexture();
    auto released = RenderTexture::Make(kTexels, kTexels);
    released->Release();
    painting->SetTexture(released);
    painting->SetTexture(nullptr);
    EXPECT_EQ(painting->MainTexture(), current);
    // Checked before the wrong size is tried, because that case does log.
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 0) << "an unallocated texture is ignored quietly";
    // 32 by 32 against the 16 by 16 paint: allocated, but refused for its size. The current paint
    // must stay allocated, so the check has to come before any release.
    painting->SetTexture(RenderTexture::Make(kTexels * 2, kTexels * 2));
    EXPECT_EQ(painting->MainTexture(), current);
    EXPECT_TRUE(current->IsCreated());
    EXPECT_EQ(log.CountContaining("paint texture must be"), 1);
}

TEST_F(PaintingTest, DestroyingThePieceReleasesItsTextures) {
    // These references keep the objects alive past the piece, so the checks below see a release
    // and not a mere end of ownership.
    const std::shared_ptr<RenderTexture> main = painting->MainTexture(), target = painting->TargetTexture();
    engine->Destroy(piece);
    engine->RunFrames(1);
    EXPECT_FALSE(main->IsCreated());
    EXPECT_FALSE(target->IsCreated());
}

TEST(PaintingDefaults, DefaultTextureSizeAndCopyWithoutAnyRenderer) {
    SetLogToStderr(false);
    LogCapture log;
    Engine engine(EngineConfig{.fixedFrameTime = 1.0f / 60.0f});
    // The object is active and textureSize is left alone, so the textures exist as soon as the
    // component is added, at 1024 by 1024.
    auto* painting = engine.CreateObject("Piece")->AddComponent<PaintingController>();
    ASSERT_NE(painting->MainTexture(), nullptr);
    EXPECT_EQ(painting->MainTexture()->Width(), 1024);
    const std::shared_ptr<RenderTexture> copy = painting->GetCopyTexture();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 1024);
    EXPECT_EQ(copy->Height(), 1024);
    EXPECT_EQ(copy->ReadPixel(512, 512), glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 0) << "the flow runs without a renderer";
    SetLogToStderr(true);
}

// rect is the brush square as x, y, width and height in fractions of the screen; clamp is its
// visible part as minimum x, minimum y, maximum x and maximum y.
struct BrushRectCase {
    const char* name;
    glm::vec2 pointer;
    glm::vec4 rect;
    glm::vec4 clamp;
};

class BrushRectTest : public ::testing::TestWithParam<BrushRectCase> {};

TEST_P(BrushRectTest, RectKeepsTheWholeSquareAndClampKeepsItOnScreen) {
    const BrushRectCase& c = GetParam();
    const BrushRect b = ComputeBrushRect(c.pointer, {200.0f, 100.0f}, 20.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(b.rect[i], c.rect[i]) << "rect " << i;
        EXPECT_FLOAT_EQ(b.clamp[i], c.clamp[i]) << "clamp " << i;
    }
}

// On a 200 by 100 screen a 20 pixel brush is 0.1 wide and 0.2 high. At (4, 2) it starts at (4 -
// 10) / 200 = -0.03 and (2 - 10) / 100 = -0.08, which rect keeps and clamp raises to 0. For the
// pointer at x = -30 the right edge is -20 / 200 = -0.1, below the clamped left edge of 0, so the
// range is empty and no pixel can lie in it.
INSTANTIATE_TEST_SUITE_P(
    Edges, BrushRectTest,
    ::testing::Values(BrushRectCase{"inside", {100, 50}, {0.45f, 0.4f, 0.1f, 0.2f}, {0.45f, 0.4f, 0.55f, 0.6f}},
                      BrushRectCase{"bottom_left", {4, 2}, {-0.03f, -0.08f, 0.1f, 0.2f}, {0.0f, 0.0f, 0.07f, 0.12f}},
                      BrushRectCase{"top_right", {196, 99}, {0.93f, 0.89f, 0.1f, 0.2f}, {0.93f, 0.89f, 1.0f, 1.0f}},
                      BrushRectCase{"off_screen", {-30, 50}, {-0.2f, 0.4f, 0.1f, 0.2f}, {0.0f, 0.4f, -0.1f, 0.6f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ww::test
