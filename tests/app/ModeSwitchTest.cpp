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
    const std::string there = "{\"wait\":4}\n{\"click\":\"LatheModeButton\"}\n{\"wait\":1}\n{\"dump\":\"state\"}\n" +
                              CutOnce() +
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
    const std::string merge = "{\"drag\":{\"from\":{\"cell\":" + cells[0].dump() +
                              "},\"to\":{\"cell\":" + cells[1].dump() +
                              "}}}\n{\"wait\":3}\n{\"dump\":\"state\"}\n{\"quit\":true}\n";
    const RunResult first = Run("--seed 3", there + merge);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(first.dumps.size(), 5u);
    const auto& merged = first.dumps[4];
    EXPECT_EQ(merged["mergableLevel"], 2);
    ASSERT_EQ(merged["saved"].size(), 1u);

    // No --scene: merge was played last. Then over to the lathe, and quit there.
    const RunResult restart =
        Run("", "{\"wait\":4}\n{\"dump\":\"state\"}\n{\"click\":\"LatheModeButton\"}\n{\"frames\":2}\n");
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

// Over to the board and straight back, as a player checking their gold would.
std::string AwayAndBack(bool firstVisit) {
    return std::string("{\"click\":\"MergeModeButton\"}\n") + (firstVisit ? "{\"wait\":4}\n" : "{\"frames\":3}\n") +
           "{\"click\":\"LatheModeButton\"}\n{\"frames\":2}\n";
}

const nlohmann::json& Component(const nlohmann::json& scene, const std::string& object, const std::string& type) {
    static const nlohmann::json none;
    const nlohmann::json* o = app_test::FindObject(scene["objects"], object);
    if (o == nullptr) return none;
    for (const auto& c : (*o)["components"]) {
        if (c["type"] == type) return c;
    }
    return none;
}

bool Pressable(const nlohmann::json& scene, const std::string& button) {
    const nlohmann::json& b = Component(scene, button, "Button");
    return app_test::ShownIn(scene, button) && b.is_object() && b["interactable"].get<bool>();
}

// The lathe left in the middle of every step that runs on by itself: the colour transition, the
// transition into the evaluation, the wait for the verdict and the bar's fill. Each one carries
// on from where it was, and the level ends with its verdict, its pay and its controls.
TEST_F(ModeSwitchTest, ALatheStepLeftHalfDoneCarriesOnWhenTheLatheComesBack) {
    std::string script = "{\"frames\":30}\n" + app_test::LatheChiselPath(app_test::BarrelCut()) + "{\"frames\":5}\n";
    script += "{\"click\":\"NextButton\"}\n{\"frames\":10}\n{\"dump\":\"state\"}\n" + AwayAndBack(true);
    script += "{\"dump\":\"scene\"}\n{\"wait\":1.5}\n{\"dump\":\"scene\"}\n";  // 1, 2
    script += "{\"drag\":{\"from\":{\"lathe\":[-1.0,0.05]},\"to\":{\"lathe\":[1.0,0.2]}}}\n{\"frames\":5}\n";
    script += "{\"click\":\"NextButton\"}\n{\"wait\":0.6}\n{\"click\":{\"lathe\":[0.2,0.1]}}\n{\"frames\":5}\n";
    script += "{\"click\":\"NextButton\"}\n{\"wait\":0.5}\n{\"dump\":\"state\"}\n" + AwayAndBack(false);  // 3
    script += "{\"wait\":1.0}\n{\"dump\":\"state\"}\n" + AwayAndBack(false);                              // 4
    script += "{\"wait\":1.2}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n" + AwayAndBack(false);        // 5, 6
    script += "{\"wait\":3.5}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n";                             // 7, 8
    script += "{\"click\":\"NextButton\"}\n{\"frames\":3}\n{\"dump\":\"state\"}\n";                       // 9
    FinishedTutorialWith({});
    const RunResult r = Run("--scene lathe", script);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 10u) << r.stderrText;

    EXPECT_EQ(r.dumps[0]["state"], "ColorPainting");
    EXPECT_FALSE(app_test::ShownIn(r.dumps[1], "ColorTools")) << "the transition still had most of its way to go";
    EXPECT_FALSE(Pressable(r.dumps[1], "NextButton"));
    EXPECT_TRUE(app_test::ShownIn(r.dumps[2], "ColorTools")) << "the transition ended and the colours came";
    EXPECT_TRUE(Pressable(r.dumps[2], "NextButton"));
    EXPECT_TRUE(Pressable(r.dumps[2], "ResetButton"));

    EXPECT_EQ(r.dumps[3]["state"], "Evaluating");
    EXPECT_EQ(r.dumps[3]["accuracy"], nullptr) << "left while the piece was still on its way";
    ASSERT_TRUE(r.dumps[4]["accuracy"].is_number()) << r.dumps[4].dump();
    EXPECT_EQ(r.dumps[4]["passed"], nullptr) << "left while the verdict was on its way";
    const float accuracy = r.dumps[4]["accuracy"].get<float>();
    ASSERT_GT(accuracy, 0.6f);
    const int pay = static_cast<int>(std::nearbyint(accuracy * 500.0f));

    EXPECT_EQ(r.dumps[5]["passed"], true);
    EXPECT_EQ(r.dumps[5]["moneyScore"], pay);
    EXPECT_EQ(r.dumps[5]["levelIndex"], 2);
    const nlohmann::json& filling = Component(r.dumps[6], "EvaluatingPanel", "EvaluatingPanel");
    ASSERT_TRUE(filling.is_object());
    EXPECT_TRUE(filling["filling"].get<bool>()) << "left while the bar was filling";
    EXPECT_LT(filling["shown"].get<float>(), accuracy);

    EXPECT_EQ(r.dumps[7]["moneyScore"], pay) << "paid once";
    const nlohmann::json& done = r.dumps[8];
    const nlohmann::json& panel = Component(done, "EvaluatingPanel", "EvaluatingPanel");
    EXPECT_FALSE(panel["filling"].get<bool>());
    EXPECT_NEAR(panel["shown"].get<float>(), accuracy, 1e-4f) << "the bar ends on the score";
    EXPECT_EQ(Component(done, "AccuracyText", "Text")["text"],
              "Accuracy: " + std::to_string(static_cast<int>(std::nearbyint(accuracy * 100.0f))) + "%");
    EXPECT_EQ(Component(done, "RewardText", "Text")["text"], "+ $" + std::to_string(pay))
        << "the panel shows what was paid";
    EXPECT_EQ(Component(done, "MoneyText", "Text")["text"], "$" + std::to_string(pay));
    EXPECT_TRUE(Pressable(done, "NextButton"));

    EXPECT_EQ(r.dumps[9]["state"], "Turning");
    EXPECT_EQ(r.dumps[9]["levelIndex"], 2) << "the pass holds into the next level";
    EXPECT_EQ(r.dumps[9]["moneyScore"], pay);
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
