/*
 * Follows a merge from the release of the drag to the moment the Drop button works again, and then
 * disturbs it on the way. The sequence tests place two equal tools, drag one onto the other and
 * step the engine frame by frame, checking locks, effects, saved entries and reports at set times.
 * UnlockedTierTest calls the unlock rule without a board merge. The last group fills the freed
 * cell, overlaps two merges or removes tools and levels while a merge plays, and expects the
 * board, the layout and the button to end up consistent.
 */
#include "game/MergeBoard/MergeController.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

using Layout = std::vector<std::pair<glm::vec2, int>>;

class MergeSequenceTest : public MergeSceneFixture {
protected:
    void Begin(int tutorialState = 1) {
        // Order matters: the progress must be saved before the start. ClearAll() leaves the saved
        // entries alone, so they are cleared separately, and the cells are reset as well. The
        // closing frame lets the destroyed tools go before a test places its own.
        SaveProgress(tutorialState);
        StartGame();
        Tap();
        Mergables()->ClearAll();
        Mergables()->allMergableSaves.Clear();
        Grid()->ResetGrids();
        Frames(1);
    }
    // Drags (0, 0) onto (2, 4); returns the game time of the release frame.
    double MergeTwo(int tier) {
        Place(0, 0, tier);
        Place(2, 4, tier);
        // The tools' scale-in has to be over before the drag. The records are cleared after it, so
        // that the events and sounds counted later come from the merge.
        Settle();
        analytics->events.clear();
        Audio().ClearRecord();
        DragCell({0, 0}, {2, 4});
        return engine().time().time;
    }
    [[nodiscard]] bool DropPressable() { return Ui()->dropButton->interactable; }
};

TEST_F(MergeSequenceTest, TwoTierOneToolsBecomeOneTierTwoToolWithTheFullSequence) {
    Begin();
    int greyRefreshes = 0;
    // The handler captures a local by reference, so the token is kept and the handler is removed
    // before the test returns.
    const auto token = EventManager::Bus().GreyButtonSetActive.Add([&] { ++greyRefreshes; });
    MergableController* b = Place(2, 4, 1);
    MergableController* a = Place(0, 0, 1);
    Settle();
    const glm::vec3 t = Cell(2, 4)->sceneObject().Position();
    Audio().ClearRecord();
    DragCell({0, 0}, {2, 4});
    const double start = engine().time().time;
    // The tools are swapped for the merged one at this time. It is counted from the release frame,
    // which is the frame DragCell ends on.
    const double end = start + Merger()->MergeDuration();

    // At once: the Drop button and the target cell are locked, the tier is unlocked, the report sent.
    EXPECT_FALSE(DropPressable());
    EXPECT_FALSE(Cell(2, 4)->GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(a->OwnCollider()->Enabled());
    EXPECT_FALSE(b->OwnCollider()->Enabled());
    // The unlocked tier goes from 1 to 2 at the release, in memory and in the store, although the
    // tier 2 tool does not exist yet.
    EXPECT_EQ(LevelManager::Run().MergableLevel, 2);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::MergableLevel, -1), 2);
    EXPECT_EQ(MergeEffects(), 2u) << "both effects are made";
    const auto merges = analytics->Of("MissionCompleted");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0]["missionType"], "Merge");
    EXPECT_EQ(merges[0]["missionName"], "MergeCompleted");
    EXPECT_EQ(merges[0]["missionID"], "1");
    EXPECT_EQ(merges[0]["userScore"], 2);
    EXPECT_TRUE(merges[0]["attemptNum"].is_null());

    // The stretch: apart by 0.6 each way after S.
    Seconds(Merger()->_desiredStretchTime);
    // The tools part around the target cell's x, the resting one to the left and the dragged one
    // to the right. The tolerance of 0.02 allows for the time not falling exactly on a frame.
    EXPECT_NEAR(b->sceneObject().Position().x, t.x - 0.6f, 0.02f);
    EXPECT_NEAR(a->sceneObject().Position().x, t.x + 0.6f, 0.02f);

    // Until 1.2 S + C both tools are still there.
    while (engine().time().time + kFrame < end - 1e-6) {
        Frames(1);
        ASSERT_EQ(Tools().size(), 2u) << "at " << engine().time().time - start;
    }
    Frames(1);
    EXPECT_GE(engine().time().time, end - 1e-6);
    ASSERT_EQ(Tools().size(), 1u);
    MergableController* merged = Tools()[0];
    EXPECT_EQ(merged->Tier(), 2);
    EXPECT_EQ(ToolOn(2, 4), merged);
    EXPECT_EQ(Cell(0, 0)->gridState, GridState::EMPTY);
    EXPECT_FALSE(Cell(0, 0)->mergableController);
    EXPECT_EQ(Saved(), (Layout{{{2, 4}, 2}}));
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(2, 4), 2}}));
    EXPECT_TRUE(Cell(2, 4)->GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(DropPressable());
    const double created = engine().time().time;
    // After one more frame the engine's own object search must also find a single tool, not just
    // the list from Tools().
    Frames(1);
    EXPECT_TRUE(engine().FindObjectsOfType<MergableController>().size() == 1u) << "both merged tools are destroyed";

    // 0.3 s later the grey cover is refreshed; 0.4 s after that the Drop button is back.
    while (engine().time().time < created + 0.3 - kFrame) {
        Frames(1);
        ASSERT_EQ(greyRefreshes, 0);
    }
    Seconds(2 * kFrame);
    EXPECT_EQ(greyRefreshes, 1);
    EXPECT_FALSE(DropPressable());
    while (engine().time().time < created + 0.7 - kFrame) {
        Frames(1);
        ASSERT_FALSE(DropPressable());
    }
    Seconds(2 * kFrame);
    EXPECT_TRUE(DropPressable());
    Frames(1);
    EXPECT_EQ(MergeEffects(), 0u) << "the effects are gone at the end";
    EventManager::Bus().GreyButtonSetActive.Remove(token);
}

