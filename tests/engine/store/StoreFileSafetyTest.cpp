// What the stores do when the disk misbehaves: interrupted writes, damaged files, directories
// that cannot be read or written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "StoreTestSupport.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"

namespace ww::test {
namespace {

// Installs a before-rename hook for the life of the object.
class RenameHook {
public:
    explicit RenameHook(AtomicFile::BeforeRenameHook hook) {
        AtomicFile::SetBeforeRenameHookForTesting(std::move(hook));
    }
    ~RenameHook() { AtomicFile::SetBeforeRenameHookForTesting({}); }
    RenameHook(const RenameHook&) = delete;
    RenameHook& operator=(const RenameHook&) = delete;
};

using CrashSafety = StoreTest;

TEST_F(CrashSafety, AWriteInterruptedBeforeTheRenameLeavesTheOldFileReadable) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 150);
    store.Set("DealPrice", 100);

    bool sawTemp = false;
    {
        RenameHook crash([&](const fs::path& temp, const fs::path& target) {
            // At this point the new contents are complete on disk next to the old file.
            sawTemp = true;
            EXPECT_EQ(temp.parent_path(), target.parent_path());
            const auto next = nlohmann::json::parse(ReadBytes(temp));
            EXPECT_EQ(next["entries"]["CurrentGold"], 50);
            EXPECT_EQ(nlohmann::json::parse(ReadBytes(target))["entries"]["CurrentGold"], 150);
            return false;
        });
        EXPECT_FALSE(store.Set("CurrentGold", 50));
    }
    EXPECT_TRUE(sawTemp);
    EXPECT_EQ(FilesStartingWith(Dir(), "save.json.tmp").size(), 1u) << "the temporary stays, as after a crash";
    EXPECT_EQ(store.GetInt("CurrentGold", 0), 50) << "the running game keeps the value it set";

    // The next start reads the old, complete file without complaint, and clears the leftover.
    Log().Clear();
    const SaveStore afterCrash(path);
    EXPECT_EQ(afterCrash.GetInt("CurrentGold", 0), 150);
    EXPECT_EQ(afterCrash.GetInt("DealPrice", 0), 100);
    EXPECT_EQ(Errors(), 0);
    EXPECT_TRUE(FilesStartingWith(Dir(), "save.json.tmp").empty());

    // The next successful write carries everything held in memory.
    EXPECT_TRUE(store.Set("DealPrice", 110));
    EXPECT_TRUE(FilesStartingWith(Dir(), "save.json.tmp").empty());
    const SaveStore reloaded(path);
    EXPECT_EQ(reloaded.GetInt("CurrentGold", 0), 50);
    EXPECT_EQ(reloaded.GetInt("DealPrice", 0), 110);
}

TEST_F(CrashSafety, AStaleTemporaryFromAnEarlierCrashIsIgnoredAndReplaced) {
    const auto path = Dir() / "save.json";
    SaveStore(path).Set("CurrentLevel", 3);
    WriteBytes(Dir() / "save.json.tmp", R"({"version": 1, "entries": {"CurrentLev)");  // as earlier versions named it
    WriteBytes(Dir() / "save.json.tmp-Ab3xQz", R"({"version": 1, "entries": {"Curr)");

    SaveStore store(path);
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 3);
    EXPECT_TRUE(store.Set("MergableLevel", 2));
    EXPECT_TRUE(FilesStartingWith(Dir(), "save.json.tmp").empty());
    const SaveStore reloaded(path);
    EXPECT_EQ(reloaded.GetInt("CurrentLevel", 1), 3);
    EXPECT_EQ(reloaded.GetInt("MergableLevel", 1), 2);
    EXPECT_EQ(Errors(), 0);
}

// Each case is the whole content of a damaged store file.
struct DamagedFile {
    // Becomes the last part of the test's name, so it must be unique and use only letters and
    // digits or underscores.
    const char* name;
    // A std::string and not a char pointer, because one case contains a zero byte that would end a
    // C string early.
    std::string bytes;
};

class CorruptFile : public StoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(CorruptFile, IsMovedAsideWithOneErrorAndDefaultsAreUsed) {
    const auto path = Dir() / "save.json";
    const std::string bytes = GetParam().bytes;
    WriteBytes(path, bytes);

