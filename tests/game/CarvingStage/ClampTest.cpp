// Clamps pushed by tools: thinning and cutting carve pieces, corner cuts that detach the end
// pieces, peeling, the height limit, and the level's completion.

#include "game/CarvingStage/CarvingFixture.h"

#include "engine/render/MeshRenderer.h"

namespace ww::test {
namespace {

class ClampTest : public CarvingTest {};

TEST_F(ClampTest, APieceAtScaleOneWithMinScaleNineFiftyFiveIsCutOnItsFifthEntry) {
    Stage stage = MakeStage(3);
    ClampElement& clamp = *stage.clampList[1];
    CarvePiece& piece = *stage.pieceList[1];
    MergableDrop* tool = MakeTool({.position = {0.0f, -4.0f, 0.0f}});
    clamp.AssignMergable(tool, tool->RayOrigin());
    for (int entry = 1; entry <= 4; ++entry) {
        Enter(clamp, piece);
        EXPECT_NEAR(piece.sceneObject().LocalScale().y, 1.0f - 0.01f * static_cast<float>(entry), 1e-5f);
        EXPECT_NEAR(piece.sceneObject().LocalScale().z, 1.0f - 0.01f * static_cast<float>(entry), 1e-5f);
        EXPECT_FLOAT_EQ(piece.sceneObject().LocalScale().x, 1.0f);
        EXPECT_TRUE(piece.sceneObject().ActiveSelf()) << "entry " << entry;
        EXPECT_FALSE(clamp.isCompleted);
    }
    Enter(clamp, piece);
    EXPECT_FALSE(piece.sceneObject().ActiveSelf());
    EXPECT_TRUE(clamp.isCompleted);
    EXPECT_TRUE(tool->IsShattering()) << "the remembered tool shatters with the cut";
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 1);
    EXPECT_EQ(stage.clamps->fakeMeshRenderer->PropertyOverrides().GetTexture("_BaseMap"), stage.clamps->fakeTexture);
}

// A cut whose remembered tool is already gone shatters nobody, and a second tool pushing the
// same clamp is not remembered in its place.
TEST_F(ClampTest, ACutAfterTheRememberedToolIsGoneShattersNoOne) {
    Stage stage = MakeStage(1, {}, {}, 5.0f, 0.995f);
    ClampElement& clamp = *stage.clampList[0];
    MergableDrop* first = MakeTool({.position = {0.0f, -4.0f, 0.0f}});
    clamp.AssignMergable(first, first->RayOrigin());
    engine().Destroy(&first->sceneObject());
    MergableDrop* second = MakeTool({.position = {0.0f, -4.0f, 0.0f}});
    clamp.AssignMergable(second, second->RayOrigin());
    EXPECT_TRUE(clamp.RemembersTool());
    EXPECT_EQ(clamp.mergable.Get(), nullptr);
    Enter(clamp, *stage.pieceList[0]);
    EXPECT_TRUE(clamp.isCompleted);
    EXPECT_FALSE(second->IsShattering());
    EventManager::Bus().MakeMergableNull();
    EXPECT_FALSE(clamp.RemembersTool()) << "the return to the board forgets it";
}

// A corner clamp's cut slides the end pieces beyond it away (right: to x 10, left: to -10),
// completes their clamps at once and shatters the tools on that side only.
TEST_F(ClampTest, ACornerCutDetachesTheEndPiecesOnItsSide) {
    struct Case {
        const char* side;
        int corner;             // the corner clamp's section
        std::vector<int> ends;  // the end pieces beyond it
        float slideTo;
        float toolX;  // a tool beyond the corner; its mirror stays
    };
    // Five sections at x = 2, 1, 0, -1, -2; the controller of the pieces is at x = 0.
    for (const Case& c : {Case{"right", 1, {0}, 10.0f, 2.0f}, Case{"left", 3, {4}, -10.0f, -2.0f}}) {
        SCOPED_TRACE(c.side);
        Restart();
        Stage stage = MakeStage(5, {0, 4}, {1, 3});
        MergableDrop* beyond = MakeTool({.position = {c.toolX, -6.0f, 0.0f}});
        MergableDrop* other = MakeTool({.position = {-c.toolX, -6.0f, 0.0f}});
        ClampElement& corner = *stage.clampList[static_cast<std::size_t>(c.corner)];
        for (int i = 0; i < 5; ++i) Enter(corner, *stage.pieceList[static_cast<std::size_t>(c.corner)]);
        EXPECT_TRUE(corner.isCompleted);
        EXPECT_FALSE(stage.pieceList[static_cast<std::size_t>(c.corner)]->sceneObject().ActiveSelf());
        EXPECT_FLOAT_EQ(corner.sceneObject().LocalPosition().y, ClampElement::kCornerCutHeight);
        for (int end : c.ends) {
            ClampElement& endClamp = *stage.clampList[static_cast<std::size_t>(end)];
            EXPECT_TRUE(endClamp.isCompleted);
            EXPECT_FLOAT_EQ(endClamp.sceneObject().Position().y, ClampElement::kDetachedClampHeight);
        }
        EXPECT_TRUE(beyond->IsShattering());
        EXPECT_FALSE(other->IsShattering());
        const int opposite = 4 - c.ends.front();
        EXPECT_FALSE(stage.clampList[static_cast<std::size_t>(opposite)]->isCompleted);

        Seconds(1.0);
        SceneObject& slid = stage.pieceList[static_cast<std::size_t>(c.ends.front())]->sceneObject();
        EXPECT_TRUE(slid.ActiveSelf()) << "still sliding";
        Seconds(1.1);
        EXPECT_FLOAT_EQ(slid.Position().x, c.slideTo);
        EXPECT_FALSE(slid.ActiveSelf());
        EXPECT_TRUE(stage.pieceList[static_cast<std::size_t>(opposite)]->sceneObject().ActiveSelf());
    }
}

// The first push on a section peels both its skins; later pushes do not. Peeling sounds once a
// frame: both skins of a section, and two sections starting together, are one peel.
TEST_F(ClampTest, TheFirstPushPeelsBothSkinsOnce) {
    Stage stage = MakeStage(3);
    ClampElement& clamp = *stage.clampList[0];
    MergableDrop* tool = MakeTool({.position = {1.0f, -4.0f, 0.0f}});
    clamp.AssignMergable(tool, tool->RayOrigin());
    EXPECT_TRUE(stage.flat[0]->isPeeled);
    EXPECT_TRUE(stage.curve[0]->isPeeled);
    EXPECT_FALSE(stage.flat[1]->isPeeled);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Peel), 1);
    MergableDrop* beside = MakeTool({.position = {0.0f, -4.0f, 0.0f}});
    stage.clampList[1]->AssignMergable(beside, beside->RayOrigin());
    EXPECT_TRUE(stage.curve[1]->isPeeled);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Peel), 1) << "the same frame";
    clamp.AssignMergable(tool, tool->RayOrigin());
    Step(5);
    clamp.AssignMergable(tool, tool->RayOrigin());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Peel), 1) << "a peeled section stays quiet";
    MergableDrop* later = MakeTool({.position = {-1.0f, -4.0f, 0.0f}});
    stage.clampList[2]->AssignMergable(later, later->RayOrigin());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Peel), 2) << "a later frame, a new peel";

    Seconds(1.6);
    EXPECT_FALSE(stage.flat[0]->sceneObject().ActiveSelf()) << "the flat skin is gone after its fade";
    EXPECT_TRUE(stage.curve[0]->sceneObject().ActiveSelf()) << "the curl is still falling";
    EXPECT_FALSE(stage.curve[0]->GetComponent<Rigidbody>()->isKinematic);
    Seconds(3.1);
    EXPECT_FALSE(stage.curve[0]->sceneObject().ActiveSelf());
}

