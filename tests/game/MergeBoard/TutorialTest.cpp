#include "game/MergeBoard/TutorialManager.h"

#include "game/MergeSceneFixture.h"

#include <fstream>

namespace ww::test {
namespace {

using Layout = std::vector<std::pair<glm::vec2, int>>;

class TutorialTest : public MergeSceneFixture {
protected:
    [[nodiscard]] TutorialManager* Tutorial() { return engine().FindObjectOfType<TutorialManager>(true); }
    [[nodiscard]] SceneObject* Hand() { return Tutorial()->_hand.Get(); }
    [[nodiscard]] bool Looping(std::string_view id) { return TweenSystem::Of(engine()).IsTweening(TweenKey(id)); }
    [[nodiscard]] bool Shown(SceneObject* o) { return o && o->ActiveSelf(); }

    // What the stage's return to the board does while the tutorial is not finished: the board
    // and its tools come back, Deal and its hand appear, Drop goes.
    void BoardReturnsFromTheTutorialDrop() {
        if (MergableDrop::Run().canDrop) {
            engine().FindObjectOfType<GridParent>(true)->sceneObject().SetActive(true);
            Mergables()->ClearAll();
            Grid()->ResetGrids();
            MergableDrop::Run().canDrop = false;
            Mergables()->dropState = DropState::GRID;
            EventManager::Bus().SavedMergablesSpawn(0.0f);
            Settle();
            EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, true);
        }
        Ui()->DealButtonObject()->SetActive(true);
        Tutorial()->handDealButton->SetActive(true);
        Ui()->DropButtonObject()->SetActive(false);
    }
    // The hand covers this tool on screen (within one frame of its 1 s slide, bounded by a slide
    // corner to corner across the board), in front of the board.
    void ExpectHandOn(const MergableController* tool) {
        const float kOneFrameOfSlidePixels = glm::distance(CellScreen(0, 0), CellScreen(2, 4)) * kFrame;
        ASSERT_NE(tool, nullptr);
        const glm::vec2 hand = ScreenOf(Hand()->Position());
        const glm::vec2 target = ScreenOf(tool->currentGridElement->sceneObject().Position());
        EXPECT_NEAR(hand.x, target.x, kOneFrameOfSlidePixels);
        EXPECT_NEAR(hand.y, target.y, kOneFrameOfSlidePixels);
        EXPECT_NEAR(Hand()->Position().z, TutorialManager::kHandZ, 1e-4f);
    }
};

TEST_F(TutorialTest, AFinishedTutorialSwitchesItselfOffAndLeavesTheSavedBoard) {
    const Layout five = {{{0, 0}, 1}, {{2, 0}, 2}, {{1, 2}, 3}, {{0, 4}, 1}, {{2, 3}, 4}};
    SaveProgress(1, five);
    StartGame();
    EXPECT_FALSE(Tutorial()->sceneObject().ActiveSelf());
    EXPECT_TRUE(Shown(Ui()->DealButtonObject()));
    ASSERT_EQ(Tools().size(), 5u) << "the five are rebuilt and no fresh tool is added";
    EXPECT_EQ(Saved(), five);
}

TEST_F(TutorialTest, ADamagedStateCountsAsFinishedAndNeverWipes) {
    for (const int stored : {2, -1}) {
        SCOPED_TRACE(stored);
        SaveProgress(stored, {{{1, 1}, 3}});
        GameStores::Save().Set(SaveKeys::CurrentGold, 480);
        StartGame();
        EXPECT_FALSE(Tutorial()->sceneObject().ActiveSelf());
        EXPECT_EQ(GoldManager::Run().currentGold, 480);
        EXPECT_EQ(Saved(), (Layout{{{1, 1}, 3}}));
        LevelManager::ClearProgress();
        Restart();
    }
}

// Only an exact stored 0 makes a newcomer. A state of another type, or one given twice, is
// damage (one error line) and is mended to finished: the player's progress stays.
TEST_F(TutorialTest, OnlyAStoredZeroWipesAndAnythingElseOfTheWrongShapeIsMendedToFinished) {
    struct Case {
        const char* name;
        std::string tutorialEntries;  // the raw "TutorialState" line(s) of the save file
        bool newcomer;
    };
    const Case cases[] = {
        {"true", R"("TutorialState": true)", false},
        {"float", R"("TutorialState": 1.0)", false},
        {"null", R"("TutorialState": null)", false},
        {"zero as float", R"("TutorialState": 0.0)", false},
        {"given twice", R"("TutorialState": 0, "TutorialState": 0)", false},
        {"exact zero", R"("TutorialState": 0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream(Dir() / "save.json", std::ios::binary | std::ios::trunc)
                << R"({"version": 1, "entries": {"CurrentGold": 50000, "DealPrice": 300, "MergableLevel": 4, )"
                << R"("AllMergablesList": [[[1.0, 1.0], 3]], )" << c.tutorialEntries << "}}";
        }
        Log().Clear();
        Restart();
        StartGame();
        EXPECT_EQ(GoldManager::Run().currentGold, c.newcomer ? 100 : 50000);
        EXPECT_EQ(GoldManager::Run().dealPrice, c.newcomer ? 100 : 300);
        EXPECT_EQ(LevelManager::Run().MergableLevel, c.newcomer ? 1 : 4);
        EXPECT_EQ(Tutorial()->sceneObject().ActiveSelf(), c.newcomer);
        if (!c.newcomer) {
            EXPECT_EQ(Saved(), (Layout{{{1, 1}, 3}}));
            EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::TutorialState, -1), 1) << "mended to finished";
            EXPECT_EQ(Log().CountAtLevel(LogLevel::Error), 1);
            EXPECT_EQ(Log().CountContaining("\"TutorialState\""), 1);
        }
        Restart();
    }
}

