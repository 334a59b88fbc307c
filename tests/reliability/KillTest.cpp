// The real game, killed with SIGKILL at random moments while it buys, moves, swaps and merges.
// After every kill the stored progress must be one the game actually passed through: the
// economy adds up, and the tools on the board account for every purchase.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace ww::reliability {
namespace {

constexpr int kStartGold = 1000000;
constexpr int kStartPrice = 100;
constexpr int kColumns = 3;
constexpr int kRows = 5;

// Progress that makes every action possible: plenty of gold, the tutorial done (so no first-run
// wipe), and one tier-1 tool on the board.
std::string SeedSave() {
    return nlohmann::json{{"version", 1},
                          {"entries",
                           {{"CurrentGold", kStartGold},
                            {"DealPrice", kStartPrice},
                            {"TutorialState", 1},
                            {"AllMergablesList", nlohmann::json::array({nlohmann::json::array({{1.0, 2.0}, 1})})}}}}
        .dump();
}

// A random stretch of play: purchases, and drags from cell to cell that move, swap or merge,
// with a few frames between them so that merges overlap with other actions. Each action is
// followed by a dump, the game's own word that it got that far.
std::string RandomPlay(std::mt19937& rng, int actions) {
    std::uniform_int_distribution<int> column(0, kColumns - 1), row(0, kRows - 1), pause(0, 24), kind(0, 99);
    std::string script = "{\"wait\":3.2}\n";  // the board is rebuilt and the HUD opens
    for (int i = 0; i < actions; ++i) {
        if (kind(rng) < 35) {
            script += "{\"click\":\"DealButton\"}\n";
        } else {
            script += "{\"drag\":{\"from\":{\"cell\":[" + std::to_string(column(rng)) + "," + std::to_string(row(rng)) +
                      "]},\"to\":{\"cell\":[" + std::to_string(column(rng)) + "," + std::to_string(row(rng)) + "]}}}\n";
        }
        script += "{\"dump\":\"audio\"}\n{\"frames\":" + std::to_string(pause(rng)) + "}\n";
    }
    // The tail keeps the game going well past the last action, so that a kill timed from the
    // last dumps still finds it running even when the test's thread is slow to see them.
    return script + "{\"wait\":4}\n{\"quit\":true}\n";
}

// What is wrong with a stored state, or empty when it is one the game can be in.
std::string CheckEconomy(const fs::path& dataDir) {
    const fs::path file = dataDir / "save.json";
    if (!fs::exists(file)) return "save.json is gone";
    const auto document = nlohmann::json::parse(ReadAll(file), nullptr, false);
    if (document.is_discarded() || !document.contains("entries")) return "save.json does not parse";
    const auto& e = document["entries"];
    const auto number = [&](const char* key, int fallback) {
        return e.contains(key) ? e[key].get<std::int64_t>() : fallback;
    };
    const std::int64_t gold = number("CurrentGold", 100);
    const std::int64_t price = number("DealPrice", 100);
    const std::int64_t unlocked = number("MergableLevel", 1);
    if ((price - kStartPrice) % 10 != 0 || price < kStartPrice) return "price " + std::to_string(price);
    const std::int64_t bought = (price - kStartPrice) / 10;
    const std::int64_t spent = bought * kStartPrice + 10 * bought * (bought - 1) / 2;
    if (gold + spent != kStartGold) {
        return "gold " + std::to_string(gold) + " + spent " + std::to_string(spent) + " after " +
               std::to_string(bought) + " purchases is not " + std::to_string(kStartGold);
    }
    // Two tools of a tier make one of the next: a tier-t tool stands for 2^(t-1) purchases.
    std::int64_t worth = 0;
    std::int64_t highest = 1;
    const auto layout = e.contains("AllMergablesList") ? e["AllMergablesList"] : nlohmann::json::array();
    for (const auto& entry : layout) {
        const std::int64_t tier = entry[1].get<std::int64_t>();
        if (tier < 1 || tier > 9) return "a tool of tier " + std::to_string(tier);
        worth += std::int64_t{1} << (tier - 1);
        highest = std::max(highest, tier);
    }
    if (worth != bought + 1) {
        return "the board holds " + std::to_string(worth) + " tools' worth after " + std::to_string(bought) +
               " purchases and the first tool: " + layout.dump();
    }
    if (unlocked != highest) {
        return "unlocked tier " + std::to_string(unlocked) + " but the highest tool is tier " + std::to_string(highest);
    }
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos || name.find(".damaged-") != std::string::npos) {
            return "the game found its own file damaged: " + name;
        }
    }
    return "";
}

TEST(KillTest, EveryStoredStateAfterASigkillIsOneTheGamePassedThrough) {
    TempDir work("kill");
    constexpr int kKills = 320;
    constexpr int kActions = 30;
    const int lanes = static_cast<int>(std::max(2u, std::min(4u, std::thread::hardware_concurrency())));
    std::mutex mutex;
    std::vector<std::string> failures;
    int killedMidRun = 0;
    int kills = 0;

    auto lane = [&](int index) {
        const fs::path dir = work.Path() / ("lane" + std::to_string(index));
        const fs::path data = dir / "data";
        fs::create_directories(data);
        WriteAll(data / "save.json", SeedSave());
        std::mt19937 rng(1000u + static_cast<unsigned>(index));
        for (int round = index; round < kKills; round += lanes) {
            // Every few rounds the board starts over, so that it does not just stay full.
            if (round % 40 < lanes) WriteAll(data / "save.json", SeedSave());
            GameProcess game(data, dir, RandomPlay(rng, kActions));
            if (!game.Started()) {
                std::lock_guard lock(mutex);
                failures.push_back("the game did not start");
                return;
            }
            // The moment comes from the game's own progress, not from a clock: once it reports
            // the action chosen, with a little slack so that the kill lands anywhere in what
            // follows (a write on its way, the next action), and never after the run's end.
            const auto after = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, kActions - 1)(rng));
            const int slackMicros = std::uniform_int_distribution<int>(0, 3000)(rng);
            const bool reached = game.WaitForDumps(after);
            std::this_thread::sleep_for(std::chrono::microseconds(slackMicros));
            const int status = game.Kill();
            const std::string problem = CheckEconomy(data);
            std::vector<std::string> errors = game.ErrorLines();
            std::lock_guard lock(mutex);
            ++kills;
            if (status == -SIGKILL) ++killedMidRun;
            if (!reached)
                failures.push_back("kill " + std::to_string(round) + ": the game ended before its action " +
                                   std::to_string(after) + " (status " + std::to_string(status) + ")");
            if (!problem.empty()) failures.push_back("kill " + std::to_string(round) + ": " + problem);
            if (!errors.empty()) failures.push_back("kill " + std::to_string(round) + " logged: " + errors.front());
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < lanes; ++i) threads.emplace_back(lane, i);
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(kills, kKills);
    EXPECT_GE(killedMidRun, kKills * 3 / 4) << "most kills must land while the game runs";
    EXPECT_TRUE(failures.empty()) << failures.size() << " inconsistent states, the first: " << failures.front();
    std::printf("%d kills (%d mid-run), %zu inconsistent states, %d lanes\n", kills, killedMidRun, failures.size(),
                lanes);
}

}  // namespace
}  // namespace ww::reliability
