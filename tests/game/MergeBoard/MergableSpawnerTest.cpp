/*
 * Checks how tools get onto the merge board and off it again: spawned on request, rebuilt from a
 * saved layout, or cleared. The tests call EventManager or the object behind Mergables() and then
 * compare the records that must agree about a tool: the list from Tools(), the cell under it, the
 * saved entries in memory and the layout in the store. Some tests empty the log, the store or a
 * cell midway, so that the next check sees just the step it is about.
 */
#include "game/MergeBoard/MergableSpawner.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

// A started game with the tutorial done and an empty board.
class MergableSpawnerTest : public MergeSceneFixture {
protected:
    // The progress is saved before the start, so that the game starts with it, and the log is
    // cleared last, which keeps messages from the start out of Trace().
    void SetUp() override {
        MergeSceneFixture::SetUp();
        SaveProgress(1);
        StartGame();
        Log().Clear();
    }
    [[nodiscard]] std::vector<std::string> Trace() {
        std::vector<std::string> out;
        // rfind with position 0 can match at the start of the message alone, so this is a prefix
        // test. Matches keep their logged order, and other messages are skipped.
        for (const std::string& m : Log().Messages()) {
            if (m.rfind("MAXLEVE", 0) == 0) out.push_back(m);
        }
        return out;
    }
};

TEST_F(MergableSpawnerTest, AFreshToolHasTheLevelsTierWhateverWasAsked) {
    LevelManager::CurrentLevel = 3;
    // The request is for tier 7 while CurrentLevel is 3, and the tool comes out at tier 3.
    EventManager::SpawnMergable(false, 7, nullptr, true);
    ASSERT_EQ(Tools().size(), 1u);
    MergableController* tool = Tools()[0];
    EXPECT_EQ(tool->Tier(), 3);
    GridElement* cell = tool->currentGridElement.Get();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->gridState, GridState::OCCUPIED);
    // The link is checked both ways: the tool knows its cell, and the cell must point back to this
    // very tool.
    EXPECT_EQ(cell->mergableController.Get(), tool);
    EXPECT_EQ(tool->posID, cell->gridID);
    EXPECT_EQ(tool->sceneObject().Position(), cell->sceneObject().Position());
    EXPECT_EQ(tool->mergableItemState, MergableItemState::ONGRID);
    EXPECT_EQ(StoredLayout(), (MergableSaves{{cell->gridID, 3}}));

    EXPECT_EQ(Trace(), (std::vector<std::string>{"MAXLEVE2L", "MAXLEVE3L", "MAXLEVE4L", "MAXLEVE5L", "MAXLEVE6L",
                                                 "MAXLEVE7L", "MAXLEVE8L", "MAXLEVE9L", "MAXLEVE10L", "MAXLEVE10+L",
                                                 "MAXLEVE11L", "MAXLEVE12L", "MAXLEVE13L"}));
}

TEST_F(MergableSpawnerTest, RequestedTiersAreClampedToTheTable) {
    struct Case {
        int asked;
        int made;
    };
    // The table runs from 0 to 10 with both ends allowed: 12 comes down to 10, -1 goes up to 0,
    // and 10, 0 and 5 pass unchanged.
    for (const Case c : {Case{12, 10}, Case{-1, 0}, Case{10, 10}, Case{0, 0}, Case{5, 5}}) {
        MergableController* tool = Place(0, 0, c.asked);
        ASSERT_NE(tool, nullptr) << c.asked;
        EXPECT_EQ(tool->Tier(), c.made) << c.asked;
        EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(0, 0), c.made}}));
        // Clear the cell for the next case.
        Mergables()->RemoveFromMergableList({0, 0});
        // The saved entry, the registration, the scene object and the cell's two fields are
        // separate records of one tool, so they are undone one by one. The next case uses (0, 0)
        // again and expects a layout of exactly one entry.
        Mergables()->Unregister(tool);
        engine().Destroy(&tool->sceneObject());
        Cell(0, 0)->gridState = GridState::EMPTY;
        Cell(0, 0)->mergableController.Reset();
    }
}

TEST_F(MergableSpawnerTest, NoFreeCellCreatesNothingAndTheTraceStops) {
    // Fifteen spawns fill the board of 3 columns by 5 rows. The log is cleared after them, so the
    // short trace below belongs to the sixteenth request alone.
    for (int i = 0; i < 15; ++i) EventManager::SpawnMergable(false, 1, nullptr, true);
    ASSERT_EQ(Tools().size(), 15u);
    EXPECT_TRUE(Grid()->AllGridOccupiedCheck());
    Log().Clear();
    EventManager::SpawnMergable(false, 1, nullptr, true);
    EXPECT_EQ(Tools().size(), 15u);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"MAXLEVE2L", "MAXLEVE3L"}));
}

TEST_F(MergableSpawnerTest, AddingASavedIdKeepsItsTierButRewritesTheStore) {
    Mergables()->AddToAllMergableList({1, 1}, 4);
    GameStores::Save().Set(SaveKeys::AllMergablesList, MergableSaves{});  // the store lags behind
    // Memory still holds tier 4 while the store is empty. The second add does not take over tier
    // 6, yet it writes the list out again, which is why the store shows 4 afterwards.
    Mergables()->AddToAllMergableList({1, 1}, 6);
    EXPECT_EQ(Saved(), (std::vector<std::pair<glm::vec2, int>>{{{1, 1}, 4}}));
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(1, 1), 4}}));
    Mergables()->RemoveFromMergableList({5, 5});  // absent: still a write
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(1, 1), 4}}));
}

