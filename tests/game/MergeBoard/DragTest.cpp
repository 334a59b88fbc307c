/*
 * Picks up, drags and releases tools on a running board by feeding touches frame by frame. A press
 * empties the tool's cell but leaves the saved layout alone; the release decides whether the tool
 * goes home, moves, swaps or merges, and only then is the layout rewritten. The cases compare
 * cells, the tools' references back to them, positions, colliders and the layout. Settle between
 * the steps lets slides finish and colliders come back on before the next press. The static
 * `canTouch` gates the press, the hold and the release.
 */
#include "game/MergeBoard/MergableMovement.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

using Layout = std::vector<std::pair<glm::vec2, int>>;

class DragTest : public StartedBoardFixture {
protected:
    // Settled tools are compared with this position exactly, since a slide has to end on the cell
    // itself and not merely near it.
    [[nodiscard]] glm::vec3 CellPos(float x, float y) { return Cell(x, y)->sceneObject().Position(); }
};

TEST_F(DragTest, CanTouchStartsFalseAndTheFirstPressEnablesIt) {
    // The fixture has a game running already, so a new one is started to see the flag before its
    // first press.
    Restart();
    SaveProgress(1);
    StartGame();
    EXPECT_FALSE(MergableMovement::canTouch);
    Tap();
    EXPECT_TRUE(MergableMovement::canTouch);
}

TEST_F(DragTest, WhileDraggedTheToolFollowsTheFingerInFrontOfTheBoard) {
    MergableController* a = Place(0, 0, 1);
    MergableController* b = Place(1, 1, 1);
    MergableController* other = Place(2, 2, 2);
    Settle();
    // Only the press is sent, so this frame shows the pick-up on its own, before any movement.
    engine().input().PushDown(CellScreen(0, 0));
    Frames(1);
    EXPECT_TRUE(a->laser->ActiveSelf());
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::EMPTY);
    EXPECT_FALSE(Cell(0, 0)->mergableController);
    EXPECT_EQ(a->outline->width, 2.0f);
    EXPECT_EQ(b->outline->width, 2.0f) << "every tool of the tier is outlined";
    EXPECT_EQ(other->outline->width, 0.0f);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Tap), 1);
    EXPECT_EQ(Saved().size(), 3u) << "picking up does not change the saved layout";

    // It keeps the camera distance it had when picked up, then sits at z = -2.
    const float distance = glm::distance(Cell(0, 0)->sceneObject().Position(), MainCamera()->sceneObject().Position());
    // The distance is measured from the cell, because that is where the tool rested when it was
    // picked up. The target lies (3, -2) off the cell's centre, so a tool that snapped to the cell
    // instead of following the finger would fail the check.
    const glm::vec2 target = CellScreen(2, 4) + glm::vec2(3.0f, -2.0f);
    engine().input().PushMove(target);
    Frames(1);
    const glm::vec3 expected = MainCamera()->ScreenPointToRay(target).GetPoint(distance);
    // x and y come from the point on the ray at the kept distance, but z is then set to -2, so the
    // point's own z is not compared.
    EXPECT_FLOAT_EQ(a->sceneObject().Position().z, -2.0f);
    EXPECT_NEAR(a->sceneObject().Position().x, expected.x, 1e-4f);
    EXPECT_NEAR(a->sceneObject().Position().y, expected.y, 1e-4f);

    engine().input().PushUp(OffBoard());
    Frames(1);
    EXPECT_FALSE(a->laser->ActiveSelf());
    EXPECT_EQ(a->outline->width, 0.0f);
    EXPECT_EQ(b->outline->width, 0.0f);
}

TEST_F(DragTest, DroppedOffTheBoardTheToolGoesHomeWithItsColliderOnThroughout) {
    MergableController* a = Place(1, 1, 3);
    Settle();
    const Layout before = Saved();
    const glm::vec2 from = CellScreen(1, 1);
    const glm::vec2 to = OffBoard();
    engine().input().PushDown(from);
    Frames(1);
    // The finger crosses in five steps with a frame after each, so the collider is looked at all
    // along the way and not just at its ends.
    for (int i = 1; i <= 5; ++i) {
        engine().input().PushMove(from + (to - from) * (static_cast<float>(i) / 5.0f));
        Frames(1);
        EXPECT_TRUE(a->OwnCollider()->Enabled());
    }
    engine().input().PushUp(to);
    // Thirty frames cover the slide home. Going home leaves the collider on, unlike a move to
    // another cell, which switches it off until the tool has arrived.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_TRUE(a->OwnCollider()->Enabled());
    }
    EXPECT_EQ(a->sceneObject().Position(), CellPos(1, 1));
    EXPECT_EQ(Cell(1, 1)->gridState, GridState::OCCUPIED);
    EXPECT_EQ(Cell(1, 1)->mergableController.Get(), a);
    EXPECT_EQ(Saved(), before);
}

