// The log's carving and a finished level outlast a restart of the real game.

#include "AppRun.h"

#include <string>

namespace {

using namespace app_test;

// One tier-4 tool in the middle column cuts the middle section of level 1's log (five sections,
// the two beside the middle are the corners) in one drop.
const nlohmann::json kMiddleTool = nlohmann::json::parse("[[[1.0,0.0],4]]");
const std::string kDrop = "{\"wait\":4}\n{\"click\":\"DropButton\"}\n{\"wait\":14}\n{\"dump\":\"state\"}\n";
const std::string kLook = "{\"wait\":4}\n{\"dump\":\"state\"}\n";

TEST_F(AppTest, ACarvedSectionIsStillCarvedAfterARestart) {
    FinishedTutorialWith({{"AllMergablesList", kMiddleTool}});
    const RunResult play = Run("--seed 3", kDrop);
    ASSERT_EQ(play.exitCode, 0) << play.stderrText;
    ASSERT_EQ(play.dumps.size(), 1u);
    const nlohmann::json carved = play.dumps[0]["stage"];
    ASSERT_TRUE(carved["clamps"][2]["completed"].get<bool>()) << "the drop cuts the middle section";
    ASSERT_FALSE(carved["pieces"][2]["active"].get<bool>());

    const RunResult again = Run("", kLook);
    ASSERT_EQ(again.exitCode, 0) << again.stderrText;
    ASSERT_EQ(again.dumps.size(), 1u);
    const nlohmann::json& stage = again.dumps[0]["stage"];
    EXPECT_EQ(stage["clamps"], carved["clamps"]) << "cut sections stay cut, each clamp where it stood";
    EXPECT_EQ(stage["pieces"], carved["pieces"]) << "thinned and cut pieces stay so";
    EXPECT_EQ(stage["barkSave"], carved["barkSave"]);
    EXPECT_EQ(again.dumps[0]["canvases"]["ButtonCanvas"], true) << "an unfinished level plays on";
    const nlohmann::json saved = SavedEntries();
    EXPECT_EQ(saved["PeeledSections"], nlohmann::json::parse("[[2,true]]")) << "its bark stays peeled";
}

// A save from before the sections were kept (the log's entries only) reads as it did: the log
// keeps its bark and weights, and every section plays from whole.
TEST_F(AppTest, ASaveWithoutTheSectionsStillReads) {
    std::vector<float> weights(19, 0.0f);
    weights[2] = 66.7f;
    FinishedTutorialWith({{"CarveLevel", 1},
                          {"BarkSave", nlohmann::json::parse("[[0,false],[1,false],[2,true],[3,false],[4,false]]")},
                          {"BlendWeightList", weights}});
    const RunResult run = Run("", kLook);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.stderrText.find("error"), std::string::npos) << run.stderrText;
    const nlohmann::json& stage = run.dumps[0]["stage"];
    EXPECT_FLOAT_EQ(stage["blendWeights"][2].get<float>(), 66.7f);
    EXPECT_EQ(stage["barkSave"]["2"], true);
    for (const auto& clamp : stage["clamps"]) EXPECT_FALSE(clamp["completed"].get<bool>());
    for (const auto& piece : stage["pieces"]) EXPECT_TRUE(piece["active"].get<bool>());
}

// The drop that cuts the last open section ends the level; a quit on its panel and a restart
// bring the panel back (not the level unplayed), and Continue goes on to level 2.
TEST_F(AppTest, AQuitOnTheLevelEndPanelFindsTheLevelFinishedAfterARestart) {
    FinishedTutorialWith({{"AllMergablesList", kMiddleTool},
                          {"CarveLevel", 1},
                          {"CompletedClamps", nlohmann::json::parse("[[0,true],[1,true],[3,true],[4,true]]")}});
    const RunResult play = Run("--seed 3", kDrop);
    ASSERT_EQ(play.exitCode, 0) << play.stderrText;
    ASSERT_EQ(play.dumps.size(), 1u);
    ASSERT_EQ(play.dumps[0]["canvases"]["NextLevelCanvas"], true) << "the level ended";
    ASSERT_EQ(play.dumps[0]["level"], 1);

    const RunResult again =
        Run("", "{\"wait\":7}\n{\"dump\":\"state\"}\n{\"click\":\"ContinueButton\"}\n{\"wait\":2}\n" + kLook);
    ASSERT_EQ(again.exitCode, 0) << again.stderrText;
    ASSERT_EQ(again.dumps.size(), 2u);
    const nlohmann::json& panel = again.dumps[0];
    EXPECT_EQ(panel["level"], 1);
    EXPECT_EQ(panel["canvases"]["NextLevelCanvas"], true) << "the panel is back";
    EXPECT_EQ(panel["canvases"]["ButtonCanvas"], false) << "no drop or purchase in a finished level";
    for (const auto& clamp : panel["stage"]["clamps"]) EXPECT_TRUE(clamp["completed"].get<bool>());
    const nlohmann::json& next = again.dumps[1];
    EXPECT_EQ(next["level"], 2);
    EXPECT_EQ(next["canvases"]["ButtonCanvas"], true);
    for (const auto& clamp : next["stage"]["clamps"]) EXPECT_FALSE(clamp["completed"].get<bool>()) << "a whole new log";
}

}  // namespace
