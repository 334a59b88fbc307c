/*
 * Checks the frame rate rule and the routine that takes the game from the loading screen to a
 * playable board. The start tests look at the tools, canvases and buttons at chosen game times.
 * The event tests listen on the static bus, note each event with its time, and compare the order,
 * the waits and the event that fills the board. Listeners have to be added before the routine runs
 * and taken off when the run ends.
 */
#include "game/MergeGame/GameManager.h"

#include "game/MergeSceneFixture.h"

#include <functional>

namespace ww::test {
namespace {

TEST(GameManagerFrameRate, FollowsTheDisplayButNeverBelowSixty) {
    struct Case {
        int refreshRate;
        int expected;
    };
    // 50 is raised to the floor of 60, and so is a reported rate of 0; 90 and 144 pass through
    // unchanged.
    for (const Case c : {Case{90, 90}, Case{50, 60}, Case{60, 60}, Case{0, 60}, Case{144, 144}}) {
        EXPECT_EQ(GameManager::TargetFrameRateFor(c.refreshRate), c.expected) << c.refreshRate << " Hz";
    }
}

class GameStartTest : public MergeSceneFixture {};

TEST_F(GameStartTest, FirstStartFixesTheFrameRateAndSpawnsOneFreshToolBeforeOpeningTheHud) {
    // Set before the scene is built, so that the start already reads 90.
    engine().screen().refreshRate = 90;
    BuildScene();
    Frames(1);
    EXPECT_EQ(engine().time().vSyncCount, 0);
    EXPECT_EQ(engine().time().targetFrameRate, 90);

    // One frame and 1.9 s fall just short of the 2 s wait; the 0.2 s further down carry the clock
    // past it.
    Seconds(1.9);
    EXPECT_TRUE(Tools().empty()) << "the board fills only after the 2 s wait";
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas));
    Seconds(0.2);
    ASSERT_EQ(Tools().size(), 1u);
    EXPECT_EQ(Tools()[0]->Tier(), 1);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));

    RunUntil([this] { return Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas); });
    // The 2 s wait and the 1 s after it make 3 s; the upper bound leaves 0.2 s for the frames in
    // between.
    EXPECT_GE(engine().time().time, 3.0);
    EXPECT_LT(engine().time().time, 3.2);
    // The new-tool canvas stays open: the panel inside it is what shows and hides.
    const std::map<CanvasTypes, bool> expected = {
        {CanvasTypes::ButtonCanvas, true},     {CanvasTypes::LoadingCanvas, false},
        {CanvasTypes::MoneyCanvas, true},      {CanvasTypes::NewToolUnlockedCanvas, true},
        {CanvasTypes::NextLevelCanvas, false}, {CanvasTypes::SettingsCanvas, true},
    };
    for (auto [type, open] : expected) EXPECT_EQ(Ui()->IsCanvasOpen(type), open) << ToString(type);
    EXPECT_EQ(Saved().size(), 1u);
}

// The drop that finishes a level leaves Drop locked through the level end; the next level's
// board must not open with a button that never comes back.
TEST_F(GameStartTest, EveryLevelOpensWithDropPressable) {
    SaveProgress(1, {{{0, 0}, 2}});
    StartGame();
    EventManager::Bus().DropButtonInteractiveState(false);
    Levels()->DestroyCurrentLevel();
    RunUntil([this] {
        return Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas) && !Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas);
    });
    EXPECT_EQ(LevelManager::Run().CurrentLevel, 2);
    EXPECT_TRUE(Ui()->dropButton->interactable);
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// Every event the initialisation routine raises, in the order raised, with the game time.
class InitialisationEventsTest : public MergeSceneFixture {
protected:
    struct Raised {
        std::string what;
        double at;
    };
    // The bus is static: the test's own listeners leave it with the test.
    void OnRunEnding() override {
        // Runs before the base fixture ends the run. The list is emptied afterwards so that a
        // later call cannot remove the same tokens again.
        for (auto& remove : removers_) remove();
        removers_.clear();
        MergeSceneFixture::OnRunEnding();
    }
    // A template because the events pass different arguments. The remover keeps a reference to the
    // event, so the event must outlive it, which the static bus does.
    template <class Event, class Fn>
    void Listen(Event& event, Fn fn) {
        const auto token = event.Add(std::move(fn));
        removers_.push_back([&event, token] { event.Remove(token); });
    }
    // Call it once per test: a second call would add a second set of listeners and note each event
    // twice.
    void Record() {
        // Each listener takes its own copy of this lambda, so the listeners stay valid after
        // Record returns; the copies still point to the fixture.
        auto note = [this](std::string what) { raised.push_back({std::move(what), engine().time().time}); };
        Listen(EventManager::Bus().SpawnLevel, [note] { note("SpawnLevel"); });
        Listen(EventManager::Bus().GridSpawn, [note] { note("GridSpawn"); });
        Listen(EventManager::Bus().GreyButtonSetActive, [note] { note("GreyButtonSetActive"); });
        Listen(EventManager::Bus().SavedMergablesSpawn,
               [note](float interval) { note("SavedMergablesSpawn(" + std::to_string(interval) + ")"); });
        // std::to_string writes a bool as 0 or 1, so an undetermined tier 1 tool without a cell,
        // spawned as a deal, reads "SpawnMergable(0,1,none,1)". The expected strings depend on
        // this form.
        Listen(EventManager::Bus().SpawnMergable, [note](bool determined, int tier, GridElement* cell, bool deal) {
            note("SpawnMergable(" + std::to_string(determined) + "," + std::to_string(tier) + "," +
                 (cell ? "cell" : "none") + "," + std::to_string(deal) + ")");
        });
        Listen(EventManager::Bus().CanvasSetter, [note](CanvasTypes type, bool open) {
            note("CanvasSetter(" + std::string(ToString(type)) + "," + std::to_string(open) + ")");
        });
    }
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Raised& r : raised) out.push_back(r.what);
        return out;
    }
    std::vector<Raised> raised;

