// The merge game on a disk that refuses its writes: at the creation of the temporary, the write,
// the flush and the rename (a full disk, a read-only directory), and with a directory where the
// save file should be. The game plays on, the last good file stays as it was, and one clear
// error line says what happened.

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "MergeGame.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SaveStore.h"

namespace ww::reliability {
namespace {

const std::string kProgress =
    R"({"version": 1, "entries": {"CurrentGold": 5000, "DealPrice": 100, "TutorialState": 1,
        "AllMergablesList": [[[1.0, 2.0], 1]]}})";

struct DiskFault {
    const char* name;
    AtomicFile::Faults faults;
    const char* says;
};

void PrintTo(const DiskFault& c, std::ostream* os) {
    *os << c.name;
}

class DiskFaultScene : public ::testing::TestWithParam<DiskFault> {
protected:
    void SetUp() override { SetLogToStderr(false); }
    void TearDown() override {
        AtomicFile::SetFaultsForTesting({});
        SetLogToStderr(true);
    }
};

TEST_P(DiskFaultScene, TheGamePlaysOnTheLastGoodFileStaysAndOneErrorSaysWhy) {
    TempDir dir("disk-fault");
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    WriteAll(data / "save.json", kProgress);

    LogCapture log;
    {
        MergeGame game(data);
        ASSERT_TRUE(game.HudOpen());
        const std::size_t before = game.Tools();
        SaveStore::WaitForAllWrites();  // the start's own writes land before the disk turns bad
        const std::string lastGood = ReadAll(data / "save.json");  // as the start left it
        log.Clear();
        AtomicFile::SetFaultsForTesting(GetParam().faults);
        game.Buy();
        game.Buy();
        SaveStore::WaitForAllWrites();  // the purchases' writes have met the faulty disk
        EXPECT_EQ(game.Tools(), before + 2) << "the purchases went through in play";
        EXPECT_EQ(GoldManager::Run().currentGold, 5000 - 100 - 110);
        EXPECT_EQ(ReadAll(data / "save.json"), lastGood) << "the last good file, untouched";
        for (const auto& entry : fs::directory_iterator(data)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "a temporary is left";
        }
        AtomicFile::SetFaultsForTesting({});
    }
    std::vector<std::string> errors;
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error) errors.push_back(line.message);
    }
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1]);
    // The purchase's analytics line meets the disk before its save does: the one line names
    // whichever file failed first, the directory, and why.
    EXPECT_TRUE(errors[0].find((data / "save.json").string()) != std::string::npos ||
                errors[0].find((data / "analytics.jsonl").string()) != std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("in \"" + data.string() + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Game, DiskFaultScene,
    ::testing::Values(DiskFault{"ReadOnlyDirectoryAtOpen", {.open = EROFS}, "Read-only file system"},
                      DiskFault{"FullDiskAtWrite", {.write = ENOSPC}, "No space left on device"},
                      DiskFault{"FailedFlush", {.fsync = EIO}, "Input/output error"},
                      DiskFault{"FullDiskAtRename", {.rename = ENOSPC}, "No space left on device"}),
    [](const ::testing::TestParamInfo<DiskFault>& info) { return std::string(info.param.name); });

// Every writer of the data directory meets the same refusal (the device identifier and the
// service log at start-up, the save and the analytics at each purchase): the directory gets one
// line for the run, naming the file that failed first, whatever fails after it.
TEST(DiskFaultSceneWhole, ADirectoryThatRefusesEveryWriteGivesOneLineForTheWholeRun) {
    for (const AtomicFile::Faults faults : {AtomicFile::Faults{.open = EROFS}, AtomicFile::Faults{.write = ENOSPC}}) {
        SCOPED_TRACE(faults.open ? "read-only" : "full");
        SetLogToStderr(false);
        TempDir dir("disk-whole");
        const fs::path data = dir.Path() / "data";
        fs::create_directories(data);
        WriteAll(data / "save.json", kProgress);
        LogCapture log;
        AtomicFile::SetFaultsForTesting(faults);
        {
            MergeGame game(data);
            ASSERT_TRUE(game.HudOpen());
            game.Buy();
            game.Buy();
            SaveStore::WaitForAllWrites();
        }
        AtomicFile::SetFaultsForTesting({});
        SetLogToStderr(true);
        std::string errors;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::Error) errors += line.message + "\n";
        }
        EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1) << errors;
        EXPECT_NE(errors.find(data.string()), std::string::npos) << errors;
        EXPECT_EQ(ReadAll(data / "save.json"), kProgress);
    }
}

TEST(DiskFaultSceneReal, ADirectoryWhereTheSaveFileShouldBeIsLeftAloneAndTheGamePlaysInMemory) {
    SetLogToStderr(false);
    TempDir dir("disk-dir");
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data / "save.json");
    WriteAll(data / "save.json" / "inside", "keep me");
    LogCapture log;
    {
        // Without its progress the game opens as a first start (the tutorial's Drop first).
        MergeGame game(data);
        EXPECT_TRUE(game.HudOpen());
        EXPECT_GE(game.Tools(), 1u);
    }
    SetLogToStderr(true);
    EXPECT_EQ(ReadAll(data / "save.json" / "inside"), "keep me");
    std::string errors;
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error) errors += line.message + "\n";
    }
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1) << errors;
    EXPECT_NE(errors.find((data / "save.json").string()), std::string::npos) << errors;
}

}  // namespace
}  // namespace ww::reliability
