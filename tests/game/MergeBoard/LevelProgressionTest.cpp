/*
 * Follows the game from level to level: start-up values, the end of a stage, the tear-down and
 * rebuilding of the board, restarts from disk, and tiers, prices and payouts past the last stage.
 * Cases store a level and a layout, start the game, call DestroyCurrentLevel and wait for the
 * loading canvas to close, which marks the next board as ready. Then they compare the tools on it
 * with the saved layout and the stores. Loops that play several games clear the progress and
 * restart between rounds, so that one round's numbers do not reach the next.
 */
#include "game/MergeBoard/LevelManager.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

using Layout = std::vector<std::pair<glm::vec2, int>>;

class LevelProgressionTest : public MergeSceneFixture {
protected:
    // A game at `level` with the tutorial done, the given tools on the board.
    void StartAt(int level, const Layout& layout) {
        // Layout and level are both stored before StartGame, since start-up builds the board and
        // its tools from them. Settle then gives the restored tools time to come to rest.
        SaveProgress(1, layout);
        GameStores::Save().Set(SaveKeys::CurrentLevel, level);
        StartGame();
        Settle();
    }
    // Keeps the order of Tools(), so comparisons also pin the order: restored tools as they stand
    // in the layout, a bought one at the end.
    [[nodiscard]] std::vector<int> Tiers() {
        std::vector<int> out;
        for (MergableController* m : Tools()) out.push_back(m->Tier());
        return out;
    }
};

TEST_F(LevelProgressionTest, ANewInstallStartsAtLevelOneWithTierOneUnlocked) {
    // Nothing is stored beforehand, so the values below are the defaults of start-up.
    StartGame();
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 1);
    EXPECT_EQ(LevelManager::Run().MergableLevel, 1);
    EXPECT_EQ(GoldManager::Run().currentGold, 100);
    EXPECT_EQ(GoldManager::Run().dealPrice, 100);
    EXPECT_EQ(TutorialManager::Run().TutorialState, 0);
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0);
    EXPECT_EQ(AudioManager::VibroOnOffCheck(), 0);
    EXPECT_TRUE(LevelController::Run().isSpawned);
    EXPECT_NE(engine().FindObjectOfType<LevelController>(), nullptr);
}

TEST_F(LevelProgressionTest, TheStageCompletedSequenceEndsWithTheNextLevelPanel) {
    StartAt(1, {{{0, 0}, 1}});
    Tap();
    MergableController* tool = ToolOn(0, 0);
    auto* stage = engine().FindObjectOfType<LevelController>();
    // The stage gets one hidden confetti object by hand, so that the sequence has something to
    // switch on and the check after 0.2 s can see it happen.
    SceneObject* confetti = engine().CreateObject("Confetti", &stage->sceneObject());
    confetti->SetActive(false);
    stage->_confettis.push_back(confetti);

    Levels()->StageCompleted();
    // Dragging and the tool's collider go off within the call itself, so no drag can begin while
    // the sequence runs. The button canvas closes a little later.
    EXPECT_FALSE(MergableMovement::Run().canTouch);
    EXPECT_FALSE(tool->OwnCollider()->Enabled());
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    Seconds(0.2);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    EXPECT_TRUE(confetti->ActiveSelf());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::LevelEnd), 1);
    // 0.2 + 2.4 = 2.6 s after the call the panel is still closed; at 2.7 s it is open.
    Seconds(2.4);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas));
    Seconds(0.1);
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas));
}

