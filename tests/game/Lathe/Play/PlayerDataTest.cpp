// The player file: its exact bytes, and reading it back at level load.

#include "PlayFixture.h"

#include "game/Lathe/Play/ChiselTable.h"
#include "game/Lathe/Play/ColorTable.h"

#include <gmock/gmock.h>

#include <fstream>

namespace ww::test {
namespace {

// Checks how the player's level and money go to disk as JSON and come back, including what happens
// to bad contents. Tests of stored data write raw text with Store and then call StartFirstLevel,
// whose frame reads the file, so the text has to be on disk first. Outcomes are read from the
// levels object, the shown money, the captured log and the directory listing. The table-driven
// tests call TearDown and SetUp themselves for each row, since gtest runs them only once around a
// whole test.
class PlayerFileTest : public PlayFixture {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // anything reads the file. Binary mode rules out newline translation.
    void Store(const std::string& text) { std::ofstream(dataDir / PlayerData::kFileName, std::ios::binary) << text; }
    // Loads the first level as the play system's first frame does.
    void StartFirstLevel() {
        Build();
        Frames(1);
    }
    [[nodiscard]] std::vector<std::filesystem::path> AsideFiles() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test; whatever follows the dash is left open.
            if (e.path().filename().string().rfind("player_data.txt.corrupt-", 0) == 0) out.push_back(e.path());
        }
        return out;
    }
};

TEST_F(PlayerFileTest, SavedBytesAreTheCompactRecordAndNothingElse) {
    PlayerData::Run().FilePath = dataDir / PlayerData::kFileName;
    ASSERT_TRUE((PlayerData{12, 123456}).Save());
    // The first record takes 37 bytes and this one 33, so a save that did not truncate would leave
    // four old bytes after the closing brace.
    ASSERT_TRUE((PlayerData{2, 250}).Save());  // shorter than what was there
    EXPECT_EQ(FileText(), "{\"levelIndex\":2,\"moneyScore\":250}");
    EXPECT_EQ((PlayerData{}).ToJson(), "{\"levelIndex\":1,\"moneyScore\":0}");
    EXPECT_EQ((PlayerData{3, -7}).ToJson(), "{\"levelIndex\":3,\"moneyScore\":-7}");
}

TEST_F(PlayerFileTest, WithoutAFileTheRecordIsMemoryOnly) {
    PlayerData::Run().FilePath = std::filesystem::path{};
    EXPECT_FALSE((PlayerData{2, 5}).Save());
    EXPECT_EQ(PlayerData::Load().status, PlayerData::LoadResult::Status::Missing);
}

TEST_F(PlayerFileTest, StoredRecordsReadBackAtLevelLoad) {
    struct Case {
        const char* stored;
        PlayerData expected;
    };
    // Level 10 is the last, so 10 is kept while 11 goes back to 1 with its money intact. The final
    // row shows the fields being limited separately: level -4 becomes 1 and money -3 becomes 0.
    const Case cases[] = {
        {nullptr, {1, 0}},  // first start
        {"{\"levelIndex\":3,\"moneyScore\":40}", {3, 40}},
        {"{\"moneyScore\":40,\"levelIndex\":2}", {2, 40}},  // another key order reads the same
        {"{\"levelIndex\":10,\"moneyScore\":9}", {10, 9}},  // the last level stays
        {"{\"levelIndex\":11,\"moneyScore\":9}", {1, 9}},   // past the last level: over again
        {"{\"levelIndex\":0,\"moneyScore\":9}", {1, 9}},    // below the first: the first
        {"{\"levelIndex\":-4,\"moneyScore\":-3}", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no file)");
        TearDown();
        SetUp();
        // A null entry leaves no file at all, unlike an empty text, which the next test counts as
        // damage.
        if (c.stored) Store(c.stored);
        StartFirstLevel();
        EXPECT_EQ(levels->GetPlayerData(), c.expected);
        EXPECT_EQ(PatternShape::Run().Current, levels->FindPattern(c.expected.levelIndex));
        EXPECT_EQ(shownMoney, c.expected.moneyScore);
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(PlayerFileTest, ADamagedFileIsMovedAsideWithOneErrorAndPlayStartsFresh) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // In turn: an object cut off before its brace, valid JSON that is not an object, an empty
    // file, and a level nested 40 arrays deep. A level of the wrong type normally costs only that
    // entry, but this nesting costs the whole file.
    const std::string damaged[] = {"{\"levelIndex\":3", "[]", "", "{\"levelIndex\":" + deep + ",\"moneyScore\":1}"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        TearDown();
        SetUp();
        Store(text);
        std::vector<std::string> errors;
        {
            LogCapture log;
            StartFirstLevel();
            for (const LogLine& line : log.Lines()) {
                if (line.level == LogLevel::Error) errors.push_back(line.message);
            }
        }
        EXPECT_EQ(levels->GetPlayerData(), (PlayerData{1, 0}));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr("player_data.txt"));
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr(aside[0].filename().string()));
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
        // The old name must be gone too; had the bytes only been copied, the next start would meet
        // the same damage.
        EXPECT_FALSE(std::filesystem::exists(dataDir / PlayerData::kFileName));
    }
}

