// Runs the real binary headless with a script on standard input and reads what it prints.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;  // every stdout line that is JSON
    std::string stderrText;
};

class AppTest : public ::testing::Test {
protected:
    AppTest() {
        dir_ = std::filesystem::temp_directory_path() /
               ("woodwright-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        FreshDataDirectory();
    }
    ~AppTest() override { std::filesystem::remove_all(dir_); }

    RunResult Run(const std::string& args, const std::string& script) {
        const auto scriptPath = dir_ / "script.jsonl";
        const auto errPath = dir_ / "stderr.txt";
        std::ofstream(scriptPath) << script;
        const std::string cmd = std::string(WOODWRIGHT_BINARY) + " --headless --data-dir '" + (dir_ / "data").string() +
                                "' " + args + " --script - < '" + scriptPath.string() + "' 2> '" + errPath.string() + "'";
        RunResult result;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return result;
        std::string out;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) result.dumps.push_back(std::move(j));
        }
        std::ifstream err(errPath);
        result.stderrText.assign(std::istreambuf_iterator<char>(err), {});
        return result;
    }

    // An empty data directory: the next run is a first start.
    void FreshDataDirectory() {
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::create_directories(dir_ / "data");
    }

    // A data directory as a player who finished the tutorial left it: these save entries only.
    void FinishedTutorialWith(const nlohmann::json& entries) {
        FreshDataDirectory();
        nlohmann::json save = {{"version", 1}, {"entries", entries}};
        save["entries"]["TutorialState"] = 1;
        std::ofstream(dir_ / "data" / "save.json") << save.dump();
    }

    std::filesystem::path dir_;
};

bool HasObject(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o["name"] == name || HasObject(o["children"], name)) return true;
    }
    return false;
}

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

std::vector<nlohmann::json> OccupiedCells(const nlohmann::json& state) {
    std::vector<nlohmann::json> out;
    for (const auto& cell : state["cells"]) {
        if (cell["state"] == "OCCUPIED") out.push_back(cell);
    }
    return out;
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