// A first start gives the fresh state in memory and on disk, whatever an earlier run left in the
// stores and whichever manager read them first; a restart in the middle of the tutorial is one.
TEST_F(TutorialTest, AFirstStartIsFreshInMemoryAndOnDisk) {
    enum class Before { OldSaves, RestartAfterTwoPurchases };
    for (const Before before : {Before::OldSaves, Before::RestartAfterTwoPurchases}) {
        SCOPED_TRACE(static_cast<int>(before));
        if (before == Before::OldSaves) {
            GameStores::Save().Set(SaveKeys::CurrentGold, 0);
            GameStores::Save().Set(SaveKeys::DealPrice, 110);
            GameStores::Save().Set(SaveKeys::CurrentLevel, 3);
            GameStores::Save().Set(SaveKeys::MergableLevel, 4);
            GameStores::Save().Set(SaveKeys::AllMergablesList,
                                   MergableSaves{{glm::vec2(0, 0), 3}, {glm::vec2(1, 1), 2}});
            GameStores::Preferences().SetInt(PreferenceKeys::SoundOnOffCheck, 1);
        } else {
            StartGame();
            BoardReturnsFromTheTutorialDrop();
            Ui()->dealButton->Click();
            GoldManager::AddGold(110);  // earned on the stage
            Ui()->dealButton->Click();
            ASSERT_EQ(Tools().size(), 3u);
            ASSERT_EQ(GameStores::Save().GetInt(SaveKeys::DealPrice, -1), 120);
            Restart();
        }
        StartGame();
        // The level reached is kept, in memory and on disk; everything else is fresh.
        const int level = before == Before::OldSaves ? 3 : 1;
        EXPECT_EQ(LevelManager::Run().CurrentLevel, level);
        EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentLevel, 1), level);
        EXPECT_EQ(GoldManager::Run().currentGold, 100);
        EXPECT_EQ(GoldManager::Run().dealPrice, 100);
        EXPECT_EQ(LevelManager::Run().MergableLevel, 1);
        EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0);
        EXPECT_EQ(Ui()->_goldText->GetText(), "100");
        EXPECT_EQ(Ui()->_dealText->GetText(), "<sprite=0>100");
        EXPECT_EQ(Ui()->_chiselText->GetText(), std::to_string(level));
        ASSERT_EQ(Tools().size(), 1u);
        EXPECT_EQ(Tools()[0]->Tier(), level);
        EXPECT_EQ(engine().FindObjectOfType<GridParent>()->sceneObject().Name(), "Grid" + std::to_string(level));
        EXPECT_FALSE(GameStores::Save().HasKey(SaveKeys::CurrentGold));
        EXPECT_FALSE(GameStores::Preferences().HasKey(PreferenceKeys::SoundOnOffCheck));
        EXPECT_EQ(StoredLayout().Count(), 1u);

        // The first purchase writes what the fresh state gives, not the old numbers.
        BoardReturnsFromTheTutorialDrop();
        Ui()->dealButton->Click();
        EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 0);
        EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::DealPrice, -1), 110);
        EXPECT_EQ(StoredLayout().Count(), 2u);
        LevelManager::ClearProgress();
        Restart();
    }
}