TEST_F(DragTest, DroppedOnItsOwnCellTheToolRewritesItsEntryUnderTheSameId) {
    Place(0, 0, 1);
    Place(1, 0, 2);
    Settle();
    // The press has already emptied (0, 0), so the release finds an empty cell there. The layout
    // {(0, 0): 1, (1, 0): 2} becomes {(1, 0): 2, (0, 0): 1}.
    DragCell({0, 0}, {0, 0});
    Settle();
    EXPECT_EQ(Saved(), (Layout{{{1, 0}, 2}, {{0, 0}, 1}})) << "removed and added again, so it moves to the end";
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(1, 0), 2}, {glm::vec2(0, 0), 1}}));
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::OCCUPIED);
    EXPECT_EQ(ToolOn(0, 0)->sceneObject().Position(), CellPos(0, 0));
}

TEST_F(DragTest, ToAnEmptyCellTheToolMovesAndTheLayoutFollows) {
    MergableController* a = Place(0, 0, 4);
    Settle();
    DragCell({0, 0}, {2, 4});
    // Looked at before Settle, since the collider comes back once the slide is over.
    EXPECT_FALSE(a->OwnCollider()->Enabled()) << "off while it slides into place";
    Settle();
    EXPECT_TRUE(a->OwnCollider()->Enabled());
    EXPECT_EQ(a->sceneObject().Position(), CellPos(2, 4));
    // The tool points to its cell, the cell points to the tool, and posID repeats the cell's id.
    // All three have to change together, with the old cell left empty and holding no tool.
    EXPECT_EQ(a->currentGridElement.Get(), Cell(2, 4));
    EXPECT_EQ(a->posID, glm::vec2(2, 4));
    EXPECT_EQ(Cell(2, 4)->mergableController.Get(), a);
    EXPECT_EQ(Cell(2, 4)->gridState, GridState::OCCUPIED);
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::EMPTY);
    EXPECT_FALSE(Cell(0, 0)->mergableController);
    EXPECT_EQ(Saved(), (Layout{{{2, 4}, 4}}));
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(2, 4), 4}}));
}

TEST_F(DragTest, OntoAnotherTierTheTwoToolsSwapCells) {
    MergableController* a = Place(0, 0, 1);
    MergableController* b = Place(1, 0, 2);
    Settle();
    DragCell({0, 0}, {1, 0});
    Settle();
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Swoosh), 1);
    EXPECT_EQ(ToolOn(1, 0), a);
    EXPECT_EQ(ToolOn(0, 0), b);
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::OCCUPIED);
    EXPECT_EQ(Cell(1, 0)->gridState, GridState::OCCUPIED);
    EXPECT_EQ(a->posID, glm::vec2(1, 0));
    EXPECT_EQ(b->posID, glm::vec2(0, 0));
    EXPECT_EQ(a->currentGridElement.Get(), Cell(1, 0));
    EXPECT_EQ(b->currentGridElement.Get(), Cell(0, 0));
    EXPECT_EQ(a->sceneObject().Position(), CellPos(1, 0));
    EXPECT_EQ(b->sceneObject().Position(), CellPos(0, 0));
    EXPECT_TRUE(a->OwnCollider()->Enabled());
    EXPECT_TRUE(b->OwnCollider()->Enabled());
    // Each entry keeps its tier and takes the other's cell: (0, 0) with 1 and (1, 0) with 2 become
    // (1, 0) with 1 and (0, 0) with 2, in that order.
    EXPECT_EQ(Saved(), (Layout{{{1, 0}, 1}, {{0, 0}, 2}}));
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(1, 0), 1}, {glm::vec2(0, 0), 2}}));
    EXPECT_NEAR(a->_chiselMesh->LocalScale().x, 0.375f, 1e-4f) << "both play their scale-in again";
}

