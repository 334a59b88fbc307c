// Whole games through the real binary: the tutorial, levels played to their end by the
// built-in player, restarts in between, and the same game again from the same seed.

#include "AppRun.h"

#include <regex>

namespace {

using namespace app_test;

constexpr const char* kSeed = "--seed 5 --fixed-dt 0.02";
// Seconds a drop of the first levels takes from the press to the board's return, with room.
constexpr const char* kDropAndReturn = "{\"wait\":10}\n";

std::string Line(const nlohmann::json& command) {
    return command.dump() + "\n";
}

// Everything a run printed, in order, for comparing two runs.
struct Played {
    std::vector<nlohmann::json> dumps;
    std::vector<std::string> botLines;
};

class PlayThroughTest : public AppTest {
protected:
    // From an empty data directory: the tutorial's drop, its return, the purchase and the merge.
    // The merge needs the cells the purchase chose, so a first run learns them (the same seed
    // chooses the same cells).
    std::vector<nlohmann::json> PlayTutorial() {
        const std::string untilPurchase =
            std::string("{\"wait\":4}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n") + "{\"click\":\"DropButton\"}\n" +
            kDropAndReturn + "{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n" +
            "{\"click\":\"DealButton\"}\n{\"wait\":1.5}\n{\"dump\":\"state\"}\n{\"dump\":\"scene\"}\n";
        FreshDataDirectory();
        const RunResult learn = Run(kSeed, untilPurchase);
        EXPECT_EQ(learn.exitCode, 0) << learn.stderrText;
        if (learn.dumps.size() != 6u) {
            ADD_FAILURE() << "the tutorial's first steps printed " << learn.dumps.size() << " dumps";
            return {};
        }
        const auto cells = OccupiedCells(learn.dumps[4]);
        EXPECT_EQ(cells.size(), 2u);
        if (cells.size() != 2u) return {};

        FreshDataDirectory();
        const RunResult played = Run(
            kSeed, untilPurchase +
                       Line({{"drag", {{"from", {{"cell", cells[0]["id"]}}}, {"to", {{"cell", cells[1]["id"]}}}}}}) +
                       "{\"wait\":2}\n{\"dump\":\"state\"}\n");
        EXPECT_EQ(played.exitCode, 0) << played.stderrText;
        EXPECT_EQ(std::vector<nlohmann::json>(played.dumps.begin(), played.dumps.begin() + 6), learn.dumps)
            << "the same seed plays the same first steps";
        return played.dumps;
    }