// Drop with its hand, the board back with Deal and its hand, the purchase, the gesture between
// the two tools, a press and release that restarts it, and the merge that ends it all.
TEST_F(TutorialTest, TheFirstStageGuidesDropDealAndMerge) {
    StartGame();
    TutorialManager* tutorial = Tutorial();
    EXPECT_TRUE(Shown(tutorial->handDropButton.Get()));
    EXPECT_FALSE(Shown(Ui()->DealButtonObject())) << "only Drop is offered first";
    EXPECT_FALSE(Shown(Hand()));

    Ui()->dropButton->Click();
    EXPECT_FALSE(Shown(tutorial->handDropButton.Get()));
    Settle();
    EXPECT_FALSE(Shown(Hand())) << "nothing moves before Deal";

    BoardReturnsFromTheTutorialDrop();
    Ui()->dealButton->Click();
    EXPECT_TRUE(tutorial->isDealButtonPressed);
    EXPECT_FALSE(Shown(tutorial->handDealButton.Get()));
    Frames(1);
    const std::vector<MergableController*> tools = Tools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_TRUE(Shown(Hand()));
    ExpectHandOn(tools[0]);
    EXPECT_TRUE(Looping(TutorialManager::kFirstLoopId));
    Seconds(1.0);
    ExpectHandOn(tools[1]);
    Seconds(1.0);
    ExpectHandOn(tools[0]);  // and back

    Seconds(0.5);
    const glm::vec2 anywhere = OffBoard();
    engine().input().PushDown(anywhere);
    Frames(1);
    EXPECT_FALSE(Shown(Hand())) << "out of the way while the finger is down";
    engine().input().PushUp(anywhere);
    Frames(1);
    EXPECT_TRUE(Shown(Hand()));
    EXPECT_FALSE(Looping(TutorialManager::kFirstLoopId));
    EXPECT_TRUE(Looping(TutorialManager::kRestartLoopId));
    ExpectHandOn(tools[0]);  // the loop starts again from the first tool

    // A tool moved to another cell: the loop restarts from where it now rests, at once, while
    // the tool still slides there.
    Settle();
    const glm::vec2 free = Cell(0, 0)->mergableController ? glm::vec2(2, 4) : glm::vec2(0, 0);
    ASSERT_EQ(Cell(free.x, free.y)->mergableController.Get(), nullptr);
    DragCell(tools[0]->posID, free);
    ExpectHandOn(tools[0]);
    EXPECT_EQ(tools[0]->currentGridElement.Get(), Cell(free.x, free.y));

    Settle();
    DragCell(tools[0]->posID, tools[1]->posID);
    Seconds(Merger()->MergeDuration() + 0.5);
    EXPECT_EQ(TutorialManager::Run().TutorialState, 1);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::TutorialState, -1), 1);
    EXPECT_TRUE(Shown(Ui()->DropButtonObject()));
    EXPECT_TRUE(Shown(Ui()->DealButtonObject()));
    EXPECT_FALSE(Looping(TutorialManager::kRestartLoopId)) << "nothing keeps moving a hidden hand";
    EXPECT_FALSE(Shown(Hand()));
    ASSERT_EQ(Tools().size(), 1u);
    EXPECT_EQ(Tools()[0]->Tier(), 2);

    // On to the first purchase the gold allows: Drop while it falls short, then Deal.
    ASSERT_LT(GoldManager::Run().currentGold, GoldManager::Run().dealPrice);
    EXPECT_TRUE(tutorial->GuidesToAPurchase());
    EXPECT_TRUE(Shown(tutorial->handDropButton.Get()));
    EXPECT_FALSE(Shown(tutorial->handDealButton.Get()));
    GoldManager::AddGold(GoldManager::Run().dealPrice - GoldManager::Run().currentGold);
    Frames(1);
    EXPECT_FALSE(Shown(tutorial->handDropButton.Get()));
    EXPECT_TRUE(Shown(tutorial->handDealButton.Get()));
    Ui()->dealButton->Click();
    Frames(1);
    EXPECT_FALSE(Shown(tutorial->handDealButton.Get()));
    EXPECT_FALSE(tutorial->sceneObject().ActiveSelf());
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::FirstPurchasePrice, -1), 0);

    Restart();
    StartGame();
    EXPECT_FALSE(Tutorial()->sceneObject().ActiveSelf()) << "once finished, for good";
    EXPECT_EQ(Tools().size(), 2u);
}

