/*
 * Checks the registry of board cells in two settings: bare cells added by hand, and boards built
 * from the scene's level templates. The first cases set the cell states directly and then ask for
 * a free cell, for a full board, for a reset and for an id used twice. The last one replaces one
 * level's board with another's and expects the registry to hold the new cells alone.
 */
#include "game/MergeBoard/GridManager.h"

#include "game/MergeSceneFixture.h"

#include <set>

namespace ww::test {
namespace {

// A registry over `count` bare cells with ids (i, 0).
class GridManagerTest : public MergeTest {
protected:
    // cells[i] has the id (i, 0). Call it once per case: a second call would make another
    // GridManager and append to the same vector.
    void Build(int count) {
        grid = engine().CreateObject("GridManager")->AddComponent<GridManager>();
        for (int i = 0; i < count; ++i) {
            auto* cell = engine().CreateObject("Cell" + std::to_string(i))->AddComponent<GridElement>();
            // Init sets gridID, which is the key on the next lines, so it has to run before the
            // cell is registered.
            cell->Init(GridState::EMPTY, {static_cast<float>(i), 0.0f});
            cells.push_back(cell);
            grid->AddToAllGridList(cell->gridID, cell);
        }
    }
    GridManager* grid = nullptr;
    std::vector<GridElement*> cells;
};

TEST_F(GridManagerTest, InitPutsTheCellOnTheRayLayer) {
    Build(1);
    EXPECT_EQ(cells[0]->sceneObject().Layer(), 3);
    EXPECT_EQ(cells[0]->gridID, glm::vec2(0.0f, 0.0f));
}

TEST_F(GridManagerTest, TheOnlyFreeCellIsAlwaysTheOneReturned) {
    Build(15);
    for (auto* c : cells) c->gridState = GridState::OCCUPIED;
    cells[11]->gridState = GridState::EMPTY;
    // Asked 50 times, because the choice can differ from call to call and a single hit would not
    // prove that the 14 occupied cells are passed over.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(grid->ReturnAnEmptyGrid(), cells[11]);
    EXPECT_FALSE(grid->AllGridOccupiedCheck());
}

TEST_F(GridManagerTest, AFullBoardHasNoEmptyCell) {
    Build(15);
    for (auto* c : cells) c->gridState = GridState::OCCUPIED;
    EXPECT_EQ(grid->ReturnAnEmptyGrid(), nullptr);
    EXPECT_TRUE(grid->AllGridOccupiedCheck());
}

TEST_F(GridManagerTest, AnEmptyRegistryCountsAsFull) {
    Build(0);
    // With no cells there is none that is empty, so the board counts as full and a caller gets no
    // cell to place a tool on.
    EXPECT_TRUE(grid->AllGridOccupiedCheck());
    EXPECT_EQ(grid->ReturnAnEmptyGrid(), nullptr);
}

TEST_F(GridManagerTest, EveryEmptyCellCanBeChosen) {
    Build(5);
    cells[2]->gridState = GridState::OCCUPIED;
    std::set<GridElement*> seen;
    // Four cells are free. If each is equally likely, the chance that 400 draws miss a given one
    // is 0.75 to the power of 400, which is practically nothing.
    for (int i = 0; i < 400; ++i) seen.insert(grid->ReturnAnEmptyGrid());
    EXPECT_EQ(seen, (std::set<GridElement*>{cells[0], cells[1], cells[3], cells[4]}));
}

TEST_F(GridManagerTest, ResetEmptiesEveryCellAndForgetsItsTool) {
    Build(3);
    for (auto* c : cells) c->gridState = GridState::OCCUPIED;
    grid->ResetGrids();
    for (auto* c : cells) {
        EXPECT_EQ(c->gridState, GridState::EMPTY);
        EXPECT_FALSE(c->mergableController);
    }
}

TEST_F(GridManagerTest, ADuplicateIdIsRefusedAndReported) {
    Build(2);
    auto* twin = engine().CreateObject("Twin")->AddComponent<GridElement>();
    // (1, 0) already belongs to cells[1]. The first cell keeps the id, the count stays at 2, and
    // the refusal leaves one line in the log.
    grid->AddToAllGridList({1.0f, 0.0f}, twin);
    EXPECT_EQ(grid->Find({1.0f, 0.0f}), cells[1]);
    EXPECT_EQ(grid->allGrids.Count(), 2u);
    EXPECT_EQ(Log().CountContaining("already registered"), 1);
}

// The grid builder, through the scene's level templates.
class GridSpawnTest : public MergeSceneFixture {};

TEST_F(GridSpawnTest, EachLevelGetsItsOwnRegistryAtTheAnchor) {
    UseBoards([](int level) {
        std::vector<glm::vec2> ids = StandardCellIds();
        if (level == 2) ids.back() = {7.0f, 7.0f};  // level 2 lacks (2, 4) and has (7, 7)
        return ids;
    });
    BuildScene();
    Frames(1);
    ASSERT_NE(Cell(2, 4), nullptr);
    EXPECT_EQ(Grid()->allGrids.Count(), 15u);
    const GridParent* first = engine().FindObjectOfType<GridParent>();
    EXPECT_EQ(first->sceneObject().Position(), merge_layout::kBoardCenter);

    engine().Destroy(&engine().FindObjectOfType<GridParent>()->sceneObject());
    // The level has to be set before GridSpawn, which picks the board by it.
    LevelManager::CurrentLevel = 2;
    EventManager::GridSpawn();
    EXPECT_EQ(Cell(2, 4), nullptr) << "an id of the old level finds no cell";
    ASSERT_NE(Cell(7, 7), nullptr);
    // The two boards share 14 ids, so entries left over from the old one would make 16 here.
    EXPECT_EQ(Grid()->allGrids.Count(), 15u);
    EXPECT_EQ(Cell(7, 7)->sceneObject().Parent()->Name(), "Grid2");
}

}  // namespace
}  // namespace ww::test