// A push follows the tool's height; past maxClampY the tool shatters and the clamp goes back to
// where it started, within reach of the next tool (corner or not).
TEST_F(ClampTest, AClampPushedPastItsLimitShattersTheToolAndGoesBackWithinReach) {
    for (bool corner : {false, true}) {
        SCOPED_TRACE(corner ? "corner" : "middle");
        Restart();
        Stage stage = MakeStage(1, {}, corner ? std::vector<int>{0} : std::vector<int>{}, 1.0f);
        ClampElement& clamp = *stage.clampList[0];
        const glm::vec3 start = clamp.sceneObject().Position();
        MergableDrop* tool = MakeTool({.position = {0.0f, -3.5f, 0.0f}});
        clamp.AssignMergable(tool, glm::vec3(0.0f, -3.4f, 0.0f));
        EXPECT_EQ(clamp.sceneObject().Position(), start) << "a tool below the clamp does not pull it down";
        clamp.AssignMergable(tool, glm::vec3(0.3f, -2.5f, 0.0f));
        EXPECT_FLOAT_EQ(clamp.sceneObject().Position().y, -2.5f);
        EXPECT_FLOAT_EQ(clamp.sceneObject().Position().x, start.x) << "only the height follows the tool";
        EXPECT_FALSE(tool->IsShattering());
        clamp.AssignMergable(tool, glm::vec3(0.0f, -1.5f, 0.0f));  // local 1.5: past the limit
        clamp.AssignMergable(tool, glm::vec3(0.0f, -1.0f, 0.0f));
        EXPECT_TRUE(tool->IsShattering());
        EXPECT_EQ(clamp.sceneObject().Position(), start);
        EXPECT_FALSE(clamp.isCompleted);

        MergableDrop* next = MakeTool({.position = {0.0f, -3.5f, 0.0f}});
        clamp.AssignMergable(next, glm::vec3(0.0f, -2.8f, 0.0f));
        EXPECT_FALSE(next->IsShattering()) << "the next tool can push it again";
    }
}