TEST_F(MergeSequenceTest, ANewTierOpensThePanelForTwoSecondsWithoutDragging) {
    Begin();
    MergeTwo(1);
    // Dragging is already off at the release, before the panel shows. The panel opens between 0.15
    // and 0.25 s, is still up at 0.15 + 0.1 + 1.9 = 2.15 s and is closed at 2.25 s, when dragging
    // is back.
    EXPECT_FALSE(MergableMovement::Run().canTouch);
    auto* panel = engine().FindObjectOfType<NewToolUnlockedPanelParent>();
    Seconds(0.15);
    EXPECT_FALSE(panel->_newToolPanel->ActiveSelf());
    Seconds(0.1);
    EXPECT_TRUE(panel->_newToolPanel->ActiveSelf());
    EXPECT_EQ(panel->_tierText->GetText(), "TIER <color=#FF6464>2</color> TOOL");
    EXPECT_EQ(panel->_image->sprite.texture, panel->_chiselSpriteData->Get(2).texture);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::NewToolUnlocked), 1);
    EXPECT_FALSE(MergableMovement::Run().canTouch);
    Seconds(1.9);
    EXPECT_TRUE(panel->_newToolPanel->ActiveSelf());
    Seconds(0.1);
    EXPECT_FALSE(panel->_newToolPanel->ActiveSelf());
    EXPECT_TRUE(MergableMovement::Run().canTouch);
}

TEST_F(MergeSequenceTest, AMergeBelowTheUnlockedTierOpensNoPanel) {
    Begin();
    // Two tier 2 tools make a tier 3 one, which is below the unlocked tier 5, so nothing is
    // unlocked.
    LevelManager::Run().MergableLevel = 5;
    MergeTwo(2);
    Seconds(Merger()->MergeDuration() + 0.05);
    EXPECT_EQ(LevelManager::Run().MergableLevel, 5);
    EXPECT_TRUE(MergableMovement::Run().canTouch);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::NewToolUnlocked), 0);
    EXPECT_EQ(ToolOn(2, 4)->Tier(), 3);
    // userScore carries the unlocked tier, 5, and not the merged tool's tier, 3.
    EXPECT_EQ(analytics->Of("MissionCompleted")[0]["userScore"], 5);
}

TEST_F(MergeSequenceTest, TheFirstMergeEndsTheTutorial) {
    Begin(0);
    ASSERT_EQ(TutorialManager::Run().TutorialState, 0);
    auto* tutorial = engine().FindObjectOfType<TutorialManager>(true);
    // Hidden first, so that finding it active at the end shows that the merge brought it back.
    Ui()->DropButtonObject()->SetActive(false);
    MergeTwo(1);
    EXPECT_EQ(TutorialManager::Run().TutorialState, 1);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::TutorialState, 0), 1);
    EXPECT_TRUE(tutorial->GuidesToAPurchase()) << "on to the first purchase";
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::FirstPurchasePrice, 0), GoldManager::Run().dealPrice);
    EXPECT_TRUE(Ui()->DropButtonObject()->ActiveSelf());
}

TEST_F(MergeSequenceTest, MergesAtLevelThreeReportThatLevel) {
    // The running level is set to 1 and the stored one to 3, so a report of 3 shows that the start
    // took the level from the store. The report carries it as missionID, in text form.
    LevelManager::Run().CurrentLevel = 1;
    GameStores::Save().Set(SaveKeys::CurrentLevel, 3);
    Begin();
    MergeTwo(3);
    EXPECT_EQ(analytics->Of("MissionCompleted")[0]["missionID"], "3");
    Seconds(Merger()->MergeDuration() + 0.05);
    EXPECT_EQ(ToolOn(2, 4)->Tier(), 4);
}

