// What may reach the board and the Drop button: a touch covered by a shown canvas never picks a
// tool up, and Drop waits for a rebuild of the saved layout to place its last tool.

#include "game/MergeBoard/DraggableManager.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

using Layout = std::vector<std::pair<glm::vec2, int>>;

using BoardInputTest = MergeSceneFixture;

TEST_F(BoardInputTest, ATouchOnAShownCanvasDoesNotReachTheBoard) {
    SaveProgress(1, {{{0, 0}, 2}, {{2, 4}, 3}});
    StartGame();
    Settle();
    Tap(OffBoard());
    // The loading screen covers the whole screen with its pictures.
    SceneObject* loading = Ui()->_allCanvases[CanvasTypes::LoadingCanvas].Get();
    Ui()->CanvasSetter(CanvasTypes::LoadingCanvas, true);

    MergableController* tool = ToolOn(0, 0);
    const glm::vec3 rest = tool->sceneObject().Position();
    DragCell({0, 0}, {1, 1});
    Settle();
    EXPECT_EQ(ToolOn(0, 0), tool) << "the tool stays where it was";
    EXPECT_EQ(tool->sceneObject().Position(), rest) << "and never moved under the cover";
    EXPECT_EQ(ToolOn(1, 1), nullptr);
    EXPECT_EQ(Saved(), (Layout{{{0, 0}, 2}, {{2, 4}, 3}}));

    // The same touch with the canvas closed, or pictures that take no touches, moves it.
    LetTouchesThrough(*loading);
    DragCell({0, 0}, {1, 1});
    Settle();
    EXPECT_EQ(ToolOn(1, 1), tool);
    Ui()->CanvasSetter(CanvasTypes::LoadingCanvas, false);
    LetTouchesThrough(*loading, false);
    DragCell({1, 1}, {0, 0});
    Settle();
    EXPECT_EQ(ToolOn(0, 0), tool);
}

// A rebuild of the layout places one tool per frame (or per interval): Drop stays unpressable
// until the last is placed, and a press in between changes nothing.
TEST_F(BoardInputTest, DropWaitsForTheRestoreToPlaceEveryTool) {
    Layout layout;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 4; ++y) layout.push_back({{static_cast<float>(x), static_cast<float>(y)}, 1 + (x + y) % 4});
    }
    SaveProgress(1, layout);
    StartGame();
    Settle();
    ASSERT_TRUE(Ui()->dropButton->interactable);

    // As the stage's return does it: every tool rebuilt, 0.05 s apart.
    Mergables()->ClearAll();
    Grid()->ResetGrids();
    Frames(1);
    EventManager::SavedMergablesSpawn(0.05f);
    Ui()->DropHandler();  // a press in the very frame the restore began
    EXPECT_EQ(Mergables()->dropState, DropState::GRID) << "refused";
    while (Tools().size() < layout.size()) {
        Frames(1);
        EXPECT_FALSE(Ui()->dropButton->interactable) << Tools().size() << " of " << layout.size() << " placed";
    }
    RunUntil([this] { return Ui()->dropButton->interactable; }, 0.1);
    EXPECT_EQ(Tools().size(), layout.size());

    // The merge sequence's lock still holds on its own.
    EventManager::DropButtonInteractiveState(false);
    EXPECT_FALSE(Ui()->dropButton->interactable);
    Frames(2);
    EXPECT_FALSE(Ui()->dropButton->interactable);
    EventManager::DropButtonInteractiveState(true);
    EXPECT_TRUE(Ui()->dropButton->interactable);

    // A restore cut short by the level's end leaves nothing locked.
    Mergables()->ClearAll();
    Grid()->ResetGrids();
    Frames(1);
    EventManager::SavedMergablesSpawn(0.05f);
    Levels()->DestroyCurrentLevel();
    RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
    Settle();
    EXPECT_TRUE(Ui()->dropButton->interactable);
}

}  // namespace
}  // namespace ww::test
