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

}  // namespace
}  // namespace ww::test
