// Stores that hand their writes to the writer thread: what reaches the disk, in which order, and
// what a failure or a wipe in the middle of a queue leaves behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "StoreTestSupport.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreWriter.h"

namespace ww::test {
namespace {

// One step of a case, applied to a background store on "save.json" holding "CurrentGold".
struct Step {
    enum Kind {
        Set,   // Set(CurrentGold, gold), then gold + 1 ... up to `last` (one write each)
        Hold,  // the writer starts nothing new
        Release,
        ReleaseLater,  // another thread releases the writer once the main thread may be waiting
        Wait,          // WaitForWrites
        Fail,          // every later write fails at `fault`
        Heal,          // writes work again
        Wipe,          // DeleteFile
        Restart,       // the store goes (nothing waits for it but its own destruction); when `gold` is
                       // above 0 the file holds it right then; a new store loads the file
        SecondReads,   // a second store opened on the file now reads `gold`
        ExpectFile     // the file (read now, without waiting) holds `gold`, or is absent when gold < 0
    };
    Kind kind;
    int gold = 0;
    int last = 0;
    AtomicFile::Faults fault{};
};

Step Sets(int first, int last) {
    return {Step::Set, first, last};
}
Step Put(int gold) {
    return {Step::Set, gold, gold};
}
Step Expect(int gold) {
    return {Step::ExpectFile, gold};
}
Step SecondReads(int gold) {
    return {Step::SecondReads, gold};
}
Step RestartFinding(int gold) {
    return {Step::Restart, gold};
}
Step FailAt(AtomicFile::Faults fault) {
    return {Step::Fail, 0, 0, fault};
}
constexpr Step kHold{Step::Hold};
constexpr Step kRelease{Step::Release};
constexpr Step kReleaseLater{Step::ReleaseLater};
constexpr Step kWait{Step::Wait};
constexpr Step kHeal{Step::Heal};
constexpr Step kWipe{Step::Wipe};
constexpr Step kRestart{Step::Restart};

struct WriterCase {
    const char* name;
    std::vector<Step> steps;
    int errors = 0;  // error lines over the whole case
    // The golds that reached the rename, when the case makes them certain; they are always in
    // increasing order.
    std::optional<std::vector<int>> renamed;
};

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

const WriterCase kCases[] = {
    {"ManyQuickSnapshotsLandInOrderAndTheLastStays", {Sets(1, 300), kWait, Expect(300)}},
    {"SnapshotsWaitingTogetherCoalesceIntoTheLast",
     {Put(1), kWait, kHold, Sets(2, 60), kRelease, kWait, Expect(60)},
     0,
     std::vector<int>{1, 60}},
    // Held, nothing of the queue is written before the destruction starts waiting.
    {"DestroyingTheStoreWritesItsLastSnapshot",
     {Put(1), kWait, kHold, Sets(2, 200), kReleaseLater, RestartFinding(200), Sets(201, 300), RestartFinding(300)}},
    {"ASecondStoreOnTheFileReadsTheLastSnapshot", {Sets(1, 50), SecondReads(50), Sets(51, 80), SecondReads(80)}},
    {"AFailingFsyncMidQueueReportsOnceAndKeepsTheLastGoodFile",
     {Sets(1, 10), kWait, FailAt({.fsync = EIO}), Sets(11, 40), kWait, Expect(10), kHeal, Put(41), kWait, Expect(41)},
     1},
    {"AFailingRenameMidQueueReportsOnceAndKeepsTheLastGoodFile",
     {Put(1), kWait, kHold, Put(2), FailAt({.rename = EROFS}), kRelease, kWait, Expect(1), Sets(3, 20), kWait,
      Expect(1), kHeal, Put(21), kWait, Expect(21)},
     1},
    {"AFailureWhileHeldIsReportedOnceTheWriteRuns",
     {Put(1), kWait, FailAt({.open = ENOSPC}), kHold, Put(2), kRelease, kWait, Expect(1), kHeal, kRestart, Expect(1)},
     1},
    {"AWipeAfterQueuedWritesIsNotUndoneByThem",
     {Put(1), kWait, kHold, Sets(2, 30), kWipe, kRelease, kWait, Expect(-1), kRestart, Expect(-1)},
     0,
     std::vector<int>{1}},
    {"AWriteAfterAWipeLandsAndTheQueuedOnesBeforeItDoNot",
     {Put(1), kWait, kHold, Put(2), kWipe, Put(3), kRelease, kWait, Expect(3)},
     0,
     std::vector<int>{1, 3}},
};

class StoreWriterCases : public StoreTest, public ::testing::WithParamInterface<WriterCase> {
protected:
    void TearDown() override {
        StoreWriter::HoldForTesting(false);
        StoreWriter::WaitForAll();
        AtomicFile::SetFaultsForTesting({});
        AtomicFile::SetBeforeRenameHookForTesting({});
        StoreTest::TearDown();
    }
};

TEST_P(StoreWriterCases, Run) {
    const WriterCase& c = GetParam();
    const fs::path path = Dir() / "save.json";

    std::mutex mutex;
    std::vector<int> renamed;
    AtomicFile::SetBeforeRenameHookForTesting([&](const fs::path& temp, const fs::path&) {
        const int gold = nlohmann::json::parse(ReadBytes(temp))["entries"].value("CurrentGold", -1);
        std::lock_guard lock(mutex);
        renamed.push_back(gold);
        return true;
    });

    auto open = [&] {
        auto store = std::make_unique<SaveStore>();
        store->SetWritesInBackground(true);
        store->Load(path);
        return store;
    };
    std::unique_ptr<SaveStore> store = open();
    int expectedInMemory = 0;
    std::thread releaser;
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::Set:
                for (int gold = step.gold; gold <= step.last; ++gold) store->Set("CurrentGold", gold);
                expectedInMemory = step.last;
                break;
            case Step::Hold:
                StoreWriter::HoldForTesting(true);
                break;
            case Step::Release:
                StoreWriter::HoldForTesting(false);
                break;
            case Step::ReleaseLater:
                // How long it sleeps only decides how long the test takes: nothing can be written
                // before it releases the writer, whatever the main thread does meanwhile.
                releaser = std::thread([] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    StoreWriter::HoldForTesting(false);
                });
                break;
            case Step::Wait:
                store->WaitForWrites();
                break;
            case Step::Fail:
                AtomicFile::SetFaultsForTesting(step.fault);
                break;
            case Step::Heal:
                AtomicFile::SetFaultsForTesting({});
                break;
            case Step::Wipe:
                EXPECT_TRUE(store->DeleteFile());
                expectedInMemory = 0;
                break;
            case Step::Restart:
                store.reset();
                if (step.gold > 0) {
                    EXPECT_EQ(nlohmann::json::parse(ReadBytes(path))["entries"]["CurrentGold"], step.gold);
                }
                store = open();
                expectedInMemory =
                    fs::exists(path) ? nlohmann::json::parse(ReadBytes(path))["entries"].value("CurrentGold", 0) : 0;
                break;
            case Step::SecondReads:
                EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 0), step.gold);
                break;
            case Step::ExpectFile:
                if (step.gold < 0) {
                    EXPECT_FALSE(fs::exists(path));
                } else {
                    ASSERT_TRUE(fs::exists(path));
                    EXPECT_EQ(nlohmann::json::parse(ReadBytes(path))["entries"]["CurrentGold"], step.gold);
                }
                break;
        }
        EXPECT_EQ(store->GetInt("CurrentGold", 0), expectedInMemory) << "reads see every value at once";
    }
    if (releaser.joinable()) releaser.join();
    store.reset();
    StoreWriter::WaitForAll();

    EXPECT_EQ(Errors(), c.errors);
    std::lock_guard lock(mutex);
    for (std::size_t i = 1; i < renamed.size(); ++i) {
        EXPECT_LT(renamed[i - 1], renamed[i]) << "snapshot " << i << " of one file landed out of order";
    }
    if (c.renamed) {
        EXPECT_EQ(renamed, *c.renamed);
    }
}

