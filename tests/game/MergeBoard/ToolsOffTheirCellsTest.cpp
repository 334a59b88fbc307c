// A cell can be EMPTY while a saved tool still belongs to it: the finger holds that tool, or a
// rebuild of the saved board (after a drop, or at start-up on a slow device) has not put it back
// yet. Such a cell must take no other tool, or two tools share it and its one saved entry, and
// one of them is gone after the next restart.

#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/UIManager.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

constexpr int kGold = 100000;

class ToolsOffTheirCellsTest : public MergeSceneFixture {
protected:
    // A started game on a saved board of `tools` tools (tiers 1 to 3 in turn), dragging enabled.
    void StartOnBoardOf(int tools) {
        std::vector<std::pair<glm::vec2, int>> layout;
        const std::vector<glm::vec2> ids = StandardCellIds();
        for (int i = 0; i < tools; ++i) layout.emplace_back(ids[static_cast<std::size_t>(i)], 1 + i % 3);
        SaveProgress(1, layout);
        GameStores::Save().Set(SaveKeys::CurrentGold, kGold);
        GameStores::Save().Set(SaveKeys::DealPrice, 100);
        StartGame();
        Settle();
        Tap();
        ASSERT_TRUE(MergableMovement::canTouch);
        ASSERT_EQ(Tools().size(), static_cast<std::size_t>(tools));
    }
    // Takes the tools away and rebuilds them from the saved layout, one a frame, as the return
    // from a drop does.
    void StartRebuild() {
        Mergables()->ClearAll();
        Grid()->ResetGrids();
        Frames(1);
        EventManager::SavedMergablesSpawn(0.0f);
        ASSERT_TRUE(Restoring());
    }
    [[nodiscard]] bool Restoring() { return engine().FindObjectOfType<MergableSpawner>(true)->IsRestoring(); }
    [[nodiscard]] int Purchases() { return (GoldManager::dealPrice - 100) / 10; }
};

TEST_F(ToolsOffTheirCellsTest, DealDuringARebuildBuysOnlyCellsNoSavedToolWaitsFor) {
    struct Case {
        int savedTools;
        int purchases;  // what a Deal pressed every frame of the rebuild can buy
    };
    for (const Case c : {Case{15, 0}, Case{14, 1}, Case{10, 5}}) {
        SCOPED_TRACE(std::to_string(c.savedTools) + " saved tools");
        Restart();
        StartOnBoardOf(c.savedTools);
        StartRebuild();
        while (Restoring()) {
            Ui()->dealButton->Click();
            Frames(1);
        }
        // Whatever was left free, once the board is whole again.
        for (int i = 0; i < 3; ++i) Ui()->dealButton->Click();
        Settle();
        EXPECT_EQ(Purchases(), 15 - c.savedTools);
        EXPECT_EQ(Tools().size(), 15u);
        ExpectLayoutMatchesBoard();
        const int bought = Purchases();
        EXPECT_EQ(GoldManager::currentGold, kGold - (bought * 100 + 10 * bought * (bought - 1) / 2))
            << "gold paid for the tools placed and no more";
    }
}

TEST_F(ToolsOffTheirCellsTest, ADragDuringARebuildDoesNotLandOnACellItsSavedToolIsComingBackTo) {
    StartOnBoardOf(10);
    StartRebuild();
    // The first saved tool is back; the last one, on (0, 3), is still to come.
    const glm::vec2 first(0, 0), last(0, 3);
    ASSERT_NE(ToolOn(first.x, first.y), nullptr);
    ASSERT_EQ(ToolOn(last.x, last.y), nullptr);
    MergableController* dragged = ToolOn(first.x, first.y);
    Drag(CellScreen(first.x, first.y), CellScreen(last.x, last.y), 1);
    ASSERT_TRUE(Restoring()) << "the drag must end while (0, 3) still waits for its tool";
    Settle();
    EXPECT_EQ(ToolOn(first.x, first.y), dragged) << "refused, it went back to its own cell";
    EXPECT_EQ(ToolOn(last.x, last.y)->Tier(), 1 + 9 % 3);
    EXPECT_EQ(Tools().size(), 10u);
    ExpectLayoutMatchesBoard();
}

TEST_F(ToolsOffTheirCellsTest, AToolHeldByTheFingerKeepsItsCellFromADeal) {
    StartOnBoardOf(15);
    MergableController* held = ToolOn(1, 2);
    engine().input().PushDown(CellScreen(1, 2));
    Frames(1);
    ASSERT_EQ(Cell(1, 2)->gridState, GridState::EMPTY) << "lifted";

    Ui()->dealButton->Click();
    EXPECT_EQ(Purchases(), 0) << "the only empty cell is the held tool's";
    EXPECT_EQ(GoldManager::currentGold, kGold);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MissClick), 1);

    engine().input().PushUp(OffBoard());
    Frames(1);
    Settle();
    EXPECT_EQ(ToolOn(1, 2), held);
    EXPECT_EQ(Tools().size(), 15u);
    ExpectLayoutMatchesBoard();
}

}  // namespace
}  // namespace ww::test