// The unlocked-tier rule on its own.
class UnlockedTierTest : public MergeSceneFixture {};

TEST_F(UnlockedTierTest, OneStepPerQualifyingMergeAndNeverAboveNine) {
    struct Case {
        int merged;
        int before;
        int after;
        int panelTier;  // 0: no panel
    };
    SaveProgress(1);
    StartGame();
    auto* panel = engine().FindObjectOfType<NewToolUnlockedPanelParent>();
    // The unlocked tier moves one step at a time, while the panel shows the tool just made:
    // merging tier 3 with 2 unlocked gives 3, but the panel says 4. A merge of tier 2 with 5
    // unlocked changes nothing. Tier 8 leads to 9, the top, so tier 9 with 9 unlocked neither
    // moves nor opens a panel.
    for (const Case c :
         {Case{1, 1, 2, 2}, Case{3, 2, 3, 4}, Case{2, 5, 5, 0}, Case{8, 8, 9, 9}, Case{9, 9, 9, 0}, Case{4, 4, 5, 5}}) {
        LevelManager::Run().MergableLevel = c.before;
        // The store is set along with the running value because both are checked afterwards, also
        // in the cases where the tier does not change.
        GameStores::Save().Set(SaveKeys::MergableLevel, c.before);
        Audio().ClearRecord();
        Levels()->IncreaseMergableLevel(c.merged);
        EXPECT_EQ(LevelManager::Run().MergableLevel, c.after) << c.merged << " with " << c.before;
        EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::MergableLevel, -1), c.after);
        Seconds(0.25);
        if (c.panelTier == 0) {
            EXPECT_FALSE(panel->_newToolPanel->ActiveSelf()) << c.merged << " with " << c.before;
        } else {
            EXPECT_TRUE(panel->_newToolPanel->ActiveSelf());
            EXPECT_EQ(panel->_tierText->GetText(), NewToolUnlockedPanelParent::TierCaption(c.panelTier));
        }
        // Together with the 0.25 s above this passes the panel's closing, so the next case starts
        // with it hidden.
        Seconds(2.0);
    }
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// What happens around a merge while it plays: the cell it frees, a second merge, and the
// level going away under it.
class MergeWhilePlayingTest : public MergeSequenceTest {
protected:
    // A board at level 1 with tier 1 unlocked up to 5 (no panel), A on (0, 0) and B on (2, 4).
    void BeginBoard() {
        Begin();
        // With 5 unlocked, the merges of tier 1 and 3 in these tests open no panel. The panel
        // would switch dragging off, and several tests drag again while the merge plays. The gold
        // covers the purchase.
        LevelManager::Run().MergableLevel = 5;
        GoldManager::Run().currentGold = 100000;
    }
};

TEST_F(MergeWhilePlayingTest, AToolThatTakesTheFreedCellDuringTheMergeKeepsItsSavedEntry) {
    enum class Arrival { Purchase, Move };
    for (const Arrival arrival : {Arrival::Purchase, Arrival::Move}) {
        SCOPED_TRACE(arrival == Arrival::Purchase ? "bought into the freed cell" : "moved into the freed cell");
        BeginBoard();
        // Every other cell is taken, so a purchase can only land on the cell the merge frees.
        for (float y = 0; y < 5; ++y) {
            for (float x = 0; x < 3; ++x) {
                if (!((x == 0 && y == 0) || (x == 2 && y == 4))) Place(x, y, 6);
            }
        }
        // Taken before the merge, so that the check after the move can tell that this same tool
        // now stands on (0, 0).
        MergableController* mover = ToolOn(1, 1);
        MergeTwo(1);
        ASSERT_EQ(Cell(0, 0)->gridState, GridState::EMPTY) << "the merge has started";
        if (arrival == Arrival::Purchase) {
            Ui()->dealButton->Click();
            ASSERT_NE(ToolOn(0, 0), nullptr);
        } else {
            DragCell({1, 1}, {0, 0});
            ASSERT_EQ(ToolOn(0, 0), mover);
        }
        // The wait covers the merge and the 0.7 s after it. A merge that removed the saved entry
        // of (0, 0) late, by cell id alone, would take the newcomer's entry, and the layout would
        // no longer match the board.
        Seconds(Merger()->MergeDuration() + 1.0);
        ASSERT_EQ(ToolOn(2, 4)->Tier(), 2);
        ExpectLayoutMatchesBoard();
        // The next pass needs a fresh game, so the progress is cleared before the restart.
        LevelManager::ClearProgress();
        Restart();
    }
}

