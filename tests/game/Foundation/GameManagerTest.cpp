/*
 * Checks the target frame rate chosen for a display and the sequence of a first start. The start
 * test lets the fixture build the scene, then moves it on by frames and seconds and looks at time
 * settings, tools and canvases at each stage, so its steps depend on the order they stand in.
 */
#include "game/Foundation/GameManager.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

TEST(GameManagerFrameRate, FollowsTheDisplayButNeverBelowSixty) {
    struct Case {
        int refreshRate;
        int expected;
    };
    for (const Case c : {Case{90, 90}, Case{50, 60}, Case{60, 60}, Case{0, 60}, Case{144, 144}}) {
        EXPECT_EQ(GameManager::TargetFrameRateFor(c.refreshRate), c.expected) << c.refreshRate << " Hz";
    }
}

class GameStartTest : public MergeSceneFixture {};

TEST_F(GameStartTest, FirstStartFixesTheFrameRateAndSpawnsOneFreshToolBeforeOpeningTheHud) {
    // Set before the scene is built, so the start code sees it; 90 lies above the floor of 60 and
    // so passes through.
    engine().screen().refreshRate = 90;
    BuildScene();
    Frames(1);
    EXPECT_EQ(engine().time().vSyncCount, 0);
    EXPECT_EQ(engine().time().targetFrameRate, 90);

    Seconds(1.9);
    EXPECT_TRUE(Tools().empty()) << "the board fills only after the 2 s wait";
    EXPECT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::LoadingCanvas));
    // 1.9 s and 0.2 s make 2.1 s, just past the wait.
    Seconds(0.2);
    ASSERT_EQ(Tools().size(), 1u);
    EXPECT_EQ(Tools()[0]->Tier(), 1);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));

    RunUntil([this] { return Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas); });
    EXPECT_GE(engine().time().time, 3.0);
    EXPECT_LT(engine().time().time, 3.2);
    const std::map<CanvasTypes, bool> expected = {
        {CanvasTypes::ButtonCanvas, true},     {CanvasTypes::LoadingCanvas, false},
        {CanvasTypes::MoneyCanvas, true},      {CanvasTypes::NewToolUnlockedCanvas, false},
        {CanvasTypes::NextLevelCanvas, false}, {CanvasTypes::SettingsCanvas, true},
    };
    for (auto [type, open] : expected) EXPECT_EQ(Ui()->IsCanvasOpen(type), open) << ToString(type);
    EXPECT_EQ(Saved().size(), 1u);
}

}  // namespace
}  // namespace ww::test