TEST_F(LevelProgressionTest, EndingLevelOneDropsItsTierAndRebuildsTheRestOnTheNextBoard) {
    // At level 1 the finished tier is 1: both tools of tier 1 go, while those of tiers 2 and 3
    // keep their cells.
    StartAt(1, {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 2}, {{0, 1}, 3}});
    ASSERT_EQ(Tiers(), (std::vector<int>{1, 1, 2, 3}));
    // A player gets here from the next-level panel, so it is opened first. The check near the end
    // sees that the change of level has closed it.
    Ui()->CanvasSetter(CanvasTypes::NextLevelCanvas, true);

    // No frame runs between this call and the checks below. The layout, the level number and the
    // report are settled within the call, while the old objects go with the next frame.
    Levels()->DestroyCurrentLevel();
    EXPECT_EQ(Saved(), (Layout{{{2, 0}, 2}, {{0, 1}, 3}}));
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(2, 0), 2}, {glm::vec2(0, 1), 3}})) << "stored at once";
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentLevel, -1), 2);
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas));
    EXPECT_EQ(Ui()->_chiselText->GetText(), "2");
    const auto levels = analytics->Of("LevelComplete");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["level"], 1) << "the finished level, not the next one";
    EXPECT_EQ(levels[0]["attemptNum"], 0);
    EXPECT_TRUE(levels[0]["score"].is_null());
    EXPECT_EQ(levels[0]["missionType"], "Level");
    EXPECT_EQ(levels[0]["missionName"], "Level");

    // The argument true includes hidden objects, so null means that the board and the stage are
    // gone and not just switched off.
    Frames(1);
    EXPECT_TRUE(Tools().empty());
    EXPECT_TRUE(engine().FindObjectsOfType<MergableController>().empty());
    EXPECT_EQ(engine().FindObjectOfType<GridParent>(true), nullptr);
    EXPECT_EQ(engine().FindObjectOfType<LevelController>(true), nullptr);

    Seconds(1.0);
    ASSERT_NE(engine().FindObjectOfType<GridParent>(), nullptr) << "the next level's board is built after 1 s";
    EXPECT_EQ(engine().FindObjectOfType<GridParent>()->sceneObject().Name(), "Grid2");
    RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
    EXPECT_EQ(Tiers(), (std::vector<int>{2, 3}));
    EXPECT_EQ(ToolOn(2, 0)->Tier(), 2);
    EXPECT_EQ(ToolOn(0, 1)->Tier(), 3);
    // Rebuilding the tools must leave the layout as it was, with no entry doubled, lost or moved.
    EXPECT_EQ(StoredLayout(), (MergableSaves{{glm::vec2(2, 0), 2}, {glm::vec2(0, 1), 3}}));
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::NextLevelCanvas));

    // 1000 gold covers the price, so what the purchase shows is the tier on sale.
    GoldManager::Run().currentGold = 1000;
    Ui()->dealButton->Click();
    EXPECT_EQ(Tiers(), (std::vector<int>{2, 3, 2})) << "the Deal button sells the new level's tier";
}

// A level change keeps the player's progress on disk as the game holds it, at every level; a
// restart then resumes exactly there.
TEST_F(LevelProgressionTest, ALevelEndKeepsEveryProgressOnDisk) {
    for (const int level : {3, 4, 5, 9}) {
        SCOPED_TRACE(level);
        // The tool of tier 9 survives each of these levels; the other has the level's own tier and
        // retires at 3, 4 and 5. At level 9 both are of the top tier, which is kept, so two tools
        // remain.
        StartAt(level, {{{0, 0}, 9}, {{1, 0}, level}});
        GameStores::Preferences().SetInt(PreferenceKeys::SoundOnOffCheck, 1);
        GameStores::Preferences().SetInt(PreferenceKeys::VibroOnOffCheck, 1);
        // Each round starts from the default 100 gold, so 380 is expected after the restart. That
        // holds because the round before ended by clearing the progress.
        GoldManager::AddGold(280);
        // Price and MergableLevel are set in memory and in the store alike, so that the two agree
        // when the level ends.
        GoldManager::Run().dealPrice = 110;
        GameStores::Save().Set(SaveKeys::DealPrice, 110);
        LevelManager::Run().MergableLevel = 6;
        GameStores::Save().Set(SaveKeys::MergableLevel, 6);

        Levels()->DestroyCurrentLevel();
        RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
        const Layout kept = level == 9 ? Layout{{{0, 0}, 9}, {{1, 0}, 9}} : Layout{{{0, 0}, 9}};
        EXPECT_EQ(Saved(), kept);

        // The restart drops what the game held in memory, so the checks that follow see what had
        // reached the disk.
        Restart();
        StartGame();
        EXPECT_EQ(TutorialManager::Run().TutorialState, 1);
        EXPECT_EQ(LevelManager::Run().CurrentLevel, level + 1);
        EXPECT_EQ(GoldManager::Run().currentGold, 380);
        EXPECT_EQ(GoldManager::Run().dealPrice, 110);
        EXPECT_EQ(LevelManager::Run().MergableLevel, 6);
        EXPECT_EQ(AudioManager::SoundOnOffCheck(), 1);
        EXPECT_EQ(AudioManager::VibroOnOffCheck(), 1);
        EXPECT_EQ(Saved(), kept) << "the board comes back";
        EXPECT_EQ(Tools().size(), kept.size());
        LevelManager::ClearProgress();
        Restart();
    }
}

