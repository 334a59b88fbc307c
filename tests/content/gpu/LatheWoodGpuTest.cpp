// The turned piece's surface on the GPU: wood where it is bare, the paint where the brush went,
// and the shader builds for phones as well as for the desktop.

#include "engine/render/gpu/GpuFixture.h"

#include "content/lathe/LatheArt.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdlib>
#include <sstream>

namespace ww::test {
namespace {

TEST_F(GpuTest, TurnedWoodShowsItsPaintOverTheWood) {
    const auto art = BuildLatheArt();
    // TestCompile is called on the GL device, so a renderer running on another kind of device ends
    // the test here.
    auto* gl = dynamic_cast<GLDevice*>(&renderer->Device());
    ASSERT_NE(gl, nullptr);
    const auto wood = ShaderLibrary::Find(kLatheWoodShader);
    ASSERT_NE(wood, nullptr);
    // Compiles the first pass in both dialects, whichever one the running device uses.
    for (bool gles : {true, false}) {
        std::string log;
        EXPECT_TRUE(gl->TestCompile(wood->passes[0], gles, &log)) << log;
    }

    AddCamera(glm::vec4(0, 0, 0, 1));
    SceneObject* piece = engine->CreateObject("Piece");
    // Kept inactive until all components are attached and the sizes set, so the piece first
    // becomes active with its final width, height and texture size.
    piece->SetActive(false);
    piece->SetPosition({0.0f, 0.0f, -4.0f});
    // A copy, so that changes to this piece's material don't reach the one held by the art.
    piece->AddComponent<MeshRenderer>()->material = std::make_shared<Material>(*art->pieceMaterial);
    auto* turning = piece->AddComponent<TurningController>();
    turning->width = 2.0f;
    turning->height = 0.8f;
    piece->AddComponent<TurningMeshBuilder>();
    auto* painting = piece->AddComponent<PaintingController>();
    painting->textureSize = 256;
    piece->SetActive(true);
    auto* painter = engine->CreateObject("Painter")->AddComponent<Painter>();
    painter->subject = painting;
    painter->brushSize = 30.0f;
    painter->color = {0.1f, 0.3f, 0.95f, 1.0f};
    engine->RunFrames(1);

    // The two points are 30 and 10 pixels apart along the axes, about 31.6 in all.
    const glm::ivec2 painted(90, 160), bare(60, 150);
    const glm::ivec4 before = FramePixel(painted.x, painted.y);
    // Bare wood: warm, red over blue, and lit.
    EXPECT_GT(before.r, before.b + 40);
    EXPECT_GT(before.r, 100);
    ASSERT_TRUE(painter->PaintAt(glm::vec2(painted)));
    // The stroke can only be seen in a newly drawn frame.
    engine->RunFrames(1);
    const glm::ivec4 after = FramePixel(painted.x, painted.y);
    // Red led by more than 40 at this same pixel before the stroke, so the balance must swing by
    // over 100.
    EXPECT_GT(after.b, after.r + 60) << "the blue paint shows where the brush was";
    const glm::ivec4 stillBare = FramePixel(bare.x, bare.y);
    EXPECT_GT(stillBare.r, stillBare.b + 40) << "and the wood everywhere else";
}

// A piece painted all over and turned through a whole turn: the wood must not show through
// anywhere along it. Where the side's wrap (angle 0, the two edges of the side in the paint's
// layout) comes near the silhouette, one pixel spans many texels, and an edge between the wrap's
// two triangles is read past the layout's edge: at the pixel's centre when multisampled (outside
// the triangle that covers only some of its samples), and by rounding even inside it. What lies
// past the edge must be the paint of the surface that goes on there, not the empty gutter: else
// a pale line runs along the piece.
struct PaintedPieceView {
    const char* name;
    float eyeHeight;  // the eye above (+) or below (-) the piece's axis
    int samples;
};

class PaintedPieceTurning : public GpuTest, public ::testing::WithParamInterface<PaintedPieceView> {};

TEST_P(PaintedPieceTurning, ShowsNoWoodAlongTheWrap) {
    const PaintedPieceView view = GetParam();
    auto* gl = dynamic_cast<GLDevice*>(&renderer->Device());
    ASSERT_NE(gl, nullptr);
    gl->SetMsaaSamples(view.samples);
    if (gl->MsaaSamples() != view.samples) GTEST_SKIP() << "the driver has no " << view.samples << "x multisampling";

    const auto art = BuildLatheArt();
    AddCamera(glm::vec4(0, 0, 0, 1));
    SceneObject* piece = engine->CreateObject("Piece");
    piece->SetActive(false);
    piece->SetPosition({0.0f, 0.0f, -4.5f});
    auto material = std::make_shared<Material>(*art->pieceMaterial);
    piece->AddComponent<MeshRenderer>()->material = material;
    auto* turning = piece->AddComponent<TurningController>();
    turning->width = 2.0f;
    turning->height = 0.8f;
    piece->AddComponent<TurningMeshBuilder>();
    auto* painting = piece->AddComponent<PaintingController>();
    piece->SetActive(true);
    auto* painter = engine->CreateObject("Painter")->AddComponent<Painter>();
    painter->subject = painting;
    painter->brushSize = 1000.0f;  // a plain square over the whole screen
    painter->color = {1.0f, 0.0f, 0.0f, 1.0f};
    engine->RunFrames(1);

    // Painted all round, a turn at a time, as a player paints the spinning piece.
    const glm::vec2 centre(kWidth * 0.5f, kHeight * 0.5f);
    for (int step = 0; step < 12; ++step) {
        piece->SetRotation(glm::angleAxis(glm::radians(30.0f * static_cast<float>(step)), glm::vec3(1, 0, 0)));
        ASSERT_TRUE(painter->PaintAt(centre));
    }

    // Under paint that covers, the wood's colour changes nothing: the frame with black wood and
    // the one with white wood match. The piece's ends (the side's other edges, which no wrap
    // joins) are left out, and so are its outermost pixels, where the background shows too.
    piece->SetPosition({0.0f, -view.eyeHeight, -4.5f});
    const auto frameWithWood = [&](const glm::vec4& wood) {
        material->SetColor("_WoodColor", wood);
        material->SetColor("_RingColor", wood);
        engine->RunFrames(1);
        return renderer->ReadFramePixels();
    };
    const int w = renderer->FrameWidth();
    int showingWood = 0, seen = 0;
    std::ostringstream where;
    for (int degrees = -180; degrees < 180; ++degrees) {
        piece->SetRotation(glm::angleAxis(glm::radians(static_cast<float>(degrees)), glm::vec3(1, 0, 0)));
        const std::vector<std::uint8_t> dark = frameWithWood(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        const std::vector<std::uint8_t> light = frameWithWood(glm::vec4(1.0f));
        ASSERT_EQ(dark.size(), light.size());
        for (std::size_t i = 0; i + 3 < dark.size(); i += 4) {
            const int x = static_cast<int>(i / 4) % w, y = static_cast<int>(i / 4) / w;
            if (x < w / 5 || x > w - w / 5 || dark[i] < 120) continue;
            ++seen;
            int most = 0;
            for (std::size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int{light[i + c]} - int{dark[i + c]}));
            if (most > 2 && ++showingWood <= 5) {
                where << "\n  turned " << degrees << " degrees, pixel " << x << "," << y << ": " << int{dark[i]} << ","
                      << int{dark[i + 1]} << "," << int{dark[i + 2]} << " on black wood, " << int{light[i]} << ","
                      << int{light[i + 1]} << "," << int{light[i + 2]} << " on white";
            }
        }
    }
    EXPECT_GT(seen, 360 * 2000) << "the piece fills a good part of every frame";
    EXPECT_EQ(showingWood, 0) << "pixels where the wood shows through the paint:" << where.str();
}

INSTANTIATE_TEST_SUITE_P(Views, PaintedPieceTurning,
                         ::testing::Values(PaintedPieceView{"eye_above_4x", 1.0f, 4},
                                           PaintedPieceView{"eye_a_little_above_4x", 0.5f, 4},
                                           PaintedPieceView{"eye_below_4x", -0.5f, 4},
                                           PaintedPieceView{"eye_above_single", 1.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ww::test