    // The tutorial, level 1 to its next-level panel and on into level 2, a drop in level 2, and
    // a restart.
    Played PlayFromAFreshStart() {
        Played p;
        p.dumps = PlayTutorial();
        const RunResult level1 = RunBot(1, kSeed);
        EXPECT_EQ(level1.exitCode, 0) << level1.stderrText;
        p.botLines = level1.lines;
        const RunResult level2 =
            Run(kSeed, std::string("{\"wait\":4}\n{\"dump\":\"state\"}\n{\"click\":\"DropButton\"}\n") +
                           kDropAndReturn + "{\"dump\":\"state\"}\n");
        EXPECT_EQ(level2.exitCode, 0) << level2.stderrText;
        const RunResult restart = Run(kSeed, "{\"wait\":4}\n{\"dump\":\"state\"}\n");
        EXPECT_EQ(restart.exitCode, 0) << restart.stderrText;
        for (const RunResult* r : {&level2, &restart}) p.dumps.insert(p.dumps.end(), r->dumps.begin(), r->dumps.end());
        return p;
    }
};

TEST_F(PlayThroughTest, TheTutorialLevelOneAndARestartInLevelTwo) {
    const Played p = PlayFromAFreshStart();
    ASSERT_EQ(p.dumps.size(), 10u);
    const auto& start = p.dumps[0];
    EXPECT_EQ(start["tutorialState"], 0);
    EXPECT_EQ(start["tools"], 1);
    EXPECT_TRUE(ShownIn(p.dumps[1], "DropButton"));
    EXPECT_TRUE(ShownIn(p.dumps[1], "HandDropButton"));
    EXPECT_FALSE(ShownIn(p.dumps[1], "DealButton")) << "Drop comes first";

    const auto& returned = p.dumps[2];
    EXPECT_EQ(returned["dropState"], "GRID");
    EXPECT_EQ(returned["canvases"]["ButtonCanvas"], true) << "the board is back";
    EXPECT_EQ(returned["tools"], 1) << "with its tool rebuilt";
    EXPECT_GT(returned["gold"].get<int>(), 100) << "the drop paid";
    EXPECT_TRUE(ShownIn(p.dumps[3], "DealButton"));
    EXPECT_TRUE(ShownIn(p.dumps[3], "HandDealButton"));
    EXPECT_FALSE(ShownIn(p.dumps[3], "DropButton"));

    EXPECT_EQ(p.dumps[4]["tools"], 2);
    EXPECT_FALSE(ShownIn(p.dumps[5], "HandDealButton"));
    EXPECT_TRUE(ShownIn(p.dumps[5], "Hand")) << "the merge gesture";

    const auto& merged = p.dumps[6];
    EXPECT_EQ(merged["tutorialState"], 1);
    EXPECT_EQ(merged["tools"], 1);
    EXPECT_EQ(merged["mergableLevel"], 2);

    ASSERT_EQ(p.botLines.size(), 2u);
    EXPECT_TRUE(std::regex_match(
        p.botLines[0], std::regex(R"(level 1: \d+ drops?, \d+ gold earned, [0-9.]+ s, \d+ gold held, deal \d+)")))
        << p.botLines[0];

    // Level 2 starts with the finished tier (1, on sale in level 1) gone from the layout.
    const auto& level2 = p.dumps[7];
    EXPECT_EQ(level2["level"], 2);
    EXPECT_EQ(level2["canvases"]["LoadingCanvas"], false);
    for (const auto& saved : level2["saved"]) EXPECT_NE(saved["tier"], 1) << saved.dump();
    EXPECT_EQ(level2["tools"], static_cast<int>(level2["saved"].size())) << "every saved tool rebuilt";
    for (const auto& w : level2["stage"]["blendWeights"]) EXPECT_EQ(w, 0.0) << "the new log starts whole";
    for (const auto& [bark, off] : level2["stage"]["barkSave"].items()) EXPECT_FALSE(off.get<bool>()) << bark;

    // The restart in the middle of level 2 brings back what the drop left.
    const auto& carved = p.dumps[8];
    const auto& again = p.dumps[9];
    EXPECT_NE(carved["stage"]["blendWeights"], level2["stage"]["blendWeights"]) << "the drop carved";
    for (const char* key : {"level", "gold", "dealPrice", "mergableLevel", "saved", "tutorialState"}) {
        EXPECT_EQ(again[key], carved[key]) << key;
    }
    EXPECT_EQ(again["tools"], static_cast<int>(carved["saved"].size()));
    EXPECT_EQ(again["stage"]["barkSave"], carved["stage"]["barkSave"]);
    EXPECT_EQ(again["stage"]["blendWeights"], carved["stage"]["blendWeights"]);

    // The same seed plays the same game.
    const Played replay = PlayFromAFreshStart();
    EXPECT_EQ(replay.dumps, p.dumps);
    ASSERT_EQ(replay.botLines.size(), p.botLines.size());
    EXPECT_EQ(replay.botLines[0], p.botLines[0]);
}

// The player's progress survives level ends and restarts: three levels, the settings switched
// off, three more (past the levels whose end once wiped the stores), and a restart.
TEST_F(PlayThroughTest, ARestartAfterLevelSixKeepsEveryProgress) {
    const RunResult first = RunBot(3);
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    const RunResult settings =
        Run("",
            "{\"wait\":4}\n{\"click\":\"SettingsButton\"}\n{\"wait\":0.5}\n"
            "{\"click\":\"Sound\"}\n{\"wait\":0.2}\n{\"click\":\"Vibration\"}\n{\"wait\":0.2}\n");
    ASSERT_EQ(settings.exitCode, 0) << settings.stderrText;
    const RunResult second = RunBot(3);
    ASSERT_EQ(second.exitCode, 0) << second.stderrText;
    ASSERT_EQ(second.lines.size(), 4u);
    EXPECT_EQ(second.lines[2].rfind("level 6: ", 0), 0u) << second.lines[2];
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(second.lines[3], m, std::regex(R"(level 7 ready with (\d+) gold and a deal of (\d+))")))
        << second.lines[3];
    const int gold = std::stoi(m[1]);
    const int price = std::stoi(m[2]);
    const nlohmann::json stored = SavedEntries();

    const RunResult restart = Run("", "{\"wait\":4}\n{\"dump\":\"state\"}\n");
    ASSERT_EQ(restart.exitCode, 0) << restart.stderrText;
    ASSERT_EQ(restart.dumps.size(), 1u);
    const auto& state = restart.dumps[0];
    EXPECT_EQ(state["tutorialState"], 1) << "no second tutorial";
    EXPECT_EQ(state["level"], 7);
    EXPECT_EQ(state["gold"], gold);
    EXPECT_EQ(state["dealPrice"], price);
    EXPECT_GT(price, 100);
    EXPECT_EQ(state["mergableLevel"], stored["MergableLevel"]);
    EXPECT_GE(state["mergableLevel"].get<int>(), 6) << "the tiers unlocked on the way";
    EXPECT_FALSE(state["saved"].empty());
    EXPECT_EQ(state["saved"].size(), stored["AllMergablesList"].size());
    EXPECT_EQ(state["tools"], static_cast<int>(state["saved"].size()));
    const nlohmann::json prefs = SavedEntries("preferences.json");
    EXPECT_EQ(prefs.value("SoundOnOffCheck", 0), 1) << prefs.dump();
    EXPECT_EQ(prefs.value("VibroOnOffCheck", 0), 1) << prefs.dump();
}

}  // namespace
