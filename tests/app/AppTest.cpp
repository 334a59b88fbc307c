// Runs the real binary headless with a script on standard input and reads what it prints.

#include "AppRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace app_test;

TEST_F(AppTest, AnswersASceneDump) {
    const RunResult r = Run("--frames 60", "{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // A fatal check, because the lines below index the dump and would read past an empty vector.
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(r.dumps[0].contains("objects"));
    EXPECT_EQ(r.dumps[0]["scene"], "merge");
}

TEST_F(AppTest, BadLinesAreNamedAndTheRunGoesOn) {
    // Script lines count from 1: the first and fourth are good, the second is not JSON, and the
    // third is JSON that asks for a dump that does not exist.
    const RunResult r = Run("--frames 30", "{\"frames\":1}\nnot json\n{\"dump\":\"nothing\"}\n{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 3) << "a script with errors fails the run";
    EXPECT_NE(r.stderrText.find("script line 2: not valid JSON"), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("script line 3: dump: unknown dump"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.dumps.size(), 1u) << "the line after the errors still ran";
}

TEST_F(AppTest, DemoButtonPlaysItsSoundOnClick) {
    const RunResult r = Run("--scene demo",
                            "{\"frames\":5}\n{\"click\":\"DemoButton\"}\n{\"frames\":2}\n{\"dump\":\"audio\"}\n"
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
    const std::string buy =
        "{\"wait\":4}\n{\"dump\":\"state\"}\n{\"click\":\"DealButton\"}\n{\"wait\":0.5}\n"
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
    const std::string drag = "{\"drag\":{\"from\":{\"cell\":" + cells[0]["id"].dump() +
                             "},\"to\":{\"cell\":" + cells[1]["id"].dump() +
                             "}}}\n{\"wait\":3}\n{\"dump\":\"state\"}\n";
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
        // Rewritten on every pass, or the second game would start from the first one's purchase.
        FinishedTutorialWith({{"CurrentGold", 300}});
        runs.push_back(Run("--seed 99 --fixed-dt 0.02", script));
        ASSERT_EQ(runs.back().exitCode, 0) << runs.back().stderrText;
        ASSERT_EQ(runs.back().dumps.size(), 2u);
    }
    // JSON equality has no tolerance, so even a last-digit difference in a number fails.
    EXPECT_EQ(runs[0].dumps[0], runs[1].dumps[0]);
    EXPECT_EQ(runs[0].dumps[1], runs[1].dumps[1]) << "every object in the same place";
}

TEST_F(AppTest, UnknownSceneIsRefusedClearly) {
    // An unknown scene ends with code 2, distinct from the 3 that a script with errors gives.
    const RunResult r = Run("--scene attic --frames 1", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("unknown scene 'attic'"), std::string::npos) << r.stderrText;
}

// --- the lathe ---------------------------------------------------------------------------------

// `turning` after the first frames, a dump of the turned piece, then on through both painting
// steps without paint to the verdict, dumped too.
std::string FinishScript(const std::string& turning) {
    std::string script = "{\"frames\":30}\n" + turning + "{\"frames\":5}\n{\"dump\":\"state\"}\n";
    script += "{\"click\":\"NextButton\"}\n{\"wait\":1.5}\n{\"click\":\"NextButton\"}\n{\"wait\":0.6}\n";
    script += "{\"click\":\"NextButton\"}\n{\"wait\":6}\n{\"dump\":\"state\"}\n";
    return script;
}

TEST_F(AppTest, LatheLevelCutPaintedStampedPassedAndKeptAcrossARestart) {
    std::string script = "{\"frames\":30}\n{\"dump\":\"state\"}\n";
    script += LatheChiselPath(BarrelCut());
    script += "{\"frames\":5}\n{\"dump\":\"state\"}\n{\"click\":\"NextButton\"}\n{\"wait\":1.5}\n";
    script += "{\"drag\":{\"from\":{\"lathe\":[-1.0,0.05]},\"to\":{\"lathe\":[1.0,0.2]}}}\n";  // paint
    script += "{\"frames\":5}\n{\"click\":\"NextButton\"}\n{\"wait\":0.6}\n";
    script += "{\"click\":{\"lathe\":[0.2,0.1]}}\n{\"frames\":5}\n{\"dump\":\"state\"}\n";  // a stamp
    script += "{\"click\":\"NextButton\"}\n{\"wait\":3.5}\n{\"dump\":\"state\"}\n";
    const RunResult r = Run("--scene lathe", script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 4u) << r.stderrText;

    const nlohmann::json& start = r.dumps[0];
    EXPECT_EQ(start["scene"], "lathe");
    EXPECT_EQ(start["state"], "Turning");
    EXPECT_EQ(start["levelIndex"], 1);
    EXPECT_EQ(start["moneyScore"], 0);
    EXPECT_EQ(start["chisel"], "Round Chisel");
    EXPECT_EQ(start["accuracy"], nullptr);
    EXPECT_EQ(start["passed"], nullptr);
    ASSERT_EQ(start["edge"].size(), 2u);

    // The cut left the barrel: fat in the middle, slim at the ends.
    const nlohmann::json& edge = r.dumps[1]["edge"];
    ASSERT_GT(edge.size(), 20u);
    float middle = 0.0f, end = 1.0f;
    for (const auto& p : edge) {
        if (std::abs(p[0].get<float>()) < 0.05f) middle = p[1].get<float>();
        if (p[0].get<float>() > 1.45f) end = std::min(end, p[1].get<float>());
    }
    EXPECT_NEAR(middle, 0.66f, 0.03f);
    EXPECT_NEAR(end, 0.28f, 0.03f);
    EXPECT_EQ(r.dumps[2]["state"], "DecalPainting");

    const nlohmann::json& verdict = r.dumps[3];
    EXPECT_EQ(verdict["state"], "Evaluating");
    ASSERT_TRUE(verdict["passed"].is_boolean()) << verdict.dump();
    EXPECT_TRUE(verdict["passed"].get<bool>()) << verdict["accuracy"];
    const int reward = verdict["moneyScore"].get<int>();
    EXPECT_EQ(reward, static_cast<int>(std::nearbyint(verdict["accuracy"].get<float>() * 500.0f)));
    EXPECT_EQ(verdict["levelIndex"], 2);

    std::ifstream file(dir_ / "data" / "player_data.txt", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, "{\"levelIndex\":2,\"moneyScore\":" + std::to_string(reward) + "}");

    // A restart opens level 2 with the money earned.
    const RunResult again = Run("--scene lathe", "{\"frames\":2}\n{\"dump\":\"state\"}\n");
    ASSERT_EQ(again.dumps.size(), 1u) << again.stderrText;
    EXPECT_EQ(again.dumps[0]["levelIndex"], 2);
    EXPECT_EQ(again.dumps[0]["moneyScore"], reward);
    EXPECT_EQ(again.dumps[0]["state"], "Turning");
}

// A chisel moved into the wood through the left end face at half depth and then slowly along
// inside it: the chisel reaches the wood from outside, so it takes everything between its path
// and the outside, and the piece shows, and is scored for, exactly that.
TEST_F(AppTest, LatheStrokeInsideTheWoodCutsWhatItPassesAndScoresWhatShows) {
    const float depth = -0.4f;  // the chisel's centre; the round head reaches 0.07 above it
    std::string inside = LatheChiselPath({{-2.0f, -1.05f}, {-2.0f, depth}});
    inside += LatheChiselPath({{-1.0f, depth}, {0.5f, depth}}, 0.03f, {-2.0f, depth});
    const RunResult hollow = Run("--scene lathe", FinishScript(inside));
    ASSERT_EQ(hollow.exitCode, 0) << hollow.stderrText;
    ASSERT_EQ(hollow.dumps.size(), 2u) << hollow.stderrText;
    const nlohmann::json& edge = hollow.dumps[0]["edge"];
    ASSERT_GT(edge.size(), 2u);
    for (std::size_t k = 1; k < edge.size(); ++k) {
        EXPECT_GE(edge[k][0].get<float>(), edge[k - 1][0].get<float>()) << "the surface steps back at " << k;
    }
    // From the left end to where the chisel stopped, the piece is as thin as the path.
    for (const auto& p : edge) {
        const float x = p[0].get<float>();
        if (x < 0.4f) {
            EXPECT_NEAR(p[1].get<float>(), -depth - 0.07f, 0.01f) << "at x " << x;
        }
    }

    // The same piece cut in from below and out through the end face scores the same; a blank
    // left whole scores what an untouched blank does, and this piece is not one.
    const std::string outside = LatheChiselPath({{0.5f, -1.05f}, {0.5f, depth}, {-2.0f, depth}});
    const RunResult plain = Run("--scene lathe", FinishScript(outside));
    const RunResult blank = Run("--scene lathe", FinishScript(""));
    ASSERT_EQ(plain.dumps.size(), 2u) << plain.stderrText;
    ASSERT_EQ(blank.dumps.size(), 2u) << blank.stderrText;
    const float scored = hollow.dumps[1]["accuracy"].get<float>();
    EXPECT_NEAR(scored, plain.dumps[1]["accuracy"].get<float>(), 0.01f);
    EXPECT_NE(scored, blank.dumps[1]["accuracy"].get<float>());
    ASSERT_EQ(blank.dumps[0]["edge"].size(), 2u);
}

// The entries of an audio dump for one clip, or for every clip that starts with `prefix`.
std::vector<nlohmann::json> SoundsOf(const nlohmann::json& audio, const std::string& prefix) {
    std::vector<nlohmann::json> out;
    for (const auto& e : audio["sounds"]) {
        if (e["clip"].get<std::string>().rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}

int HapticsOf(const nlohmann::json& audio, const std::string& preset) {
    int n = 0;
    for (const auto& e : audio["haptics"]) n += e["preset"] == preset ? 1 : 0;
    return n;
}

// The lathe heard through a level: a chisel moved through the air is silent; strokes that take
// wood start the cutting loop with a bite and light vibration ticks, and it stops with a release
// when they end; the pass counts up in ticks and then sounds its fanfare with one firmer tick.
TEST_F(AppTest, LatheCutsAreHeardAndAPassEndsOnItsFanfare) {
    std::string script = "{\"frames\":30}\n" + LatheChiselPath({{-1.35f, -1.15f}, {1.35f, -1.15f}, {0.0f, -1.05f}});
    script += "{\"frames\":30}\n{\"dump\":\"audio\"}\n";
    script += LatheChiselPath(BarrelCut()) + "{\"frames\":30}\n{\"dump\":\"audio\"}\n";
    script += LathePaintStampAndFinish() + "{\"dump\":\"audio\"}\n{\"dump\":\"state\"}\n";
    const RunResult r = Run("--scene lathe", script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 4u) << r.stderrText;

    const nlohmann::json& air = r.dumps[0];
    EXPECT_TRUE(SoundsOf(air, "LatheCut").empty()) << air["sounds"].dump();
    EXPECT_EQ(HapticsOf(air, "lightImpact"), 0);
    EXPECT_FALSE(SoundsOf(air, "LatheMusic").empty()) << "the lathe has its tune";

    const nlohmann::json& cut = r.dumps[1];
    const auto loop = SoundsOf(cut, "LatheCut");
    ASSERT_GE(loop.size(), 4u) << cut["sounds"].dump();
    EXPECT_EQ(loop[0]["clip"], "LatheCutStart");
    EXPECT_EQ(loop[1]["clip"], "LatheCut");
    EXPECT_EQ(loop[1]["kind"], "play");
    EXPECT_EQ(loop[1]["loop"], true);
    EXPECT_GT(loop[1]["volume"].get<float>(), 0.0f);
    EXPECT_EQ(loop[loop.size() - 2]["clip"], "LatheCut");
    EXPECT_EQ(loop[loop.size() - 2]["kind"], "stop") << "the strokes ended, and so did the cut";
    EXPECT_EQ(loop.back()["clip"], "LatheCutStop");
    EXPECT_GT(HapticsOf(cut, "lightImpact"), 3);

    ASSERT_EQ(r.dumps[3]["passed"], true) << r.dumps[3]["accuracy"];
    const nlohmann::json& done = r.dumps[2];
    const auto counts = SoundsOf(done, "LatheCount");
    const auto pass = SoundsOf(done, "LathePass");
    ASSERT_EQ(pass.size(), 1u) << done["sounds"].dump();
    EXPECT_EQ(pass[0]["kind"], "oneShot");
    ASSERT_GT(counts.size(), 10u) << "the score counts up in ticks";
    EXPECT_GT(pass[0]["frame"].get<int>(), counts.back()["frame"].get<int>())
        << "the fanfare comes once the count is up";
    EXPECT_TRUE(SoundsOf(done, "LatheFail").empty());
    EXPECT_EQ(HapticsOf(done, "mediumImpact"), 1);
    EXPECT_FALSE(SoundsOf(done, "LatheStamp").empty());
    EXPECT_FALSE(SoundsOf(done, "LatheBrush").empty());
    EXPECT_GE(SoundsOf(done, "LatheTap").size(), 3u) << "each press of Next taps";
}

// A reset during a step undoes it at once; after a pass it would take back the pay, the level
// and the piece, so it asks first: Keep leaves all as it is, Redo starts the level again.
TEST_F(AppTest, LatheResetAfterAPassAsksBeforeItTakesThePayBack) {
    std::string script = "{\"frames\":30}\n" + LatheChiselPath({{-1.35f, -1.15f}, {-1.35f, -0.6f}});
    script +=
        "{\"frames\":5}\n{\"click\":\"ResetButton\"}\n{\"frames\":30}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n";  // 0, 1
    script += LatheChiselPath(BarrelCut()) + LathePaintStampAndFinish();
    script +=
        "{\"dump\":\"state\"}\n{\"click\":\"ResetButton\"}\n{\"frames\":3}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}"
        "\n";                                                                                              // 2, 3, 4
    script += "{\"click\":\"KeepButton\"}\n{\"frames\":3}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n";  // 5, 6
    script += "{\"click\":\"ResetButton\"}\n{\"frames\":3}\n{\"click\":\"ConfirmResetButton\"}\n{\"frames\":30}\n";
    script += "{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n";  // 7, 8
    const RunResult r = Run("--scene lathe", script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 9u) << r.stderrText;
    const auto stored = [&] {
        std::ifstream file(dir_ / "data" / "player_data.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };

    EXPECT_EQ(r.dumps[0]["state"], "Turning");
    EXPECT_EQ(r.dumps[0]["edge"].size(), 2u) << "a reset while turning makes the blank whole at once";
    EXPECT_FALSE(ShownIn(r.dumps[1], "ResetConfirmPanel"));

    ASSERT_EQ(r.dumps[2]["passed"], true) << r.dumps[2]["accuracy"];
    const int pay = r.dumps[2]["moneyScore"].get<int>();
    EXPECT_EQ(r.dumps[3], r.dumps[2]) << "the question comes first: nothing is taken yet";
    EXPECT_TRUE(ShownIn(r.dumps[4], "ResetConfirmPanel"));
    const nlohmann::json* message = FindObject(r.dumps[4]["objects"], "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE((*message)["components"].dump().find("$" + std::to_string(pay)), std::string::npos)
        << "the question names the pay at stake";

    EXPECT_EQ(r.dumps[5], r.dumps[2]) << "Keep keeps the pass";
    EXPECT_FALSE(ShownIn(r.dumps[6], "ResetConfirmPanel"));
    EXPECT_TRUE(ShownIn(r.dumps[6], "NextButton"));

    EXPECT_EQ(r.dumps[7]["state"], "Turning");
    EXPECT_EQ(r.dumps[7]["levelIndex"], 1);
    EXPECT_EQ(r.dumps[7]["moneyScore"], 0);
    EXPECT_EQ(r.dumps[7]["edge"].size(), 2u);
    EXPECT_FALSE(ShownIn(r.dumps[8], "ResetConfirmPanel"));
    EXPECT_EQ(stored(), "{\"levelIndex\":1,\"moneyScore\":0}");
}

TEST_F(AppTest, LatheBotPlaysLevelsAndSaysHowItWent) {
    // The second argument replaces RunBot's default, so this run has no --fixed-dt.
    const RunResult r = RunBot(2, "--scene lathe");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.lines.size(), 3u) << r.stderrText;
    // rfind from position 0 is a prefix test; the accuracy figure after it is left open.
    EXPECT_EQ(r.lines[0].rfind("level 1 (Barrel): accuracy ", 0), 0u) << r.lines[0];
    EXPECT_EQ(r.lines[1].rfind("level 2 (Bud Vase): accuracy ", 0), 0u) << r.lines[1];
    for (int i = 0; i < 2; ++i) EXPECT_NE(r.lines[i].find(", passed, money "), std::string::npos) << r.lines[i];
    EXPECT_EQ(r.lines[2].rfind("lathe bot: 2 levels played, 2 passed, ", 0), 0u) << r.lines[2];
}

}  // namespace
