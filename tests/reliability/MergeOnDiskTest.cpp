// A merge on disk: its outcome is stored when it starts, so that a crash during its animation
// cannot bring both tools back, and a tool bought into the cell the dragged tool left is stored
// at once rather than when the merge ends.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "MergeGame.h"
#include "engine/store/SaveStore.h"

namespace ww::reliability {
namespace {

// The saved layout as the file holds it: cell -> tier.
std::map<std::pair<float, float>, int> StoredLayout(const fs::path& data) {
    SaveStore::WaitForAllWrites();
    std::map<std::pair<float, float>, int> layout;
    const auto document = nlohmann::json::parse(ReadAll(data / "save.json"));
    for (const auto& entry : document["entries"]["AllMergablesList"]) {
        layout[{entry[0][0].get<float>(), entry[0][1].get<float>()}] = entry[1].get<int>();
    }
    return layout;
}

TEST(MergeOnDisk, TheMergeIsStoredWhenItStartsAndAToolBoughtIntoTheCellItFreedIsStoredAtOnce) {
    SetLogToStderr(false);
    TempDir dir("merge-disk");
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    // A full board: two tier-1 tools to merge, (0,0) onto (1,0), and thirteen others that do not.
    nlohmann::json layout = nlohmann::json::array();
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int index = y * 3 + x;
            const int tier = index < 2 ? 1 : 2 + (index % 8);
            layout.push_back({{static_cast<float>(x), static_cast<float>(y)}, tier});
        }
    }
    WriteAll(data / "save.json", nlohmann::json{{"version", 1},
                                                {"entries",
                                                 {{"CurrentGold", 5000},
                                                  {"DealPrice", 100},
                                                  {"TutorialState", 1},
                                                  {"MergableLevel", 9},
                                                  {"AllMergablesList", layout}}}}
                                     .dump());
    {
        MergeGame game(data);
        ASSERT_TRUE(game.HudOpen());
        game.Tap({2.0f, 2.0f});  // the run's first press, which lets dragging start
        game.Drag({0.0f, 0.0f}, {1.0f, 0.0f});
        game.Frames(2);
        // The merge is playing: both tools still on screen, its outcome already on disk.
        auto stored = StoredLayout(data);
        EXPECT_EQ(stored.count({0.0f, 0.0f}), 0u) << "the dragged tool's cell is free on disk as on the board";
        EXPECT_EQ(stored[std::make_pair(1.0f, 0.0f)], 2);
        EXPECT_EQ(stored.size(), 14u);

        // The only free cell is the one the dragged tool left: a purchase now lands there.
        game.Buy(1);
        stored = StoredLayout(data);
        EXPECT_EQ(stored[std::make_pair(0.0f, 0.0f)], 1) << "the tool bought during the merge is on disk at once";
        EXPECT_EQ(stored[std::make_pair(1.0f, 0.0f)], 2);
        EXPECT_EQ(stored.size(), 15u);
        EXPECT_EQ(game.Tools(), 16u) << "checked while the merge still plays (both its tools still there)";
        game.Frames(90);
        EXPECT_EQ(StoredLayout(data), stored) << "the merge's end changes nothing more on disk";
    }
    SetLogToStderr(true);
}

}  // namespace
}  // namespace ww::reliability