    SaveStore store(path);
    // Must be an ASSERT, since front() below is undefined on an empty list.
    ASSERT_EQ(Errors(), 1);
    // Counts lines of every level, so the error may not be accompanied by a warning or a note.
    EXPECT_EQ(Log().Lines().size(), 1u);
    const std::string& line = Log().Lines().front().message;
    EXPECT_NE(line.find(path.string()), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";

    EXPECT_FALSE(fs::exists(path));
    const auto aside = FilesStartingWith(Dir(), "save.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(Dir() / aside[0]), bytes) << "moved, not rewritten";
    EXPECT_NE(line.find(aside[0]), std::string::npos) << "the line says where the file went: " << line;

    // Nothing is salvaged from a rejected file, even where its entries can be read: the NoVersion
    // case holds CurrentGold 1, yet the lookup below yields its fallback of 100.
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.GetInt("CurrentGold", 100), 100);

    // The store carries on with a fresh file; the damaged one stays where it was put.
    EXPECT_TRUE(store.Set("CurrentGold", 120));
    Log().Clear();
    EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 100), 120);
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(ReadBytes(Dir() / aside[0]), bytes);
}

// Cuts valid JSON in the middle of a key: the text has 65 characters, so the first 32 are kept and
// the result ends in {"Curr.
std::string Truncated() {
    const std::string whole = R"({"version": 1, "entries": {"CurrentGold": 150, "DealPrice": 110}})";
    return whole.substr(0, whole.size() / 2);
}

