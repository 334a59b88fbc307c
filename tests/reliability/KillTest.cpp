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
// with a few frames between them so that merges overlap with other actions.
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
        script += "{\"frames\":" + std::to_string(pause(rng)) + "}\n";
    }
    return script + "{\"wait\":1.5}\n{\"quit\":true}\n";
}

// What is wrong with a stored state, or empty when it is one the game can be in.
std::string CheckEconomy(const fs::path& dataDir) {
    const fs::path file = dataDir / "save.json";
    if (!fs::exists(file)) return "save.json is gone";
    const auto document = nlohmann::json::parse(ReadAll(file), nullptr, false);
    if (document.is_discarded() || !document.contains("entries")) return "save.json does not parse";
    const auto& e = document["entries"];
    const auto number = [&](const char* key, int fallback) { return e.contains(key) ? e[key].get<std::int64_t>() : fallback; };
    const std::int64_t gold = number("CurrentGold", 100);
    const std::int64_t price = number("DealPrice", 100);
    const std::int64_t unlocked = number("MergableLevel", 1);
    if ((price - kStartPrice) % 10 != 0 || price < kStartPrice) return "price " + std::to_string(price);
    const std::int64_t bought = (price - kStartPrice) / 10;
    const std::int64_t spent = bought * kStartPrice + 10 * bought * (bought - 1) / 2;
    if (gold + spent != kStartGold) {
        return "gold " + std::to_string(gold) + " + spent " + std::to_string(spent) + " after " + std::to_string(bought) +
               " purchases is not " + std::to_string(kStartGold);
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

// How long a run of the game played to its end lasts on this machine, with as many running side
// by side as the lanes will run: the shortest of such a batch, after a first batch that warms the
// caches (a cold first start is slower than every later one, and kills timed by it would land
// after most runs had ended).
double CalibrateSeconds(const fs::path& work, int lanes) {
    double shortest = 0.0;
    for (int batch = 0; batch < 2; ++batch) {
        std::vector<double> seconds(static_cast<std::size_t>(lanes), 0.0);
        std::vector<std::thread> runs;
        for (int i = 0; i < lanes; ++i) {
            runs.emplace_back([&, i] {
                const fs::path data = work / ("calibration" + std::to_string(i));
                fs::create_directories(data);
                WriteAll(data / "save.json", SeedSave());
                std::mt19937 rng(7);
                const auto started = std::chrono::steady_clock::now();
                GameProcess game(data, work, RandomPlay(rng, 30));
                game.Wait();
                seconds[static_cast<std::size_t>(i)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            });
        }
        for (std::thread& t : runs) t.join();
        shortest = *std::min_element(seconds.begin(), seconds.end());
    }
    return shortest;
}

TEST(KillTest, EveryStoredStateAfterASigkillIsOneTheGamePassedThrough) {
    TempDir work("kill");
    constexpr int kKills = 320;
    const int lanes = static_cast<int>(std::max(2u, std::min(4u, std::thread::hardware_concurrency())));
    const double runSeconds = CalibrateSeconds(work.Path(), lanes);
    ASSERT_GT(runSeconds, 0.0);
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
        // The machine may get quicker after the calibration (other work on it ends): a run that
        // ended before its kill narrows the lane's window to what the runs take now.
        double window = runSeconds;
        for (int round = index; round < kKills; round += lanes) {
            // Every few rounds the board starts over, so that it does not just stay full.
            if (round % 40 < lanes) WriteAll(data / "save.json", SeedSave());
            GameProcess game(data, dir, RandomPlay(rng, 30));
            if (!game.Started()) {
                std::lock_guard lock(mutex);
                failures.push_back("the game did not start");
                return;
            }
            const double delay = std::uniform_real_distribution<double>(0.0, window)(rng);
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            const int status = game.Kill();
            if (status != -SIGKILL) window = std::max(0.05, 0.9 * delay);
            const std::string problem = CheckEconomy(data);
            std::vector<std::string> errors = game.ErrorLines();
            std::lock_guard lock(mutex);
            ++kills;
            if (status == -SIGKILL) ++killedMidRun;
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
    std::printf("%d kills (%d mid-run), %zu inconsistent states, %d lanes, %.2f s per full run\n", kills, killedMidRun,
                failures.size(), lanes, runSeconds);
}

}  // namespace
}  // namespace ww::reliability