// Past the content's last stage the stages come again in turn, each with its own board, and the
// Deal button sells the highest tier that still merges.
TEST_F(LevelProgressionTest, PlayGoesOnPastTheLastStage) {
    struct Case {
        // `stage` is the name of the stage object expected at `level`, and `dealTier` the tier
        // that the Deal button sells there.
        int level;
        const char* stage;
        int dealTier;
    };
    // Ten stages take turns, by (level - 1) mod 10 + 1: level 11 gives 1, 20 gives 10 and 23 gives
    // 3. The tier on sale stays at 8, since two tools of tier 8 still make one of tier 9.
    for (const Case c : {Case{8, "Stage8", 8}, Case{9, "Stage9", 8}, Case{10, "Stage10", 8}, Case{11, "Stage1", 8},
                         Case{15, "Stage5", 8}, Case{20, "Stage10", 8}, Case{23, "Stage3", 8}}) {
        SCOPED_TRACE(c.level);
        StartAt(c.level, {});
        ASSERT_NE(engine().FindObjectOfType<LevelController>(), nullptr);
        EXPECT_EQ(engine().FindObjectOfType<LevelController>()->sceneObject().Name(), c.stage);
        ASSERT_NE(engine().FindObjectOfType<GridParent>(), nullptr);
        // Cuts off the five letters of "Stage", so "Stage10" asks for the board "Grid10".
        EXPECT_EQ(engine().FindObjectOfType<GridParent>()->sceneObject().Name(),
                  "Grid" + std::string(c.stage).substr(5));
        EXPECT_EQ(LevelManager::DealTier(), c.dealTier);
        EXPECT_EQ(Ui()->_chiselText->GetText(), std::to_string(c.dealTier));
        GoldManager::Run().currentGold = 1000;
        Ui()->dealButton->Click();
        EXPECT_EQ(Tiers(), (std::vector<int>{c.dealTier}));
        EXPECT_EQ(Log().CountAtLevel(LogLevel::Error), 0);
        LevelManager::ClearProgress();
        Restart();
    }

    // Ending level 9 keeps the top tier; ending level 10 builds level 11 on the first stage,
    // with the loading canvas closed and the board to be bought anew.
    struct End {
        int level;
        // The tiers left after `level` ends, starting from one tool of tier 8 and one of tier 9.
        std::vector<int> kept;
        const char* caption;
    };
    // Ending level 9 retires tier 8 alone. Ending level 10 or 24 retires tier 9 as well, and the
    // board is left empty.
    for (const End& e : {End{9, {9}, "Tier 8 tools retire."}, End{10, {}, "Tier 8 and 9 tools retire."},
                         End{24, {}, "Tier 8 and 9 tools retire."}}) {
        SCOPED_TRACE(e.level);
        LevelManager::ClearProgress();
        Restart();
        StartAt(e.level, {{{0, 0}, 8}, {{1, 0}, 9}});
        EXPECT_EQ(LevelManager::RetiringToolsCaption(), e.caption);
        // With no gold and, after levels 10 and 24, no tool left, the player could neither buy nor
        // merge on the next board. This is the state in which the game has to provide a tool.
        GoldManager::Run().currentGold = 0;
        Levels()->DestroyCurrentLevel();
        RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
        EXPECT_EQ(LevelManager::Run().CurrentLevel, e.level + 1);
        if (e.kept.empty()) {
            ASSERT_EQ(Tools().size(), 1u) << "an empty board and no gold: one fresh tool to play with";
            EXPECT_EQ(Tools()[0]->Tier(), 8);
            // The game picks the cell of the fresh tool, so the expected entry is built from the
            // tool's own posID.
            EXPECT_EQ(Saved(), (Layout{{Tools()[0]->posID, 8}}));
        } else {
            EXPECT_EQ(Tiers(), e.kept);
        }
        EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    }
    // The last round ended level 24, so level 25 is running: (25 - 1) mod 10 + 1 = 5.
    EXPECT_EQ(engine().FindObjectOfType<LevelController>()->sceneObject().Name(), "Stage5");
}

