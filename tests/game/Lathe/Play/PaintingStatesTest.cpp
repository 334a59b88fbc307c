// The painting steps read the finger: colour paints every frame the finger is down, decals stamp
// once per tap, nothing paints before the step has begun or over the HUD, and decal resets bring
// the colour paint back.

#include "PlayFixture.h"

#include "engine/render/RenderTexture.h"
#include "engine/ui/UI.h"
#include "game/Lathe/Play/CanvasController.h"
#include "game/Lathe/Play/DecalPaintingState.h"

namespace ww::test {
namespace {

class PaintingStatesTest : public PlayFixture {
protected:
    // Runs a frame and counts the paint passes it made (each ends in one copy back into the
    // paint; nothing else in this scene copies).
    int FramePaints() {
        const auto before = device().Counters().copies;
        Frames(1);
        return static_cast<int>(device().Counters().copies - before);
    }
    int HoldFor(int frames, glm::vec2 at = {90.0f, 160.0f}) {
        engine->input().PushDown(at, 1);
        int n = 0;
        for (int i = 0; i < frames; ++i) n += FramePaints();
        engine->input().PushUp(at, 1);
        n += FramePaints();
        return n;
    }
    void ToColour() {
        Build();
        Frames(1);
        Next();
    }
};

TEST_F(PaintingStatesTest, ColourPaintsEveryFrameOnlyOnceTheStepHasBegun) {
    ToColour();
    // During the transition a finger paints nothing.
    EXPECT_EQ(HoldFor(10), 0);
    WaitForSteps();
    EXPECT_EQ(painter->subject.Get(), painting);
    EXPECT_GE(HoldFor(5), 5);
}

TEST_F(PaintingStatesTest, TheNextLevelPaintsAgain) {
    // Decal painting's end switched the painter's object off; painting does not depend on it.
    Build();
    Frames(1);
    PlayLevel(std::nullopt);
    Next();  // the level again
    Next();  // colour
    WaitForSteps();
    ASSERT_EQ(StateName(), "ColorPainting");
    EXPECT_GE(HoldFor(3), 3);
}

TEST_F(PaintingStatesTest, DecalsStampOncePerTap) {
    ToColour();
    Next();
    ASSERT_EQ(StateName(), "DecalPainting");
    EXPECT_EQ(painter->color, glm::vec4(1.0f)) << "decals go on untinted";
    EXPECT_EQ(HoldFor(8), 1);
    EXPECT_EQ(HoldFor(1), 1);
}

TEST_F(PaintingStatesTest, TouchesOverTheHudPaintNothing) {
    ToColour();
    WaitForSteps();
    // The scene's own colour bar (a press there picks a colour, which copies nothing), and the
    // piece where nothing of the HUD lies over it.
    const auto* hud = engine->FindObjectOfType<CanvasController>();
    ASSERT_NE(hud, nullptr);
    const std::optional<glm::vec2> control = UI::ScreenCenterOf(*engine, *hud->colorPaintingToolsGroup);
    ASSERT_TRUE(control.has_value());
    const glm::vec2 piece(Camera::Main()->WorldToScreenPoint(target->Position()));
    EXPECT_EQ(HoldFor(5, *control), 0);
    EXPECT_GT(HoldFor(5, piece), 0);
}

TEST_F(PaintingStatesTest, DecalResetsRestoreTheColourPaintEachTime) {
    ToColour();
    WaitForSteps();
    // What colour painting left, as the null device mirrors it.
    FillRgba8(painting->MainTexture()->ColorTexture()->MirrorPixels(), glm::vec4(1, 0, 0, 1));
    const std::vector<std::uint8_t> colourPaint = painting->MainTexture()->ColorTexture()->MirrorPixels();
    Next();
    for (int round = 0; round < 2; ++round) {
        FillRgba8(painting->MainTexture()->ColorTexture()->MirrorPixels(), glm::vec4(0, 0, 1, 1));  // stamps
        const std::shared_ptr<RenderTexture> stamped = painting->MainTexture();
        Reset();
        EXPECT_EQ(painting->MainTexture()->ColorTexture()->MirrorPixels(), colourPaint) << "round " << round;
        EXPECT_FALSE(stamped->IsCreated()) << "the paint a reset replaces is freed";
    }
    // Colour reset clears everything, decal exit hides the painter.
    Next();
    EXPECT_FALSE(painter->sceneObject().ActiveSelf());
}

}  // namespace
}  // namespace ww::test
