/*
 * Plays the new-tool panel and the gift box on a started board and checks what a press does to
 * each of them at different moments. A box comes from a template built here, is sent to a cell
 * with GoToGrid, and is pressed at the screen point it occupies at that moment. GoToGrid has to
 * come before the press: it makes the box touchable and reserves the cell that later receives the
 * tool.
 */
#include "game/MergeBoard/GiftBox.h"
#include "game/MergeBoard/NewToolUnlockedPanelParent.h"

#include "game/MergeSceneFixture.h"

#include <set>

namespace ww::test {
namespace {

class PanelAndGiftBoxTest : public StartedBoardFixture {
protected:
    [[nodiscard]] NewToolUnlockedPanelParent* Panel() {
        return engine().FindObjectOfType<NewToolUnlockedPanelParent>();
    }

    GiftBox* MakeBox() {
        Template box{.name = "GiftBox", .build = [](SceneObject& root) {
                         root.AddComponent<BoxCollider>()->SetSize(glm::vec3(1.2f));
                         root.AddComponent<GiftBox>();
                     }};
        return engine().Instantiate(box, glm::vec3(0.0f, 5.0f, 0.0f))->GetComponent<GiftBox>();
    }
    void PressBox(GiftBox* box) { Tap(ScreenOf(box->sceneObject().Position())); }
};

TEST_F(PanelAndGiftBoxTest, TheCaptionNamesTheTierInColour) {
    EXPECT_EQ(NewToolUnlockedPanelParent::TierCaption(4), "TIER <color=#FF6464>4</color> TOOL");
}

// Three frames keep the tap inside the cancelling window. The half second after it is long enough
// for an uncancelled panel to appear, as the next test shows, so a panel still hidden then was
// cancelled and not just late.
TEST_F(PanelAndGiftBoxTest, APressInTheFirstFifthOfASecondCancelsThePanel) {
    Panel()->OpenNewToolPanel(3);
    EXPECT_FALSE(MergableMovement::Run().canTouch);
    Frames(3);
    Tap();
    EXPECT_TRUE(MergableMovement::Run().canTouch);
    Seconds(0.5);
    EXPECT_FALSE(Panel()->_newToolPanel->ActiveSelf()) << "never shown";
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::NewToolUnlocked), 0);
}

TEST_F(PanelAndGiftBoxTest, APressWhileShownClosesIt) {
    Panel()->OpenNewToolPanel(3);
    Seconds(0.5);
    ASSERT_TRUE(Panel()->_newToolPanel->ActiveSelf());
    Tap();
    EXPECT_FALSE(Panel()->_newToolPanel->ActiveSelf());
    EXPECT_TRUE(MergableMovement::Run().canTouch);
    // Two more seconds let anything still timed from the opening run out; touch must stay enabled
    // through it.
    Seconds(2.0);
    EXPECT_TRUE(MergableMovement::Run().canTouch);
}

TEST_F(PanelAndGiftBoxTest, AGiftBoxFliesToAFreeCellReservesItAndGivesATool) {
    // Of the 3 by 5 cells only (1, 3) stays free, so the box has one possible target and the
    // checks below can name it.
    for (float x = 0; x < 3; ++x) {
        for (float y = 0; y < 5; ++y) {
            if (!(x == 1 && y == 3)) Cell(x, y)->gridState = GridState::OCCUPIED;
        }
    }
    LevelManager::Run().MergableLevel = 4;
    GiftBox* box = MakeBox();
    EXPECT_FALSE(box->_canTouch);
    PressBox(box);
    EXPECT_FALSE(box->IsOpened()) << "untouchable before its flight";

    box->GoToGrid();
    EXPECT_TRUE(box->_canTouch);
    EXPECT_EQ(box->_currentGridElement.Get(), Cell(1, 3));
    EXPECT_EQ(Cell(1, 3)->gridState, GridState::OCCUPIED);
    // Reserved but without a tool: the state alone keeps the cell taken while the box is in
    // flight.
    EXPECT_FALSE(Cell(1, 3)->mergableController);
    Seconds(box->_moveToGridTime + 0.05);
    EXPECT_EQ(box->sceneObject().Position(), Cell(1, 3)->sceneObject().Position());

    PressBox(box);
    EXPECT_TRUE(box->IsOpened());
    MergableController* gift = ToolOn(1, 3);
    ASSERT_NE(gift, nullptr);
    // Only the range from 1 to MergableLevel is checked, because the tier varies from box to box.
    EXPECT_GE(gift->Tier(), 1);
    EXPECT_LE(gift->Tier(), 4);
    PressBox(box);
    EXPECT_EQ(Tools().size(), 1u) << "a box gives one tool";
    Seconds(box->_scaleTime + 0.05);
    EXPECT_EQ(box->sceneObject().LocalScale(), glm::vec3(0.0f));
    EXPECT_FALSE(box->sceneObject().IsPendingDestroy()) << "an opened box stays at zero scale";
}