// Up to the tenth level a tool slows with the level number and pays what it pays; past it the
// stages that come round again slow it alike whatever the level, the first ones most, and a
// payout keeps pace with the price.
TEST_F(LevelProgressionTest, TheEconomyPastTheTenthLevel) {
    struct Case {
        int level;
        int price;
        // What ToolSlowdown and PayoutFactor must give for this level and price.
        float slowdown, payout;
    };
    // Up to level 10 the slowdown equals the level and the payout factor is 1 whatever the price.
    // Past it, with p as the place in the round of ten, the slowdowns fit 12 + 10 * (10 - p) / 9:
    // level 11 has p = 1 and gives 22, level 20 has p = 10 and gives 12, level 35 has p = 5 and
    // gives about 17.6. The payouts there fit price / 1300: 2600 gives 2 and 650 gives 0.5.
    for (const Case c :
         {Case{1, 100, 1.0f, 1.0f}, Case{7, 900, 7.0f, 1.0f}, Case{10, 2600, 10.0f, 1.0f}, Case{11, 1300, 22.0f, 1.0f},
          Case{20, 2600, 12.0f, 2.0f}, Case{21, 650, 22.0f, 0.5f}, Case{35, 1300, 12.0f + 10.0f * 5.0f / 9.0f, 1.0f}}) {
        SCOPED_TRACE(c.level);
        LevelManager::Run().CurrentLevel = c.level;
        GoldManager::Run().dealPrice = c.price;
        EXPECT_FLOAT_EQ(LevelManager::ToolSlowdown(), c.slowdown);
        EXPECT_FLOAT_EQ(LevelManager::PayoutFactor(), c.payout);
    }
}

TEST_F(LevelProgressionTest, StoredNumbersOutOfRangeAreBroughtBackWithOneLine) {
    struct Case {
        const char* key;
        // `stored` goes in under `key`; the other two are the values the game must run with. The
        // number that was not touched stays at 1.
        int stored, level, mergableLevel;
    };
    // A level below 1 becomes 1 and one that is too high becomes kMaxLevel. MergableLevel is held
    // between 1 and 9, so 0 becomes 1 and 12 becomes 9.
    for (const Case c : {Case{"CurrentLevel", 0, 1, 1}, Case{"CurrentLevel", -7, 1, 1},
                         Case{"CurrentLevel", 2000000000, LevelManager::kMaxLevel, 1}, Case{"MergableLevel", 0, 1, 1},
                         Case{"MergableLevel", 12, 1, 9}}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        SaveProgress(1);
        GameStores::Save().Set(c.key, c.stored);
        StartGame();
        EXPECT_EQ(LevelManager::Run().CurrentLevel, c.level);
        EXPECT_EQ(LevelManager::Run().MergableLevel, c.mergableLevel);
        // The expected text holds the number as it was stored, not the corrected one. A count of
        // exactly 1 also rules out the same line appearing again during start-up.
        EXPECT_EQ(Log().CountContaining(std::string("save.json\": entry \"") + c.key + "\" holds " +
                                        std::to_string(c.stored)),
                  1)
            << "one line naming the file and the key";
        EXPECT_NE(engine().FindObjectOfType<GridParent>(), nullptr) << "a board to play on";
        EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas));
        // The log is emptied so that each round counts only its own lines.
        Log().Clear();
        LevelManager::ClearProgress();
        Restart();
    }
}