private:
    std::vector<std::function<void()>> removers_;
};

TEST_F(InitialisationEventsTest, TheRoutineRaisesItsEventsInOrderWithItsWaits) {
    Record();
    BuildScene();
    RunUntil([this] { return raised.size() >= 9; });
    // Two frames beyond the ninth event give an unexpected tenth the chance to show up and fail
    // the comparison.
    Frames(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"SpawnLevel", "GridSpawn", "SpawnMergable(0,1,none,1)",
                                                 "GreyButtonSetActive", "CanvasSetter(LoadingCanvas,0)",
                                                 "CanvasSetter(ButtonCanvas,1)", "CanvasSetter(MoneyCanvas,1)",
                                                 "CanvasSetter(NextLevelCanvas,0)", "CanvasSetter(SettingsCanvas,1)"}));
    ASSERT_EQ(raised.size(), 9u);
    // First frame, then 2 s after the stage is up (at least a frame later), then 1 s more.
    EXPECT_LT(raised[0].at, kFrame + 1e-6);
    EXPECT_NEAR(raised[2].at - raised[0].at, 2.0 + kFrame, 1.5 * kFrame);
    EXPECT_NEAR(raised[3].at - raised[2].at, 1.0, 1.5 * kFrame);
    // The last six events come in one frame, so their times are equal exactly and need no
    // tolerance.
    for (std::size_t i = 4; i < raised.size(); ++i) EXPECT_EQ(raised[i].at, raised[3].at);
}

// The cases follow the order of the rules. A requested spawn gives a fresh tool even with tools on
// the board; otherwise a finished tutorial (1) restores the saved board even when it is empty; an
// unfinished one (0) restores if there are tools and spawns a fresh one if there are none.
TEST_F(InitialisationEventsTest, TheFirstRuleThatAppliesFillsTheBoard) {
    struct Case {
        bool spawn;
        int tutorialState;
        bool toolsOnBoard;
        const char* fill;
    };
    SaveProgress(1, {{{0, 0}, 2}});
    StartGame();
    ASSERT_EQ(Tools().size(), 1u);
    Record();
    for (const Case c :
         {Case{true, 1, true, "SpawnMergable(0,1,none,1)"}, Case{false, 1, false, "SavedMergablesSpawn(0.000000)"},
          Case{false, 0, true, "SavedMergablesSpawn(0.000000)"}, Case{false, 0, false, "SpawnMergable(0,1,none,1)"}}) {
        if (!c.toolsOnBoard) Mergables()->ClearAll();
        if (c.toolsOnBoard && Tools().empty()) Place(0, 0, 2);
        TutorialManager::Run().TutorialState = c.tutorialState;
        // Emptied after the board is set up, so that index 2 below is the routine's third event,
        // the one that fills the board.
        raised.clear();
        GameManager::Instance()->InitializeGame(c.spawn, false);
        Seconds(2.1);
        ASSERT_GE(raised.size(), 3u);
        EXPECT_EQ(raised[2].what, c.fill)
            << "spawn " << c.spawn << ", tutorial " << c.tutorialState << ", tools " << c.toolsOnBoard;
        // Together with the 2.1 s above this passes the routine's 3 s, so its closing events do
        // not run into the next case.
        Seconds(1.0);
        Mergables()->ClearAll();
        Frames(1);
    }
}

}  // namespace
}  // namespace ww::test
