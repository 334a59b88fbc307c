/*
 * Checks analytics events by calling the static event functions and reading back the JSON lines
 * that the default client leaves in the test's data directory. The tests cover the written fields,
 * a path that cannot be written, and a run without a data directory. The client is static state,
 * so the fixture puts the default one back before each test.
 */
#include "game/Analytics/VexoAnalytics.h"

#include "game/MergeTestSupport.h"

#include <sstream>

namespace ww::test {
namespace {

// Parses line by line; a malformed or blank line makes the parser throw, which fails the calling
// test.
std::vector<nlohmann::json> ReadLines(const fs::path& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

class VexoAnalyticsTest : public MergeTest {
protected:
    void SetUp() override {
        MergeTest::SetUp();
        VexoAnalytics::SetClient(nullptr);  // the default file client
    }
    [[nodiscard]] fs::path File() const { return Dir() / "analytics.jsonl"; }
};

TEST_F(VexoAnalyticsTest, DefaultClientAppendsOneJsonLinePerEventToTheDataDirectory) {
    VexoAnalytics::MissionCompleted(false, "Deal", "DealButton", "3", 0);
    // The four nullopt arguments must still appear as JSON nulls, while the 0 for attemptNum must
    // stay a number.
    VexoAnalytics::LevelComplete(4, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Level", "Level");

    const auto lines = ReadLines(File());
    // Fatal on purpose: the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "MissionCompleted");
    EXPECT_EQ(lines[0]["isTutorial"], false);
    EXPECT_EQ(lines[0]["missionType"], "Deal");
    EXPECT_EQ(lines[0]["missionName"], "DealButton");
    EXPECT_EQ(lines[0]["missionID"], "3");
    EXPECT_EQ(lines[0]["userScore"], 0);
    // Fields the call did not pass are expected as null.
    EXPECT_TRUE(lines[0]["attemptNum"].is_null());
    EXPECT_TRUE(lines[0]["additionalData"].is_null());
    EXPECT_TRUE(lines[0]["reward"].is_null());

    EXPECT_EQ(lines[1]["event"], "LevelComplete");
    EXPECT_EQ(lines[1]["level"], 4);
    EXPECT_EQ(lines[1]["attemptNum"], 0);
    EXPECT_TRUE(lines[1]["score"].is_null());
    EXPECT_TRUE(lines[1]["levelCollection1"].is_null());
    EXPECT_EQ(lines[1]["missionType"], "Level");
    EXPECT_EQ(lines[1]["missionName"], "Level");
    EXPECT_TRUE(lines[1]["isTutorial"].is_null());
}

TEST_F(VexoAnalyticsTest, FailedWritesAreLoggedOnceAndNeverThrow) {
    fs::create_directories(File());  // a directory where the file should be: every write fails
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(VexoAnalytics::MissionCompleted(false, "Drop", "DropButton", "1", 0));
    EXPECT_EQ(Log().CountContaining("Cannot save \"" + File().string()), 1);

    // The directory is empty, so remove can delete it and free the path.
    fs::remove(File());
    VexoAnalytics::MissionCompleted(false, "Drop", "DropButton", "1", 0);
    EXPECT_EQ(ReadLines(File()).size(), 1u) << "writing works again once the path is free";

    // Blocks the path again after a successful write, to show that success does not re-arm the log
    // message.
    fs::remove(File());
    fs::create_directories(File());
    VexoAnalytics::MissionCompleted(false, "Drop", "DropButton", "1", 0);
    EXPECT_EQ(Log().CountContaining("Cannot save"), 1) << "one line for the directory, for the whole run";
}

TEST_F(VexoAnalyticsTest, WithoutADataDirectoryEventsAreDroppedQuietly) {
    // Reopens the stores with an empty argument, so the event has nowhere to go; neither a file
    // nor an error may result.
    GameStores::Open({});
    VexoAnalytics::MissionCompleted(false, "Merge", "MergeCompleted", "1", 2);
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Log().CountAtLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace ww::test