TEST_F(LevelProgressionTest, ToolsOfTheFinishedTierDoNotComeBackAfterARestart) {
    // Every tool has the finished level's tier: nothing is left to restore on the next board.
    StartAt(2, {{{0, 0}, 2}, {{1, 0}, 2}});
    Levels()->DestroyCurrentLevel();
    RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
    // No fresh tool is given here, unlike after level 10 with no gold: this player still has the
    // starting 100, which covers the price of 100.
    EXPECT_TRUE(Tools().empty());
    ExpectLayoutMatchesBoard();

    // A second start from the stored data shows that the retired tools were taken out of the
    // layout and not merely off the board.
    Restart();
    StartGame();
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 3);
    EXPECT_TRUE(Tools().empty());
    EXPECT_TRUE(Saved().empty());
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

TEST_F(LevelProgressionTest, AnAnalyticsFileThatCannotBeWrittenNeverStopsTheGame) {
    VexoAnalytics::SetClient(nullptr);                  // the default file client
    fs::create_directories(Dir() / "analytics.jsonl");  // a directory in its way: every write fails
    StartAt(1, {{{0, 0}, 1}});
    Tap();
    GoldManager::Run().currentGold = 1000;
    Ui()->dealButton->Click();  // a purchase,
    ASSERT_EQ(Tools().size(), 2u);
    // The game chooses the cell of a bought tool, so the drag asks the tool where it stands.
    const glm::vec2 bought = Tools()[1]->posID;
    DragCell(bought, {0, 0});  // a merge,
    Settle();
    ASSERT_EQ(Tools().size(), 1u);
    EXPECT_EQ(ToolOn(0, 0)->Tier(), 2);
    Levels()->DestroyCurrentLevel();  // and a level end, each with its report
    RunUntil([this] { return !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas); });
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
    // The merge made tier 1 into tier 2, so the end of level 1, which retires tier 1, leaves this
    // tool on the next board.
    EXPECT_EQ(Tiers(), (std::vector<int>{2}));
    EXPECT_EQ(Log().CountContaining("Cannot save \"" + (Dir() / "analytics.jsonl").string()), 1) << "reported once";
}

TEST_F(LevelProgressionTest, ALevelTornDownWhileItsLayoutIsRebuiltStartsTheNextOneCleanly) {
    // Six entries, two of them of tier 2, the tier that retires when level 2 ends. The other four
    // must come back in layout order: 3, 3, 4, 3.
    const Layout layout = {{{0, 0}, 2}, {{1, 0}, 3}, {{2, 0}, 2}, {{0, 1}, 3}, {{1, 1}, 4}, {{2, 1}, 3}};
    SaveProgress(1, layout);
    GameStores::Save().Set(SaveKeys::CurrentLevel, 2);
    BuildScene();
    RunUntil([this] { return Tools().size() == 2; });  // the restore is two tools in
    // Four of the six tools are not on the board yet. They must survive all the same, so what
    // carries over has to come from the saved layout and not from the tools placed so far.
    Levels()->DestroyCurrentLevel();
    Seconds(5.0);  // the level end's 1 s and the next level's start-up
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 3);
    // A restore that went on after its board was gone would look up cells that no longer exist and
    // log them as errors in the layout.
    EXPECT_EQ(Log().CountContaining("names no cell"), 0) << "a board that went away is no content error";
    EXPECT_EQ(Tiers(), (std::vector<int>{3, 3, 4, 3}));
    ExpectLayoutMatchesBoard();
}

}  // namespace
}  // namespace ww::test
