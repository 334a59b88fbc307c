#pragma once
// Runs the real binary headless, with a script on standard input or the built-in player, on a
// private data directory, and reads what it prints.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace app_test {

struct RunResult {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;  // every stdout line that is JSON
    std::vector<std::string> lines;     // every other stdout line (the bot's)
    std::string stderrText;
};

class AppTest : public ::testing::Test {
protected:
    AppTest() {
        dir_ =
            std::filesystem::temp_directory_path() / ("woodwright-app-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        FreshDataDirectory();
    }
    ~AppTest() override { std::filesystem::remove_all(dir_); }

    [[nodiscard]] std::filesystem::path Data() const { return dir_ / "data"; }

    RunResult Run(const std::string& args, const std::string& script) {
        const auto scriptPath = dir_ / "script.jsonl";
        std::ofstream(scriptPath) << script;
        return Launch(args + " --script - < '" + scriptPath.string() + "'");
    }
    // The built-in player, headless, for `levels` levels.
    RunResult RunBot(int levels, const std::string& args = "--fixed-dt 0.02") {
        return Launch("--bot --levels " + std::to_string(levels) + " " + args);
    }

    RunResult Launch(const std::string& args) {
        const auto errPath = dir_ / "stderr.txt";
        const std::string cmd = std::string(WOODWRIGHT_BINARY) + " --headless --data-dir '" + (dir_ / "data").string() +
                                "' " + args + " 2> '" + errPath.string() + "'";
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
            if (!j.is_discarded()) {
                result.dumps.push_back(std::move(j));
            } else if (!line.empty()) {
                result.lines.push_back(line);
            }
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

    // The data directory's save store entries, as the game left them.
    [[nodiscard]] nlohmann::json SavedEntries(const char* file = "save.json") const {
        std::ifstream in(dir_ / "data" / file);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        return j.is_object() && j.contains("entries") ? j["entries"] : nlohmann::json::object();
    }

    std::filesystem::path dir_;
};

inline bool HasObject(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o["name"] == name || HasObject(o["children"], name)) return true;
    }
    return false;
}

// The first object of that name in a scene dump (depth first), or null.
inline const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o["name"] == name) return &o;
        if (const nlohmann::json* found = FindObject(o["children"], name)) return found;
    }
    return nullptr;
}

inline bool ShownIn(const nlohmann::json& scene, const std::string& name) {
    const nlohmann::json* o = FindObject(scene["objects"], name);
    return o && (*o)["activeInHierarchy"].get<bool>();
}

inline std::vector<nlohmann::json> OccupiedCells(const nlohmann::json& state) {
    std::vector<nlohmann::json> out;
    for (const auto& cell : state["cells"]) {
        if (cell["state"] == "OCCUPIED") out.push_back(cell);
    }
    return out;
}

// Moves the chisel through the real drag: each drag grabs above the piece and moves the finger by
// one short step, slow enough for the chisel to keep up, so the chisel travels exactly that step.
// `from` is where the chisel stands (its start point unless an earlier path moved it); `step`
// the finger's travel per drag.
inline std::string LatheChiselPath(const std::vector<std::array<float, 2>>& waypoints, float step = 0.12f,
                                   std::array<float, 2> from = {0.0f, -1.05f}) {
    std::string script;
    std::array<float, 2> at = from;
    for (const auto& to : waypoints) {
        const float dx = to[0] - at[0];
        const float dy = to[1] - at[1];
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / step)));
        for (int i = 0; i < steps; ++i) {
            const float sx = dx / static_cast<float>(steps);
            const float sy = dy / static_cast<float>(steps);
            script += "{\"drag\":{\"from\":{\"lathe\":[0,1.4]},\"to\":{\"lathe\":[" + std::to_string(sx) + "," +
                      std::to_string(1.4f + sy) + "]}}}\n";
        }
        at = to;
    }
    return script;
}

// Level 1's barrel (radius 0.28 at the ends, 0.66 in the middle) under a round head of radius
// 0.07, entered from below near the left end.
inline std::vector<std::array<float, 2>> BarrelCut() {
    std::vector<std::array<float, 2>> path = {{-1.35f, -1.15f}, {-1.35f, -0.42f}, {-1.75f, -0.41f}};
    for (int i = 0; i <= 35; ++i) {
        const float x = -1.75f + 0.1f * static_cast<float>(i);
        const float t = std::clamp(1.0f - std::abs(x) / 1.5f, 0.0f, 1.0f);
        const float r = 0.28f + 0.38f * t * t * (3.0f - 2.0f * t);
        path.push_back({x, -r - 0.075f});
    }
    path.push_back({1.75f, -1.15f});
    return path;
}

// After the cut: Done, a stroke of paint, Done, one sticker, Finish, and the time for the verdict
// and the bar to come.
inline std::string LathePaintStampAndFinish() {
    return "{\"click\":\"NextButton\"}\n{\"wait\":1.5}\n"
           "{\"drag\":{\"from\":{\"lathe\":[-1.0,0.05]},\"to\":{\"lathe\":[1.0,0.2]}}}\n{\"frames\":5}\n"
           "{\"click\":\"NextButton\"}\n{\"wait\":0.6}\n{\"click\":{\"lathe\":[0.2,0.1]}}\n{\"frames\":5}\n"
           "{\"click\":\"NextButton\"}\n{\"wait\":6}\n";
}

}  // namespace app_test