INSTANTIATE_TEST_SUITE_P(Writer, StoreWriterCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using BackgroundStore = StoreTest;

// One action's keys travel in one snapshot: with the writer held back, the file goes from the
// state before the transaction straight to the state after it, written on the writer's thread
// (and counted there: the browser's page reads that count to tell that saving runs beside it).
TEST_F(BackgroundStore, ATransactionReachesTheDiskAsOneSnapshot) {
    const fs::path path = Dir() / "save.json";
    std::vector<std::string> seen;
    std::thread::id writtenBy;
    const long writtenBefore = StoreWriter::WrittenOnItsThread();
    AtomicFile::SetBeforeRenameHookForTesting([&](const fs::path& temp, const fs::path&) {
        const auto entries = nlohmann::json::parse(ReadBytes(temp))["entries"];
        seen.push_back(entries.dump());
        writtenBy = std::this_thread::get_id();
        return true;
    });
    {
        SaveStore store;
        store.SetWritesInBackground(true);
        store.Load(path);
        {
            SaveStore::Transaction action(store);
            store.Set("CurrentGold", 70);
            store.Set("DealPrice", 130);
            store.SetDeferred("MergableLevel", 3);
        }
        store.WaitForWrites();
        EXPECT_EQ(nlohmann::json::parse(ReadBytes(path))["entries"],
                  nlohmann::json::parse(R"({"CurrentGold": 70, "DealPrice": 130, "MergableLevel": 3})"));
    }
    AtomicFile::SetBeforeRenameHookForTesting({});
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_NE(writtenBy, std::this_thread::get_id());
    EXPECT_EQ(StoreWriter::WrittenOnItsThread(), writtenBefore + 1);
}

// Both kinds of store share the one writer; one that cannot write reports its directory once
// and the other, elsewhere, goes on saving.
TEST_F(BackgroundStore, AnUnwritableDirectoryReportsOnceWhileAnotherStoreSaves) {
    WriteBytes(Dir() / "blocker", "a file where the directory should be");
    const fs::path blocked = Dir() / "blocker" / "woodwright";
    SaveStore save;
    save.SetWritesInBackground(true);
    save.Load(blocked / "save.json");
    PreferenceStore stuck;
    stuck.SetWritesInBackground(true);
    stuck.Load(blocked / "preferences.json");
    PreferenceStore preferences;
    preferences.SetWritesInBackground(true);
    preferences.Load(Dir() / "preferences.json");

    for (int i = 0; i < 20; ++i) {
        save.Set("CurrentGold", i);
        stuck.SetInt("SoundOnOffCheck", i % 2);
        preferences.SetInt("VibroOnOffCheck", i % 2);
    }
    EXPECT_FALSE(save.WaitForWrites());
    EXPECT_FALSE(stuck.WaitForWrites());
    EXPECT_TRUE(preferences.WaitForWrites());
    EXPECT_FALSE(save.Set("CurrentGold", 99)) << "a store whose last write failed says so";
    SaveStore::WaitForAllWrites();

    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(save.GetInt("CurrentGold", 0), 99);
    EXPECT_EQ(PreferenceStore(Dir() / "preferences.json").GetInt("VibroOnOffCheck", 0), 1);
}

}  // namespace
}  // namespace ww::test
