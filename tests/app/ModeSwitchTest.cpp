// Both modes in one application, through the real binary: the HUD buttons switch, each mode
// keeps its progress, and a start without --scene opens the mode played last.

#include "AppRun.h"

namespace ww::test {
namespace {

class ModeSwitchTest : public app_test::AppTest {};
using app_test::RunResult;

std::vector<nlohmann::json> OccupiedCellIds(const nlohmann::json& state) {
    std::vector<nlohmann::json> ids;
    for (const auto& cell : app_test::OccupiedCells(state)) ids.push_back(cell["id"]);
    return ids;
}

// The chisel (it starts below the blank) moved straight up into the wood by short drags, slow
// enough for it to keep up: one cut.
std::string CutOnce() {
    std::string script;
    for (int i = 0; i < 4; ++i) script += "{\"drag\":{\"from\":{\"lathe\":[0,1.4]},\"to\":{\"lathe\":[0,1.52]}}}\n";
    return script + "{\"frames\":5}\n";
}

// A player past the tutorial goes over to the lathe and cuts, back to the board and buys, to the
// lathe again (the cut is there), and back. Runs with the same seed pick the same cells, which is
// what lets the second run aim its drag.
TEST_F(ModeSwitchTest, SwitchBothWaysKeepsProgressAndTheLastModeOpens) {
    const std::string there = "{\"wait\":4}\n{\"click\":\"LatheModeButton\"}\n{\"wait\":1}\n{\"dump\":\"state\"}\n" + CutOnce() +
                              "{\"dump\":\"state\"}\n{\"click\":\"MergeModeButton\"}\n{\"frames\":3}\n"
                              "{\"click\":\"DealButton\"}\n{\"wait\":1}\n{\"dump\":\"state\"}\n"
                              "{\"click\":\"LatheModeButton\"}\n{\"frames\":3}\n{\"dump\":\"state\"}\n"
                              "{\"click\":\"MergeModeButton\"}\n{\"frames\":3}\n";
    FinishedTutorialWith({{"CurrentGold", 100}, {"AllMergablesList", nlohmann::json::parse("[[[2.0,1.0],1]]")}});
    const RunResult look = Run("--seed 3", there);
    ASSERT_EQ(look.exitCode, 0) << look.stderrText;
    ASSERT_EQ(look.dumps.size(), 4u) << look.stderrText;
    EXPECT_EQ(look.dumps[0]["scene"], "lathe");
    ASSERT_EQ(look.dumps[0]["edge"].size(), 2u) << "an uncut blank";
    const auto& cut = look.dumps[1]["edge"];
    EXPECT_GT(cut.size(), 2u) << "the chisel took wood away";
    EXPECT_EQ(look.dumps[2]["gold"], 0) << "the board that was left is the board that came back, and it buys";
    const auto cells = OccupiedCellIds(look.dumps[2]);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(look.dumps[3]["scene"], "lathe");
    EXPECT_EQ(look.dumps[3]["edge"], cut) << "the piece as it was left";

    FinishedTutorialWith({{"CurrentGold", 100}, {"AllMergablesList", nlohmann::json::parse("[[[2.0,1.0],1]]")}});
    const std::string merge = "{\"drag\":{\"from\":{\"cell\":" + cells[0].dump() + "},\"to\":{\"cell\":" + cells[1].dump() +
                              "}}}\n{\"wait\":3}\n{\"dump\":\"state\"}\n{\"quit\":true}\n";
    const RunResult first = Run("--seed 3", there + merge);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(first.dumps.size(), 5u);
    const auto& merged = first.dumps[4];
    EXPECT_EQ(merged["mergableLevel"], 2);
    ASSERT_EQ(merged["saved"].size(), 1u);

    // No --scene: merge was played last. Then over to the lathe, and quit there.
    const RunResult restart = Run("", "{\"wait\":4}\n{\"dump\":\"state\"}\n{\"click\":\"LatheModeButton\"}\n{\"frames\":2}\n");
    ASSERT_EQ(restart.exitCode, 0) << restart.stderrText;
    ASSERT_EQ(restart.dumps.size(), 1u);
    const auto& again = restart.dumps[0];
    EXPECT_EQ(again["gold"], 0);
    EXPECT_EQ(again["dealPrice"], 110);
    EXPECT_EQ(again["mergableLevel"], 2);
    EXPECT_EQ(again["saved"], merged["saved"]);

    const RunResult inLathe = Run("", "{\"frames\":2}\n{\"dump\":\"state\"}\n");
    ASSERT_EQ(inLathe.exitCode, 0) << inLathe.stderrText;
    ASSERT_EQ(inLathe.dumps.size(), 1u);
    EXPECT_EQ(inLathe.dumps[0]["scene"], "lathe") << "the lathe was open when the last run ended";

    const RunResult asked = Run("--scene merge", "{\"wait\":4}\n{\"dump\":\"state\"}\n");
    ASSERT_EQ(asked.dumps.size(), 1u);
    EXPECT_EQ(asked.dumps[0]["saved"], merged["saved"]) << "--scene still picks the mode, and the board is there";
}

TEST_F(ModeSwitchTest, ADamagedSettingOpensMergeAndIsKeptAside) {
    std::ofstream(Data() / "app.json") << "{\"lastMode\": \"attic\"";
    const RunResult r = Run("", "{\"wait\":4}\n{\"dump\":\"state\"}\n");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(r.dumps[0]["gold"], 100);
    EXPECT_NE(r.stderrText.find("app.json\" is damaged"), std::string::npos) << r.stderrText;
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(Data())) {
        aside += e.path().filename().string().rfind("app.json.corrupt-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace ww::test