TEST_F(MergeWhilePlayingTest, OverlappingMergesKeepDropLockedUntilTheLastIsDone) {
    BeginBoard();
    // The second pair is placed before MergeTwo(), whose settling wait then covers all four tools.
    Place(0, 1, 3);
    Place(2, 1, 3);
    MergeTwo(1);
    Seconds(0.4);
    DragCell({0, 1}, {2, 1});
    const double second = engine().time().time;
    // The lock lasts for the merge and 0.7 s more, counted here from the second release. The first
    // merge was released at least 0.4 s earlier, so a lock that ended with it would free the
    // button inside the loop below and fail there.
    const double secondDone = second + Merger()->MergeDuration() + 0.7;
    while (engine().time().time < secondDone - 2 * kFrame) {
        Frames(1);
        ASSERT_FALSE(Ui()->dropButton->interactable) << "at " << engine().time().time - second << " s";
    }
    Seconds(4 * kFrame);
    EXPECT_TRUE(Ui()->dropButton->interactable);
    EXPECT_EQ(ToolOn(2, 4)->Tier(), 2);
    EXPECT_EQ(ToolOn(2, 1)->Tier(), 4);
    EXPECT_EQ(MergeEffects(), 0u);
    ExpectLayoutMatchesBoard();
}

TEST_F(MergeWhilePlayingTest, ToolsDestroyedMidMergeLeaveNoLockedButtonOrStrayEffects) {
    enum class Gone { Dragged, Resting, Both, Level };
    for (const Gone gone : {Gone::Dragged, Gone::Resting, Gone::Both, Gone::Level}) {
        SCOPED_TRACE(static_cast<int>(gone));
        BeginBoard();
        MergeTwo(1);
        // At 0.1 s the merge has begun and both tools still exist, which the size check confirms
        // before one is picked by index.
        Seconds(0.1);
        std::vector<MergableController*> tools = Tools();
        ASSERT_EQ(tools.size(), 2u);
        // Tools()[0] is the dragged A (placed first, on (0, 0)), [1] B on the target cell.
        switch (gone) {
            case Gone::Dragged:
                engine().Destroy(&tools[0]->sceneObject());
                break;
            case Gone::Resting:
                engine().Destroy(&tools[1]->sceneObject());
                break;
            case Gone::Both:
                Mergables()->ClearAll();
                break;
            case Gone::Level:
                Levels()->DestroyCurrentLevel();
                break;
        }
        // Waits as long as an undisturbed merge and its aftermath would take, so that whatever was
        // still pending has had its time.
        Seconds(Merger()->MergeDuration() + 1.0);
        EXPECT_TRUE(Ui()->dropButton->interactable);
        EXPECT_EQ(MergeEffects(), 0u);
        if (gone != Gone::Level) {
            // The target cell's collider was switched off at the release. It has to come back even
            // when the merge cannot finish normally.
            EXPECT_TRUE(Cell(2, 4)->GetComponent<Collider>()->Enabled()) << "the cell takes tools again";
        } else {
            // When the level itself is gone, the check moves on to the next one: after the loading
            // canvas closes, CurrentLevel is 2 and the Drop button must be usable there.
            RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
            EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
            EXPECT_TRUE(Ui()->dropButton->interactable);
        }
        LevelManager::ClearProgress();
        Restart();
    }
}

TEST_F(MergeWhilePlayingTest, TheLevelOrTheRunCanEndAtAnyMomentOfTheBoardsAnimations) {
    // Six moments, from the release of the second drag to 60 frames later, each with a level end
    // and a run end: twelve passes in all.
    for (const int frames : {0, 1, 8, 20, 34, 60}) {
        for (const bool wholeRun : {false, true}) {
            SCOPED_TRACE(std::to_string(frames) +
                         (wholeRun ? " frames in, the run ends" : " frames in, the level ends"));
            BeginBoard();
            // Tiers 3 and 4 differ, so dragging one onto the other cannot merge them.
            Place(0, 1, 3);
            Place(1, 1, 4);
            MergeTwo(1);
            DragCell({0, 1}, {1, 1});  // a swap while the merge plays
            Frames(frames);
            if (wholeRun) {
                // This branch has no expectations of its own: coming through the restart and into
                // the next pass is the test.
                Restart();  // the engine goes with every tween and routine still running
                continue;
            }
            Levels()->DestroyCurrentLevel();
            RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
            // Once the loading canvas has closed, the new board's own animations get time to end
            // before the effects are counted and the layout is compared with the board.
            Settle();
            EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
            EXPECT_TRUE(Ui()->dropButton->interactable);
            EXPECT_EQ(MergeEffects(), 0u);
            ExpectLayoutMatchesBoard();
            LevelManager::ClearProgress();
            Restart();
        }
    }
}

}  // namespace
}  // namespace ww::test