// A cut section's clamp stays out of reach: a later tool in its column shatters on it at once,
// without a payout, and the clamp is not put back under the cut-away wood.
TEST_F(ClampTest, ACompletedClampPushedAgainStaysOutOfReach) {
    for (bool corner : {false, true}) {
        SCOPED_TRACE(corner ? "corner" : "middle");
        Restart();
        Stage stage = MakeStage(3, corner ? std::vector<int>{0} : std::vector<int>{},
                                corner ? std::vector<int>{1} : std::vector<int>{}, 1.0f);
        ClampElement& clamp = *stage.clampList[1];
        MergableDrop* cutter = MakeTool({.position = {0.0f, -3.5f, 0.0f}});
        clamp.AssignMergable(cutter, glm::vec3(0.0f, -2.5f, 0.0f));
        for (int i = 0; i < 5; ++i) Enter(clamp, *stage.pieceList[1]);
        ASSERT_TRUE(clamp.isCompleted);
        if (!corner) clamp.AssignMergable(cutter, glm::vec3(0.0f, -1.5f, 0.0f));  // pushed on past its limit
        const float cutHeight = clamp.sceneObject().LocalPosition().y;
        ASSERT_GT(cutHeight, clamp.maxClampY);
        cutter->ShatterMergable(true);

        const int goldBefore = GoldManager::Run().currentGold;
        MergableDrop* later = MakeTool({.position = {0.0f, -3.5f, 0.0f}});
        clamp.AssignMergable(later, later->RayOrigin());
        EXPECT_TRUE(later->IsShattering());
        const float expected = corner ? ClampElement::kCornerPushedHeight : cutHeight;
        EXPECT_FLOAT_EQ(clamp.sceneObject().LocalPosition().y, expected);
        EXPECT_GT(clamp.sceneObject().LocalPosition().y, clamp.maxClampY) << "never back within reach";
        Seconds(2.0);
        EXPECT_EQ(GoldManager::Run().currentGold, goldBefore) << "nothing is paid for the cut-away section";
    }
}

TEST_F(ClampTest, TheLevelIsCompleteWhenEveryClampIs) {
    Stage stage = MakeStage(3);
    EXPECT_FALSE(stage.clamps->AllCompletedCheck());
    stage.clampList[0]->isCompleted = true;
    stage.clampList[2]->isCompleted = true;
    EXPECT_FALSE(stage.clamps->AllCompletedCheck());
    stage.clampList[1]->isCompleted = true;
    EXPECT_TRUE(stage.clamps->AllCompletedCheck());
    EXPECT_TRUE(ClampElementController{}.AllCompletedCheck()) << "no clamps: nothing left to do";
}

}  // namespace
}  // namespace ww::test