TEST_F(MergableSpawnerTest, ScaleInGrowsTheMeshThenPunchesIt) {
    MergableController* tool = Place(1, 1, 2);
    SceneObject* mesh = tool->_chiselMesh.Get();
    EXPECT_EQ(mesh->LocalScale(), glm::vec3(0.0f));
    // This is 0.02 s past the end of the scale-in, so a tween still running here has to be the one
    // that follows it.
    Seconds(tool->_desiredScaleAnimTime + 0.02);
    EXPECT_TRUE(TweenSystem::Of(engine()).IsTweening(mesh)) << "the punch follows the scale-in";
    Seconds(0.5);
    EXPECT_FALSE(TweenSystem::Of(engine()).IsTweening(mesh));
    EXPECT_NEAR(mesh->LocalScale().x, 0.375f, 1e-4f);
    EXPECT_NEAR(mesh->LocalScale().y, 0.375f, 1e-4f);
}

TEST_F(MergableSpawnerTest, RestoreBuildsTheSavedLayoutOneToolPerFrameInOrder) {
    // The ids are in neither row nor column order, so a restore that walked the grid instead of
    // the saved list would fail the checks below.
    const std::vector<std::pair<glm::vec2, int>> layout = {{{2, 4}, 3}, {{0, 0}, 1}, {{1, 2}, 5}, {{0, 3}, 2}};
    for (auto& [id, tier] : layout) Mergables()->allMergableSaves.Add(id, tier);

    EventManager::SavedMergablesSpawn(0.0f);
    // The first tool is expected before any frame has passed, so the call itself makes it. After
    // that, n tools are there once n - 1 frames have run.
    for (std::size_t n = 1; n <= layout.size(); ++n) {
        ASSERT_EQ(Tools().size(), n) << "one tool per frame";
        const auto& [id, tier] = layout[n - 1];
        ASSERT_NE(ToolOn(id.x, id.y), nullptr);
        EXPECT_EQ(ToolOn(id.x, id.y)->Tier(), tier);
        EXPECT_TRUE(TweenSystem::Of(engine()).IsTweening(ToolOn(id.x, id.y)->_chiselMesh.Get())) << "its scale-in runs";
        Frames(1);
    }
    Frames(3);
    EXPECT_EQ(Tools().size(), layout.size());
    EXPECT_EQ(Saved(), layout) << "the restore adds nothing and keeps the order";
}

TEST_F(MergableSpawnerTest, ASavedIdWithoutACellIsLeftOutOfTheLayoutWithOneError) {
    // Two ids that are off the board surround a good one. The good tool must still be built, and
    // the two misses share one message that carries their count.
    Mergables()->allMergableSaves.Add({9, 9}, 2);
    Mergables()->allMergableSaves.Add({1, 1}, 2);
    Mergables()->allMergableSaves.Add({8, 9}, 3);
    EventManager::SavedMergablesSpawn(0.0f);
    Frames(3);
    ASSERT_EQ(Tools().size(), 1u);
    EXPECT_EQ(ToolOn(1, 1)->Tier(), 2);
    EXPECT_EQ(Log().CountContaining("2 tools on cells this board does not have"), 1);
    EXPECT_EQ(Mergables()->allMergableSaves.Count(), 1u) << "met again at every start, were they kept";
}

TEST_F(MergableSpawnerTest, OutlinesFollowTheDraggedToolsTier) {
    MergableController* a = Place(0, 0, 2);
    MergableController* b = Place(1, 0, 2);
    MergableController* c = Place(2, 0, 3);
    // Tools a and b are both tier 2, so widening the outline through a reaches b as well, while c
    // at tier 3 stays at 0. Resetting through b then reaches a.
    a->ChangeOutlineWidth(2);
    EXPECT_EQ(a->outline->width, 2.0f);
    EXPECT_EQ(b->outline->width, 2.0f);
    EXPECT_EQ(c->outline->width, 0.0f);
    b->ChangeOutlineWidth(0);
    EXPECT_EQ(a->outline->width, 0.0f);
}

TEST_F(MergableSpawnerTest, BlockTouchStateSwitchesEveryToolsCollider) {
    MergableController* a = Place(0, 0, 1);
    MergableController* b = Place(1, 0, 4);
    // The argument tells whether touch is allowed: false turns the colliders off and true turns
    // them on again.
    EventManager::BlockTouchState(false);
    EXPECT_FALSE(a->OwnCollider()->Enabled());
    EXPECT_FALSE(b->OwnCollider()->Enabled());
    EventManager::BlockTouchState(true);
    EXPECT_TRUE(a->OwnCollider()->Enabled());
    EXPECT_TRUE(b->OwnCollider()->Enabled());
}

TEST_F(MergableSpawnerTest, ClearAllDestroysTheToolsAndKeepsTheLayout) {
    Place(0, 0, 1);
    Place(1, 0, 2);
    Mergables()->ClearAll();
    Frames(1);
    EXPECT_TRUE(Tools().empty());
    EXPECT_TRUE(engine().FindObjectsOfType<MergableController>().empty());
    EXPECT_EQ(Saved().size(), 2u);
}

TEST_F(MergableSpawnerTest, CarveStartsTheCarveLoopOncePerDrop) {
    Mergables()->dropState = DropState::DROP;
    // Five calls after a single DROP give one Carve sound, and dropState ends at GRID.
    for (int i = 0; i < 5; ++i) Mergables()->Carve();
    EXPECT_EQ(Audio().Count(AudioEventKind::Play, "Carve"), 1);
    EXPECT_EQ(Mergables()->dropState, DropState::GRID);
}

}  // namespace
}  // namespace ww::test