TEST_F(DragTest, TopTierToolsDoNotMerge) {
    // Tier 9 is the top tier; tier 10 (sold from level 10 on) has no tier above it either.
    for (const int tier : {9, 10}) {
        SCOPED_TRACE(tier);
        MergableController* a = Place(0, 0, tier);
        MergableController* b = Place(1, 0, tier);
        Settle();
        DragCell({0, 0}, {1, 0});
        Settle();
        // Equal tiers would otherwise merge, and unequal ones would swap. Here neither may happen,
        // so both tools are in their old cells and the dragged one has gone home.
        EXPECT_EQ(ToolOn(0, 0), a);
        EXPECT_EQ(ToolOn(1, 0), b);
        EXPECT_EQ(a->sceneObject().Position(), CellPos(0, 0));
        EXPECT_EQ(Tools().size(), 2u);
        // An unchanged MergableLevel and no mission report show that the attempt was not counted
        // as a merge either.
        EXPECT_EQ(LevelManager::MergableLevel, 1);
        EXPECT_TRUE(analytics->Of("MissionCompleted").empty());
        EXPECT_TRUE(a->OwnCollider()->Enabled());
        EXPECT_TRUE(b->OwnCollider()->Enabled());
        ExpectLayoutMatchesBoard();
        // The next round places its tools on the same two cells, so the tools, the saved entries
        // and the cell states are each cleared, and a frame lets the destroyed objects go.
        Mergables()->ClearAll();
        Mergables()->allMergableSaves.Clear();
        Grid()->ResetGrids();
        Frames(1);
    }
    // The tier below still merges into the top tier.
    Place(0, 0, 8);
    Place(1, 0, 8);
    Settle();
    DragCell({0, 0}, {1, 0});
    Settle();
    ASSERT_EQ(Tools().size(), 1u);
    // Two tools of tier 8 make one of tier 9, and it stands on the cell where the drag ended.
    EXPECT_EQ(ToolOn(1, 0)->Tier(), 9);
}

TEST_F(DragTest, ACellReservedWithoutAToolSendsTheDraggedToolHome) {
    MergableController* a = Place(0, 0, 2);
    Settle();
    Cell(2, 2)->gridState = GridState::OCCUPIED;  // as a gift box on its way leaves it
    // The target is neither empty nor holds a tool to swap or merge with, so home is the only
    // place left. The layout keeps its single entry at (0, 0).
    DragCell({0, 0}, {2, 2});
    Settle();
    EXPECT_EQ(ToolOn(0, 0), a);
    EXPECT_EQ(a->sceneObject().Position(), CellPos(0, 0));
    EXPECT_TRUE(a->OwnCollider()->Enabled());
    EXPECT_FALSE(Cell(2, 2)->mergableController);
    EXPECT_EQ(Saved(), (Layout{{{0, 0}, 2}}));
}

TEST_F(DragTest, WithDraggingSwitchedOffPressHoldAndReleaseAreIgnored) {
    MergableController* a = Place(0, 0, 2);
    Settle();
    // The new-tool panel would switch dragging on at the press; take it out to see the rule alone.
    engine().FindObjectOfType<NewToolUnlockedPanelParent>()->sceneObject().SetActive(false);
    MergableMovement::canTouch = false;
    const glm::vec3 home = a->sceneObject().Position();
    Drag(CellScreen(0, 0), CellScreen(2, 4));
    // An accepted press would have emptied the cell and switched the laser on, and with the
    // release ignored both would have stayed so. These checks show that the press itself was
    // refused.
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::OCCUPIED);
    EXPECT_FALSE(a->laser->ActiveSelf());
    Settle();
    EXPECT_EQ(a->sceneObject().Position(), home);
    EXPECT_EQ(ToolOn(0, 0), a);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Tap), 0);
}

TEST_F(DragTest, AReleaseIgnoredMidDragLeavesTheToolWhereTheFingerLeftIt) {
    MergableController* a = Place(0, 0, 2);
    Settle();
    engine().input().PushDown(CellScreen(0, 0));
    Frames(1);
    engine().input().PushMove(CellScreen(2, 4));
    Frames(1);
    // Switched off between the move and the release: the press was accepted, the release is not.
    // The tool is left between states, off its cell with its laser still on.
    MergableMovement::canTouch = false;
    const glm::vec3 left = a->sceneObject().Position();
    engine().input().PushUp(CellScreen(2, 4));
    Frames(1);
    Settle();
    EXPECT_EQ(a->sceneObject().Position(), left);
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::EMPTY) << "its cell stays empty until it is released again";
    EXPECT_TRUE(a->laser->ActiveSelf());

    MergableMovement::canTouch = true;
    // The tool lies where the finger left it, so the press aims at that point and not at a cell.
    // This drag starts with the old cell already empty and must still end with exactly one entry,
    // at (1, 3).
    Drag(ScreenOf(left), CellScreen(1, 3));
    Settle();
    EXPECT_EQ(ToolOn(1, 3), a);
    EXPECT_EQ(Saved(), (Layout{{{1, 3}, 2}}));
}

TEST_F(DragTest, APressOnNothingDraggableStartsNoDrag) {
    MergableController* a = Place(0, 0, 2);
    Settle();
    // The finger goes down on the empty cell (1, 1) and only then crosses the tool. A drag starts
    // at the press, so passing over a tool must not pick it up.
    Drag(CellScreen(1, 1), CellScreen(0, 0));
    Settle();
    EXPECT_EQ(ToolOn(0, 0), a);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Tap), 0);
}

}  // namespace
}  // namespace ww::test
