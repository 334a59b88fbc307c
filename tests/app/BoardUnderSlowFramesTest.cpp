// The merge board played through the real binary at long frame steps, as a slow phone or a
// software-rendered browser runs it: purchases and drags from the first frames, while the saved
// board is still being rebuilt one tool a frame, and restarts cutting play off. Whatever happens,
// every tool paid for is on the board and in save.json.

#include "AppRun.h"

#include <random>

namespace app_test {
namespace {

constexpr int kStartGold = 1000000;
constexpr int kStartPrice = 100;
constexpr int kCellsX = 3;
constexpr int kCellsY = 5;

// What is wrong with gold, price and the saved tiers, or "" when they agree: the price counts
// the purchases, the gold paid for exactly those, and the saved tools are worth the start's
// tools and one tier-1 tool per purchase (a merge makes one tool of the next tier from two).
std::string EconomyFault(int gold, int price, const std::vector<int>& tiers, int startWorth) {
    if (price < kStartPrice || (price - kStartPrice) % 10 != 0) return "price " + std::to_string(price);
    const int bought = (price - kStartPrice) / 10;
    const int spent = bought * kStartPrice + 10 * bought * (bought - 1) / 2;
    if (gold + spent != kStartGold) {
        return "gold " + std::to_string(gold) + " + spent " + std::to_string(spent) + " after " +
               std::to_string(bought) + " purchases";
    }
    int worth = 0;
    for (int tier : tiers) worth += 1 << (tier - 1);
    if (worth != startWorth + bought) {
        return "the saved tools are worth " + std::to_string(worth) + " tier-1 tools after " + std::to_string(bought) +
               " purchases on a start worth " + std::to_string(startWorth);
    }
    return "";
}

std::vector<int> SavedTiers(const nlohmann::json& state) {
    std::vector<int> tiers;
    for (const auto& entry : state["saved"]) tiers.push_back(entry["tier"].get<int>());
    return tiers;
}

// A dumped board against its purchases, plus what holds at any moment: no cell taken by no tool
// (no gift box comes in these runs) and no tool in the registry beyond one per cell.
std::string StateFault(const nlohmann::json& state, int startWorth) {
    std::string fault = EconomyFault(state["gold"], state["dealPrice"], SavedTiers(state), startWorth);
    if (!fault.empty()) return fault;
    int onCells = 0;
    for (const auto& cell : state["cells"]) {
        if (!cell["tier"].is_null()) ++onCells;
        if (cell["state"] == "OCCUPIED" && cell["tier"].is_null())
            return "cell " + cell["id"].dump() + " is taken by nothing";
    }
    if (state["tools"].get<int>() > onCells + 2) {
        // A merge under way holds its two tools while their cell names one of them.
        return std::to_string(state["tools"].get<int>()) + " live tools for " + std::to_string(onCells) +
               " taken cells";
    }
    return "";
}

// At rest, besides: every live tool rests on a cell that names it, under its saved entry.
std::string RestFault(const nlohmann::json& state, int startWorth) {
    std::string fault = StateFault(state, startWorth);
    if (!fault.empty()) return fault;
    std::size_t onCells = 0;
    for (const auto& cell : state["cells"]) {
        if (cell["tier"].is_null()) continue;
        ++onCells;
        const bool saved = std::any_of(state["saved"].begin(), state["saved"].end(), [&](const nlohmann::json& e) {
            return e["id"] == cell["id"] && e["tier"] == cell["tier"];
        });
        if (!saved) return "the tool on " + cell["id"].dump() + " is not saved there";
    }
    if (state["tools"].get<std::size_t>() != onCells) {
        return state["tools"].dump() + " live tools, " + std::to_string(onCells) + " on cells";
    }
    if (state["saved"].size() != onCells)
        return std::to_string(state["saved"].size()) + " saved tools, " + std::to_string(onCells) + " on cells";
    return "";
}

// save.json as the next start reads it.
std::string FileFault(const nlohmann::json& entries, int startWorth) {
    std::vector<int> tiers;
    for (const auto& entry : entries.value("AllMergablesList", nlohmann::json::array()))
        tiers.push_back(entry[1].get<int>());
    return EconomyFault(entries.value("CurrentGold", 100), entries.value("DealPrice", 100), tiers, startWorth);
}

// A saved board of `tools` tier-1 tools, row by row from the bottom, with the gold and price of
// `tools - 1` purchases after one seeded tool.
nlohmann::json SavedBoard(int tools) {
    nlohmann::json layout = nlohmann::json::array();
    for (int i = 0; i < tools; ++i)
        layout.push_back({{static_cast<float>(i % kCellsX), static_cast<float>(i / kCellsX)}, 1});
    const int bought = tools - 1;
    const int spent = bought * kStartPrice + 10 * bought * (bought - 1) / 2;
    return {
        {"CurrentGold", kStartGold - spent}, {"DealPrice", kStartPrice + 10 * bought}, {"AllMergablesList", layout}};
}

class BoardUnderSlowFramesTest : public AppTest {
protected:
    // The Deal button's place on screen (the layout does not depend on the frame step), so that
    // a script can press it before the HUD is there: those presses fall on the loading screen.
    nlohmann::json DealButton() {
        FinishedTutorialWith(SavedBoard(1));
        const RunResult r = Run("", "{\"wait\":4}\n{\"locate\":\"DealButton\"}\n");
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        if (r.dumps.empty()) return nullptr;
        return {{"x", r.dumps.back()["x"]}, {"y", r.dumps.back()["y"]}};
    }
};

TEST_F(BoardUnderSlowFramesTest, DealPressedFromTheFirstFramesBuysEveryFreeCellAndNoMore) {
    const nlohmann::json deal = DealButton();
    ASSERT_FALSE(deal.is_null());
    struct Case {
        const char* fixedDt;
        int savedTools;
    };
    // From 0.1 s a frame the rebuild of a full board, one tool a frame, outlasts the 1 s the
    // start-up waits after starting it; from 0.2 s also the rebuild of 12 tools. The presses
    // come from the first frame on, the early ones on the loading screen.
    for (const Case c : {Case{"0.016667", 15}, Case{"0.033", 12}, Case{"0.1", 15}, Case{"0.15", 15}, Case{"0.2", 12},
                         Case{"0.3", 12}}) {
        SCOPED_TRACE(std::string("fixed-dt ") + c.fixedDt + ", " + std::to_string(c.savedTools) + " saved tools");
        FinishedTutorialWith(SavedBoard(c.savedTools));
        std::string script;
        for (int i = 0; i < 60; ++i) script += nlohmann::json({{"click", deal}}).dump() + "\n";
        script += "{\"wait\":2}\n{\"dump\":\"state\"}\n";
        const RunResult r = Run(std::string("--seed 3 --fixed-dt ") + c.fixedDt, script);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        ASSERT_EQ(r.dumps.size(), 1u);
        const nlohmann::json& state = r.dumps[0];
        EXPECT_EQ(RestFault(state, 1), "") << state.dump();
        EXPECT_EQ(OccupiedCells(state).size(), static_cast<std::size_t>(kCellsX * kCellsY))
            << "every free cell was bought";
        EXPECT_EQ(FileFault(SavedEntries(), 1), "");
        EXPECT_EQ(SavedEntries()["AllMergablesList"].size(), static_cast<std::size_t>(kCellsX * kCellsY));
    }
}

// The browser's reload loop on the desktop: runs on one data directory, each playing purchases
// and drags at random from its first frames and cut off mid-play, the next reading what it left.
TEST_F(BoardUnderSlowFramesTest, RandomPlayCutOffByRestartsKeepsEveryToolPaidFor) {
    const nlohmann::json deal = DealButton();
    ASSERT_FALSE(deal.is_null());
    for (const char* fixedDt : {"0.1", "0.08", "0.033"}) {
        SCOPED_TRACE(std::string("fixed-dt ") + fixedDt);
        FinishedTutorialWith(SavedBoard(1));
        std::mt19937 random(20270103);
        auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        for (int run = 0; run < 12; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            // Cells resolve once the grid is built, 2 s in; the HUD opens a second later, and
            // the rebuild of the saved board may still be going on.
            std::string script = "{\"wait\":" + std::to_string(2.0 + 0.1 * below(16)) + "}\n";
            for (int action = 0; action < 30; ++action) {
                if (below(100) < 35) {
                    script += nlohmann::json({{"click", deal}}).dump() + "\n";
                } else {
                    const nlohmann::json drag = {{"from", {{"cell", {below(kCellsX), below(kCellsY)}}}},
                                                 {"to", {{"cell", {below(kCellsX), below(kCellsY)}}}}};
                    script += nlohmann::json({{"drag", drag}}).dump() + "\n";
                }
                script += "{\"frames\":" + std::to_string(below(12)) + "}\n{\"dump\":\"state\"}\n";
            }
            const RunResult r =
                Run(std::string("--seed ") + std::to_string(run + 1) + " --fixed-dt " + fixedDt, script);
            ASSERT_EQ(r.exitCode, 0) << r.stderrText;
            for (std::size_t i = 0; i < r.dumps.size(); ++i) {
                ASSERT_EQ(StateFault(r.dumps[i], 1), "") << "after action " << i << ": " << r.dumps[i].dump();
            }
            ASSERT_EQ(FileFault(SavedEntries(), 1), "") << SavedEntries().dump();
        }
    }
}

}  // namespace
}  // namespace app_test