// One damaged entry in a record that is otherwise whole, as the stores treat theirs: one error
// naming the file and the key, the entry at its default and the rest kept, the file as it was
// kept aside, and the mended record written back so that the next start finds nothing wrong.
TEST_F(PlayerFileTest, ADamagedEntryIsMendedWithOneErrorNamingItsKey) {
    struct Case {
        const char* stored;
        PlayerData expected;
        std::vector<std::string> keys;  // named by the error lines, one line each
    };
    // Values are not converted: the string "3" and the number 3.5 both give level 1. 99999999999
    // does not fit 32 bits, while 2147483647 does and fails on range. 11 passes without an error
    // because finishing level 10 writes it. A repeated key loses its value even when both copies
    // agree, so 4 and 4 become 1.
    const Case cases[] = {
        {"{\"levelIndex\":\"3\",\"moneyScore\":1}", {1, 1}, {"levelIndex"}},
        {"{\"levelIndex\":3}", {3, 0}, {"moneyScore"}},
        {"{\"levelIndex\":3.5,\"moneyScore\":1}", {1, 1}, {"levelIndex"}},
        {"{\"levelIndex\":99999999999,\"moneyScore\":1}", {1, 1}, {"levelIndex"}},
        {"{\"levelIndex\":2147483647,\"moneyScore\":5}", {1, 5}, {"levelIndex"}},
        {"{\"levelIndex\":12,\"moneyScore\":5}", {1, 5}, {"levelIndex"}},  // past what a pass writes
        {"{\"levelIndex\":0,\"moneyScore\":9}", {1, 9}, {"levelIndex"}},
        {"{\"levelIndex\":-4,\"moneyScore\":-3}", {1, 0}, {"levelIndex", "moneyScore"}},
        {"{\"levelIndex\":2,\"moneyScore\":1,\"moneyScore\":999999}", {2, 0}, {"moneyScore"}},
        {"{\"levelIndex\":4,\"levelIndex\":4,\"moneyScore\":7}", {1, 7}, {"levelIndex"}},
        {"{\"levelIndex\":11,\"moneyScore\":9}", {1, 9}, {}},  // the last level passed: over again, quietly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        Store(c.stored);
        std::vector<std::string> errors;
        {
            LogCapture log;
            StartFirstLevel();
            for (const LogLine& line : log.Lines()) {
                if (line.level == LogLevel::Error) errors.push_back(line.message);
            }
        }
        EXPECT_EQ(levels->GetPlayerData(), c.expected);
        // This covers the row without errors as well: its level 11 is on disk as 1 afterwards.
        EXPECT_EQ(FileText(), c.expected.ToJson()) << "the mended record is on the disk";
        ASSERT_EQ(errors.size(), c.keys.size());
        std::vector<std::filesystem::path> kept;
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            if (e.path().filename().string().rfind("player_data.txt.damaged-", 0) == 0) kept.push_back(e.path());
        }
        // One copy per load, not per key: the row with -4 and -3 logs two errors but keeps a
        // single file.
        EXPECT_EQ(kept.size(), c.keys.empty() ? 0u : 1u);
        for (std::size_t i = 0; i < errors.size(); ++i) {
            EXPECT_THAT(errors[i], ::testing::HasSubstr((dataDir / PlayerData::kFileName).string()));
            EXPECT_THAT(errors[i], ::testing::HasSubstr("\"" + c.keys[i] + "\""));
            // The count above is only an expectation, so this stops the test before kept[0] is
            // read from an empty list.
            ASSERT_FALSE(kept.empty());
            EXPECT_THAT(errors[i], ::testing::HasSubstr(kept[0].filename().string()));
            std::ifstream in(kept[0], std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.stored);
        }
        EXPECT_TRUE(AsideFiles().empty());
        // The next start: nothing to report.
        LogCapture again;
        EXPECT_EQ(PlayerData::Load(levels->maxLevelIndex).record, c.expected);
        EXPECT_EQ(again.CountAtLevel(LogLevel::Error), 0);
    }
}

TEST_F(PlayerFileTest, LoadRunsWhenForcedOrDueAndOnlyThen) {
    Store("{\"levelIndex\":2,\"moneyScore\":7}");
    Build();
    levels->Load(false);
    EXPECT_EQ(levels->GetPlayerData(), (PlayerData{2, 7}));
    EXPECT_FALSE(levels->NeedToReload());
    // The null serves as a marker: a load would set the pattern again, so finding it still null
    // proves that none ran.
    PatternShape::Run().Current = nullptr;
    levels->Load(false);
    EXPECT_EQ(PatternShape::Run().Current, nullptr) << "nothing due: nothing loaded";
    levels->Load(true);
    EXPECT_EQ(PatternShape::Run().Current, levels->FindPattern(2));
}

TEST(LatheTables, LookupsByIndexAndByExactName) {
    // One name appears twice and another differs only in case, so a lookup that ignored case or
    // took the last match would return a different colour. Valid indices are 0 to 2.
    const ColorTable colors({{"Red", {1, 0, 0, 1}}, {"red", {0.5f, 0, 0, 1}}, {"Red", {0, 1, 0, 1}}});
    EXPECT_EQ(colors.Count(), 3);
    EXPECT_EQ(colors.FindColorWithName("Red")->color, glm::vec4(1, 0, 0, 1)) << "the first of two";
    EXPECT_EQ(colors.FindColorWithName("RED"), nullptr);
    EXPECT_EQ(colors.GetColorInfo(1)->name, "red");
    EXPECT_EQ(colors.GetColorInfo(3), nullptr);
    EXPECT_EQ(colors.GetColorInfo(-1), nullptr);
    EXPECT_EQ(ColorInfo{}.color, glm::vec4(1.0f)) << "unedited: opaque white";
    const ChiselTable chisels({{.name = "V"}});
    EXPECT_EQ(chisels.FindChiselInfoWithName("V"), chisels.GetChiselInfoAtIndex(0));
}

}  // namespace
}  // namespace ww::test
