// Runs the real binary headless with a script on standard input and reads what it prints.

#include "AppRun.h"

namespace {

using namespace app_test;

TEST_F(AppTest, AnswersASceneDump) {
    const RunResult r = Run("--frames 60", "{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(r.dumps[0].contains("objects"));
    EXPECT_EQ(r.dumps[0]["scene"], "merge");
}

TEST_F(AppTest, BadLinesAreNamedAndTheRunGoesOn) {
    const RunResult r = Run("--frames 30", "{\"frames\":1}\nnot json\n{\"dump\":\"nothing\"}\n{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 3) << "a script with errors fails the run";
    EXPECT_NE(r.stderrText.find("script line 2: not valid JSON"), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("script line 3: dump: unknown dump"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.dumps.size(), 1u) << "the line after the errors still ran";
}

TEST_F(AppTest, DemoButtonPlaysItsSoundOnClick) {
    const RunResult r = Run("--scene demo", "{\"frames\":5}\n{\"click\":\"DemoButton\"}\n{\"frames\":2}\n{\"dump\":\"audio\"}\n"
                                            "{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 2u);
    const auto& sounds = r.dumps[0]["sounds"];
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"], "DemoChime");
    EXPECT_TRUE(HasObject(r.dumps[1]["objects"], "Cube"));
}


// After the tutorial, with 210 gold and an empty board: the HUD opens, two tools are bought, the
// two tier-1 tools merge, and a restart rebuilds the board from what was saved. Runs with the same
// seed choose the same cells, which is what lets the second run aim its drag.
TEST_F(AppTest, BuyMergeAndRestartThroughTheRealGame) {
    const nlohmann::json gold = {{"CurrentGold", 210}};
    const std::string buy = "{\"wait\":4}\n{\"dump\":\"state\"}\n{\"click\":\"DealButton\"}\n{\"wait\":0.5}\n"
                            "{\"click\":\"DealButton\"}\n{\"wait\":1}\n";
    FinishedTutorialWith(gold);
    const RunResult first = Run("--seed 7", buy + "{\"dump\":\"state\"}\n");
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(first.dumps.size(), 2u);
    const auto& start = first.dumps[0];
    EXPECT_EQ(start["gold"], 210);
    EXPECT_EQ(start["dealPrice"], 100);
    EXPECT_EQ(start["level"], 1);
    EXPECT_EQ(start["mergableLevel"], 1);
    EXPECT_EQ(start["tutorialState"], 1);
    EXPECT_EQ(start["tools"], 0) << "an empty saved board stays empty";
    EXPECT_EQ(start["canvases"]["ButtonCanvas"], true);
    EXPECT_EQ(start["canvases"]["LoadingCanvas"], false);
    const auto& bought = first.dumps[1];
    EXPECT_EQ(bought["gold"], 0);
    EXPECT_EQ(bought["dealPrice"], 120);
    const auto cells = OccupiedCells(bought);
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(bought["saved"].size(), 2u);

    FinishedTutorialWith(gold);
    const std::string drag = "{\"drag\":{\"from\":{\"cell\":" + cells[0]["id"].dump() + "},\"to\":{\"cell\":" +
                             cells[1]["id"].dump() + "}}}\n{\"wait\":3}\n{\"dump\":\"state\"}\n";
    const RunResult second = Run("--seed 7", buy + drag);
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    ASSERT_EQ(second.dumps.size(), 2u);
    const auto& merged = second.dumps[1];
    EXPECT_EQ(merged["gold"], 0);
    EXPECT_EQ(merged["dealPrice"], 120);
    EXPECT_EQ(merged["mergableLevel"], 2);
    const auto after = OccupiedCells(merged);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["id"], cells[1]["id"]);
    EXPECT_EQ(after[0]["tier"], 2);
    EXPECT_EQ(merged["saved"], nlohmann::json::parse("[{\"id\":" + cells[1]["id"].dump() + ",\"tier\":2}]"));

    const RunResult restart = Run("", "{\"wait\":4}\n{\"dump\":\"state\"}\n");
    ASSERT_EQ(restart.exitCode, 0) << restart.stderrText;
    ASSERT_EQ(restart.dumps.size(), 1u);
    const auto& again = restart.dumps[0];
    EXPECT_EQ(again["gold"], 0);
    EXPECT_EQ(again["dealPrice"], 120);
    EXPECT_EQ(again["mergableLevel"], 2);
    EXPECT_EQ(again["saved"], merged["saved"]);
    EXPECT_EQ(OccupiedCells(again), after) << "the saved layout is rebuilt, no fresh tool added";
}

// The same seed and script replay a game exactly; every random choice comes from the one source.
TEST_F(AppTest, SameSeedSameGame) {
    const std::string script =
        "{\"wait\":4}\n{\"click\":\"DealButton\"}\n{\"wait\":0.5}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n";
    std::vector<RunResult> runs;
    for (int i = 0; i < 2; ++i) {
        FinishedTutorialWith({{"CurrentGold", 300}});
        runs.push_back(Run("--seed 99 --fixed-dt 0.02", script));
        ASSERT_EQ(runs.back().exitCode, 0) << runs.back().stderrText;
        ASSERT_EQ(runs.back().dumps.size(), 2u);
    }
    EXPECT_EQ(runs[0].dumps[0], runs[1].dumps[0]);
    EXPECT_EQ(runs[0].dumps[1], runs[1].dumps[1]) << "every object in the same place";
}

TEST_F(AppTest, UnknownSceneIsRefusedClearly) {
    const RunResult r = Run("--scene attic --frames 1", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("unknown scene 'attic'"), std::string::npos) << r.stderrText;
}

}  // namespace