// The guide to the first purchase outlasts a restart, and waits while the buttons are away.
TEST_F(TutorialTest, TheGuideToTheFirstPurchaseComesBackAfterARestart) {
    struct Case {
        const char* what;
        int gold;
        bool onDrop, onDeal;
    };
    for (const Case& c : {Case{"short of the price", 30, true, false}, Case{"covering it", 110, false, true}}) {
        SCOPED_TRACE(c.what);
        Restart();
        SaveProgress(1, {{{2, 2}, 2}});
        GameStores::Save().Set(SaveKeys::FirstPurchasePrice, 110);
        GameStores::Save().Set(SaveKeys::DealPrice, 110);
        GameStores::Save().Set(SaveKeys::CurrentGold, c.gold);
        StartGame();
        Frames(1);
        TutorialManager* tutorial = Tutorial();
        ASSERT_TRUE(tutorial->sceneObject().ActiveSelf());
        EXPECT_FALSE(Shown(Hand())) << "no merge gesture";
        EXPECT_EQ(Shown(tutorial->handDropButton.Get()), c.onDrop);
        EXPECT_EQ(Shown(tutorial->handDealButton.Get()), c.onDeal);
        EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, false);  // a drop
        Frames(1);
        EXPECT_FALSE(Shown(tutorial->handDropButton.Get()));
        EXPECT_FALSE(Shown(tutorial->handDealButton.Get()));
    }
    // A tutorial finished before the guide existed, or a price already paid: nothing to guide.
    for (int price : {0, 120}) {
        Restart();
        SaveProgress(1, {{{2, 2}, 2}});
        GameStores::Save().Set(SaveKeys::FirstPurchasePrice, price);
        GameStores::Save().Set(SaveKeys::DealPrice, 130);
        StartGame();
        EXPECT_FALSE(Tutorial()->sceneObject().ActiveSelf()) << price;
    }
}

TEST_F(TutorialTest, TheGestureSlidesBetweenToolsThatCanMerge) {
    struct Case {
        const char* name;
        Layout extra;       // placed next to the fresh tool on (0, 0)
        int first, second;  // indices into Tools() the hand moves between; -1: none
    };
    const Case cases[] = {
        {"a lone tool: the hand rests on it", {}, 0, -1},
        {"the first pair of one tier", {{{1, 0}, 2}, {{2, 0}, 1}}, 0, 2},
        {"no pair: the first two", {{{1, 0}, 2}, {{2, 0}, 3}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        Mergables()->ClearAll();
        Grid()->ResetGrids();
        Place(0, 0, 1);
        for (const auto& [id, tier] : c.extra) Place(id.x, id.y, tier);
        Settle();
        Tutorial()->isDealButtonPressed = true;
        Frames(1);
        const std::vector<MergableController*> tools = Tools();
        EXPECT_TRUE(Shown(Hand()));
        ExpectHandOn(tools[static_cast<std::size_t>(c.first)]);
        EXPECT_EQ(Looping(TutorialManager::kFirstLoopId), c.second >= 0);
        if (c.second >= 0) {
            Seconds(1.0);
            ExpectHandOn(tools[static_cast<std::size_t>(c.second)]);
        }
        LevelManager::ClearProgress();
        Restart();
    }

    // An empty board: nothing is shown, and a press and release change nothing.
    StartGame();
    Mergables()->ClearAll();
    Grid()->ResetGrids();
    Tutorial()->isDealButtonPressed = true;
    Frames(1);
    Tap(OffBoard());
    EXPECT_FALSE(Shown(Hand()));
    EXPECT_FALSE(Looping(TutorialManager::kRestartLoopId));
}

TEST_F(TutorialTest, AMergeBeforeTheGestureStillEndsTheTutorialCleanly) {
    StartGame();
    Place(2, 4, 1);
    Settle();
    Tap();
    ASSERT_EQ(Tools().size(), 2u);
    DragCell(Tools()[1]->posID, Tools()[0]->posID);
    Seconds(Merger()->MergeDuration() + 0.5);
    EXPECT_EQ(TutorialManager::Run().TutorialState, 1);
    EXPECT_TRUE(Shown(Ui()->DealButtonObject())) << "Deal is not left hidden";
    // The first stage's hands are gone; the guide to the purchase points at one button only.
    const bool covered = GoldManager::Run().currentGold >= GoldManager::Run().dealPrice;
    EXPECT_EQ(Shown(Tutorial()->handDropButton.Get()), !covered) << GoldManager::Run().currentGold;
    EXPECT_EQ(Shown(Tutorial()->handDealButton.Get()), covered);
}

}  // namespace
}  // namespace ww::test