TEST_F(PanelAndGiftBoxTest, APressThatACanvasCoversDoesNotOpenTheBox) {
    GiftBox* box = MakeBox();
    box->GoToGrid();
    Seconds(box->_moveToGridTime + 0.05);
    SceneObject* loading = Ui()->_allCanvases[CanvasTypes::LoadingCanvas].Get();
    // The box has landed and is touchable by now, so the canvas is the only thing left that can
    // stop the press.
    Ui()->CanvasSetter(CanvasTypes::LoadingCanvas, true);
    PressBox(box);
    EXPECT_FALSE(box->IsOpened());
    EXPECT_TRUE(Tools().empty());

    // Pictures that take no touches let the same press through.
    LetTouchesThrough(*loading);
    PressBox(box);
    EXPECT_TRUE(box->IsOpened());
    EXPECT_EQ(Tools().size(), 1u);
}

TEST_F(PanelAndGiftBoxTest, OnAFullBoardTheBoxStaysAndGivesNothing) {
    for (auto& [id, cell] : Grid()->allGrids) cell->gridState = GridState::OCCUPIED;
    GiftBox* box = MakeBox();
    const glm::vec3 where = box->sceneObject().Position();
    box->GoToGrid();
    EXPECT_TRUE(box->_canTouch);
    EXPECT_FALSE(box->_currentGridElement);
    Seconds(0.6);
    EXPECT_EQ(box->sceneObject().Position(), where);
    // Cleared so that the counts below belong to the opening call alone.
    Log().Clear();
    box->DestroyItselfAndGiveMergable();
    EXPECT_TRUE(Tools().empty());
    EXPECT_EQ(Log().Count("MAXLEVE3L"), 1) << "the spawner gets no cell";
    EXPECT_EQ(Log().Count("MAXLEVE4L"), 0);
}

TEST_F(PanelAndGiftBoxTest, GiftTiersStayWithinTheTiersReached) {
    LevelManager::Run().MergableLevel = 3;
    std::set<int> tiers;
    // If the three tiers were equally likely, 60 boxes would miss one of them less than once in a
    // billion runs.
    for (int i = 0; i < 60; ++i) {
        GiftBox* box = MakeBox();
        box->GoToGrid();
        // No wait for the flight is needed, since GoToGrid has already reserved the cell.
        box->DestroyItselfAndGiveMergable();
        MergableController* gift = ToolOn(box->_currentGridElement->gridID.x, box->_currentGridElement->gridID.y);
        ASSERT_NE(gift, nullptr);
        tiers.insert(gift->Tier());
        // An empty board again: no tool, no cell taken, nothing saved that a cell is kept for.
        Mergables()->ClearAll();
        Mergables()->allMergableSaves = MergableSaves{};
        Grid()->ResetGrids();
        // Opening leaves the box in the scene, so each round removes its own.
        engine().Destroy(&box->sceneObject());
        Frames(1);
    }
    EXPECT_EQ(tiers, (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace ww::test