// The cases range from text that is not JSON to valid JSON of the wrong shape, and all must be
// treated alike. Garbage passes its length of 4 explicitly because its first byte is zero, and
// building the string from the bare literal would leave it empty.
INSTANTIATE_TEST_SUITE_P(
    SaveStore, CorruptFile,
    ::testing::Values(DamagedFile{"Empty", ""}, DamagedFile{"OnlyWhitespace", " \n\t\n"},
                      DamagedFile{"Truncated", Truncated()}, DamagedFile{"Garbage", std::string("\0\xff\xfe\x01", 4)},
                      DamagedFile{"InvalidUtf8", "{\"version\": 1, \"entries\": {\"k\": \"\xc3\x28\"}}"},
                      DamagedFile{"TopLevelArray", "[1, 2, 3]"}, DamagedFile{"TopLevelNull", "null"},
                      DamagedFile{"NoVersion", R"({"entries": {"CurrentGold": 1}})"},
                      DamagedFile{"VersionAsString", R"({"version": "1", "entries": {}})"},
                      DamagedFile{"UnknownVersion", R"({"version": 2, "entries": {}})"},
                      DamagedFile{"EntriesNotAnObject", R"({"version": 1, "entries": [["CurrentGold", 1]]})"},
                      DamagedFile{"NoEntries", R"({"version": 1})"}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

using DamagedStore = StoreTest;

TEST_F(DamagedStore, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    const auto path = Dir() / "save.json";
    WriteBytes(path, "first");
    { SaveStore store(path); }
    WriteBytes(path, "second");
    { SaveStore store(path); }  // same second, most likely: the name must still be new
    const auto aside = FilesStartingWith(Dir(), "save.json.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(Dir() / aside[0]), ReadBytes(Dir() / aside[1])};
    // The listing is sorted by file name, which need not follow the order in which the copies were
    // made, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DamagedStore, AFileThatCannotBeReadIsLeftAloneAndTheStoreRunsInMemory) {
    // A directory where the file should be: unreadable as a file, for root as well.
    const auto path = Dir() / "save.json";
    fs::create_directory(path);
    WriteBytes(path / "inside", "keep me");

    SaveStore store(path);
    ASSERT_EQ(Errors(), 1);
    EXPECT_NE(Log().Lines().front().message.find(path.string()), std::string::npos);
    EXPECT_FALSE(store.WritesToDisk());

    // False reports that nothing reached the disk. The value is still accepted in memory, as the
    // next read shows.
    EXPECT_FALSE(store.Set("CurrentGold", 60));
    EXPECT_EQ(store.GetInt("CurrentGold", 100), 60);
    EXPECT_FALSE(store.DeleteFile());
    EXPECT_EQ(Errors(), 1) << "reported once, at load";
    EXPECT_EQ(ReadBytes(path / "inside"), "keep me");
    // The trailing dot keeps the directory save.json itself out of the match, so this finds
    // anything put beside it, such as a .corrupt- copy or a .tmp file.
    EXPECT_TRUE(FilesStartingWith(Dir(), "save.json.").empty());
}

// A data directory whose parent is a regular file can be neither created nor written, even by
// root, which is how the tests run in CI.
class UnwritableDirectory : public StoreTest {
protected:
    void SetUp() override {
        // Has to come first, because Dir() is empty until the base class has created the temporary
        // directory.
        StoreTest::SetUp();
        WriteBytes(Dir() / "blocker", "a file, not a directory");
        dataDir_ = Dir() / "blocker" / "woodwright";
    }
    // Only a path; SetUp does not try to create it, so each test decides what touches it first.
    fs::path dataDir_;
};

TEST_F(UnwritableDirectory, GivesOneErrorAndBothStoresRunOnInMemory) {
    SaveStore save(dataDir_ / "save.json");
    PreferenceStore preferences(dataDir_ / "preferences.json");
    EXPECT_EQ(Errors(), 0) << "a missing directory is a fresh start";

    EXPECT_FALSE(save.Set("CurrentGold", 50));
    EXPECT_FALSE(save.Set("DealPrice", 110));
    EXPECT_FALSE(preferences.SetInt("SoundOnOffCheck", 1));
    EXPECT_FALSE(preferences.SetFloat("Seg3", 1.5f));
    EXPECT_FALSE(save.Set("CurrentGold", 40));

    // Five writes failed across two stores and two files, yet one line is expected: the report
    // belongs to the directory they share, not to a store, file or write.
    ASSERT_EQ(Errors(), 1);
    const std::string& line = Log().Lines().front().message;
    EXPECT_NE(line.find(dataDir_.string()), std::string::npos) << line;

    EXPECT_EQ(save.GetInt("CurrentGold", 100), 40);
    EXPECT_EQ(save.GetInt("DealPrice", 100), 110);
    EXPECT_EQ(preferences.GetInt("SoundOnOffCheck", 0), 1);
    // 1.5 has an exact binary form, so comparing for equality is sound, and it differs from the
    // fallback of 2.39.
    EXPECT_EQ(preferences.GetFloat("Seg3", 2.39f), 1.5f);
}

TEST_F(UnwritableDirectory, ReportedOnceWhenTheDataDirectoryIsSetUpAndNotAgainByTheStores) {
    // The path is returned even though the directory could not be set up, so callers can still
    // build stores on it and run in memory.
    const fs::path dir = DataDirectory(dataDir_.string());
    EXPECT_EQ(dir, dataDir_);
    ASSERT_EQ(Errors(), 1);
    EXPECT_NE(Log().Lines().front().message.find(dataDir_.string()), std::string::npos);

    SaveStore save(dir / "save.json");
    save.Set("CurrentGold", 50);
    PreferenceStore(dir / "preferences.json").SetInt("VibroOnOffCheck", 1);
    // Both stores have tried to write by now. The count stays at 1 only if they know of the report
    // DataDirectory already made.
    EXPECT_EQ(Errors(), 1);
}

TEST_F(UnwritableDirectory, NothingSetDuringTheOutageIsLostOnceWritingWorksAgain) {
    SaveStore save(dataDir_ / "save.json");
    save.Set("CurrentGold", 50);
    save.Set("DealPrice", 110);
    ASSERT_EQ(Errors(), 1);

    fs::remove(Dir() / "blocker");  // the directory can be created now
    EXPECT_TRUE(save.Set("CurrentLevel", 2));
    const SaveStore reloaded(dataDir_ / "save.json");
    EXPECT_EQ(reloaded.GetInt("CurrentGold", 100), 50);
    EXPECT_EQ(reloaded.GetInt("DealPrice", 100), 110);
    EXPECT_EQ(reloaded.GetInt("CurrentLevel", 1), 2);

    // A new outage of the same directory, after the recovery, is still the one line of this
    // run: a disk that comes and goes must not fill the log.
    fs::remove_all(dataDir_);
    fs::remove_all(Dir() / "blocker");
    WriteBytes(Dir() / "blocker", "a file again");
    EXPECT_FALSE(save.Set("CurrentGold", 10));
    EXPECT_EQ(Errors(), 1);
}

}  // namespace
}  // namespace ww::test
