// The stage's watch in the whole merge scene: the return to the board after a drop, and the
// level end after the finishing drop.

#include "game/MergeSceneFixture.h"

#include "game/CarvingStage/ClampElementController.h"

namespace ww::test {
namespace {

class StageFlowTest : public MergeSceneFixture {
protected:
    void SetUp() override {
        MergeSceneFixture::SetUp();
        SaveProgress(1, {{{0.0f, 0.0f}, 1}, {{2.0f, 0.0f}, 1}});
    }
    void Drop() { Ui()->dropButton->Click(); }
    [[nodiscard]] std::vector<MergableDrop*> Dropped() {
        std::vector<MergableDrop*> out;
        for (MergableController* tool : Tools()) out.push_back(tool->GetComponent<MergableDrop>());
        return out;
    }
    int returns = 0;
    void CountReturns() {
        token_ = EventManager::SavedMergablesSpawn.Add([this](float) { ++returns; });
    }
    // The bus is static: the counter leaves it with the run it counts in.
    void OnRunEnding() override {
        EventManager::SavedMergablesSpawn.Remove(token_);
        token_ = {};
        MergeSceneFixture::OnRunEnding();
    }

private:
    Action<float>::Token token_{};
};

TEST_F(StageFlowTest, DropWithAnEmptyBoardReturnsOnTheNextFrame) {
    SaveProgress(1, {});
    GameStores::Save().Set(SaveKeys::AllMergablesList, MergableSaves{});
    StartGame();
    ASSERT_TRUE(Tools().empty());
    Drop();
    EXPECT_FALSE(StageController::onlyOnce);
    Frames(1);
    EXPECT_TRUE(StageController::onlyOnce) << "the return has started";
    EXPECT_TRUE(StageController::IsReturning());
    Seconds(1.0);
    EXPECT_FALSE(MergableDrop::canDrop);
    EXPECT_FALSE(StageController::IsReturning());
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    EXPECT_TRUE(engine().FindObjectOfType<GridParent>(true)->sceneObject().ActiveSelf());
}

// Tools whose entries leave the registry in the same frame start one return, which rebuilds
// every saved tool; a second drop then works as the first.
TEST_F(StageFlowTest, ToolsVanishingInOneFrameStartOneReturnThatRebuildsEveryTool) {
    StartGame();
    CountReturns();
    Drop();
    Frames(2);
    for (MergableDrop* tool : Dropped()) tool->ShatterMergable(true);
    Frames(1);
    Seconds(1.5);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(Tools().size(), 2u) << "every saved tool is back on the board";
    EXPECT_EQ(Saved().size(), 2u);
    EXPECT_EQ(Mergables()->dropState, DropState::GRID);
    for (MergableController* tool : Tools()) EXPECT_FALSE(tool->GetComponent<MergableDrop>()->IsReleased());
    EXPECT_FALSE(engine().FindObjectOfType<ClampElement>()->RemembersTool());

    Drop();
    EXPECT_FALSE(StageController::onlyOnce);
    EXPECT_TRUE(MergableDrop::canDrop);
    for (MergableDrop* tool : Dropped()) EXPECT_TRUE(tool->IsReleased());
}

// Tools that meet no clamp end on their own, so the stage always comes back.
TEST_F(StageFlowTest, ADropThatMeetsNothingStillReturns) {
    StartGame();
    CountReturns();
    Drop();
    Seconds(8.0);
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    EXPECT_EQ(Tools().size(), 2u);
}

// The finishing drop goes straight to the level end: the buttons never come back.
TEST_F(StageFlowTest, TheFinishingDropKeepsTheButtonsHiddenAndEndsTheLevel) {
    StartGame();
    auto* level = engine().FindObjectOfType<LevelController>();
    // Every section of the stage already cut: whatever this drop does, it finishes the level.
    auto* clamps = engine().FindObjectOfType<ClampElementController>();
    ASSERT_NE(clamps, nullptr);
    ASSERT_FALSE(clamps->clampElements.empty());
    for (const Handle<ClampElement>& clamp : clamps->clampElements) clamp->isCompleted = true;
    Drop();
    Frames(2);
    for (MergableDrop* tool : Dropped()) tool->ShatterMergable(true);
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas)) << "frame " << i;
    }
    EXPECT_TRUE(level->IsCompleting());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::LevelEnd), 1);
    Seconds(2.6);
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas));
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::LevelEnd), 1);
}

}  // namespace
}  // namespace ww::test
