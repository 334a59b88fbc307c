// Store files written by someone other than the game, and writes that must land together.

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "StoreTestSupport.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/OrderedMap.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"

namespace ww::test {
namespace {

// Wraps raw JSON members in the frame of a store file. Nothing is escaped or checked, so a test
// can pass text that a JSON writer would not produce, such as the same key twice or a number too
// large for a double.
std::string File(const std::string& entries) {
    return "{\"version\": 1, \"entries\": {" + entries + "}}";
}

// Counts the renames that replace store files, i.e. the whole-file writes that reach the disk.
class WriteCounter {
public:
    // The hook is shared by all AtomicFile writes, not tied to one store, so the count also
    // includes any other store's writes while the counter lives. Returning true lets the rename go
    // ahead.
    WriteCounter() {
        AtomicFile::SetBeforeRenameHookForTesting([this](const fs::path&, const fs::path&) {
            ++writes;
            return true;
        });
    }
    // The hook holds a pointer to this object, so it has to be removed before the object goes
    // away.
    ~WriteCounter() { AtomicFile::SetBeforeRenameHookForTesting({}); }
    // A copy would clear the shared hook when it is destroyed, while the original is still
    // counting.
    WriteCounter(const WriteCounter&) = delete;
    WriteCounter& operator=(const WriteCounter&) = delete;
    int writes = 0;
};

using StoreTransaction = StoreTest;

TEST_F(StoreTransaction, WritesEverySetOfTheScopeAsOneChangeWhenTheOutermostScopeEnds) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 150);
    // Taken after a plain Set, so it holds 150 on disk. The comparison inside the scope is then
    // against a real file, not a missing one.
    const std::string before = ReadBytes(path);

    // Created after the first Set, so that write is not counted and the scope's own writes start
    // from zero.
    WriteCounter counter;
    {
        SaveStore::Transaction outer(store);
        store.Set("CurrentGold", 50);
        {
            SaveStore::Transaction inner(store);
            store.Set("DealPrice", 110);
        }
        EXPECT_EQ(ReadBytes(path), before) << "an inner scope joins the outer one";
        store.Set("AllMergablesList", OrderedMap<glm::vec2, int>{{glm::vec2(1, 0), 1}});
        // The default of 100 differs from both the old 150 and the new 50, so a lost entry would
        // show as well as a stale one.
        EXPECT_EQ(store.GetInt("CurrentGold", 100), 50) << "reads see the scope's writes at once";
        EXPECT_EQ(counter.writes, 0);
    }
    // Three Sets under two nested scopes end in one rename, made when the outer scope closes.
    EXPECT_EQ(counter.writes, 1);
    // A second store reads the file afresh, which proves that the values came from disk and not
    // from the first store's memory.
    const SaveStore reloaded(path);
    EXPECT_EQ(reloaded.GetInt("CurrentGold", 100), 50);
    EXPECT_EQ(reloaded.GetInt("DealPrice", 100), 110);
    EXPECT_EQ(reloaded.Get("AllMergablesList", OrderedMap<glm::vec2, int>{}).Count(), 1u);

    { SaveStore::Transaction nothing(store); }
    EXPECT_EQ(counter.writes, 1) << "a scope without writes writes nothing";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(StoreTransaction, ACrashAtTheEndOfAScopeLeavesTheFileAsItWasBeforeIt) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 150);
    store.Set("DealPrice", 100);
    const std::string before = ReadBytes(path);
    // Returning false stops the write just before the rename, as if the process had died there:
    // the new content has been prepared but the old file is not yet replaced.
    AtomicFile::SetBeforeRenameHookForTesting([](const fs::path&, const fs::path&) { return false; });
    {
        // The scope must close while the hook is still in place, since the write happens at its
        // end. That is why the hook is only removed after the closing brace.
        SaveStore::Transaction purchase(store);
        store.Set("CurrentGold", 50);
        store.Set("DealPrice", 110);
    }
    AtomicFile::SetBeforeRenameHookForTesting({});
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(StoreTransaction, AWipeFollowedByWritesReplacesTheFileInOneStep) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 150);
    store.Set("CurrentLevel", 4);
    WriteCounter counter;
    {
        SaveStore::Transaction levelEnd(store);
        // Inside a scope the wipe is held back like a Set: entries are forgotten in memory, but
        // the file stays until the scope ends. Outside a scope the same call removes the file at
        // once.
        store.DeleteFile();
        EXPECT_TRUE(fs::exists(path)) << "no moment without a file";
        store.Set("CurrentLevel", 5);
    }
    EXPECT_EQ(counter.writes, 1);
    // CurrentGold was on disk before the scope and is gone now, so the single write replaced the
    // old entries and did not merge with them.
    EXPECT_EQ(SaveStore(path).Keys(), std::vector<std::string>{"CurrentLevel"});

    {
        SaveStore::Transaction wipeOnly(store);
        store.DeleteFile();
    }
    EXPECT_FALSE(fs::exists(path)) << "a wipe with nothing written after it removes the file";
    EXPECT_EQ(Errors(), 0);
}

// A damaged file: moved aside, one error line naming the file (and the entry where the damage
// sits), defaults used, and the store writes a fresh file afterwards.
struct Hostile {
    const char* name;
    std::string bytes;
    const char* key;  // the entry the error line names, or "" for damage outside any entry
};

// GoogleTest finds this overload by argument type and uses it to print the parameter. Without it a
// failure could dump the raw bytes of a case, up to 100000 characters.
void PrintTo(const Hostile& c, std::ostream* os) {
    *os << c.name;
}

class HostileFile : public StoreTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFile, IsMovedAsideWithOneErrorAndNeverCrashesTheStore) {
    const auto path = Dir() / "save.json";
    // The bytes have to be on disk before the store is made, since the constructor given a path
    // loads the file.
    WriteBytes(path, GetParam().bytes);
    SaveStore store(path);
    // An ASSERT, because the next line takes the front of the log and needs at least one entry
    // there.
    ASSERT_EQ(Errors(), 1);
    const std::string& line = Log().Lines().front().message;
    EXPECT_NE(line.find(path.string()), std::string::npos) << line;
    if (*GetParam().key) {
        EXPECT_NE(line.find(std::string("\"") + GetParam().key + "\""), std::string::npos) << line;
    }
    // The paths are the machine's (TMPDIR can be long); only what the line quotes of the input
    // must stay brief.
    std::string quoted = line;
    // Erases each occurrence of the directory, not just the first, since the line may name both
    // the file and the place it was moved to. What is left is the message and its quotes.
    for (std::size_t at; (at = quoted.find(Dir().string())) != std::string::npos;)
        quoted.erase(at, Dir().string().size());
    EXPECT_LT(quoted.size(), 600u) << "the line quotes the input only briefly";
    ASSERT_EQ(FilesStartingWith(Dir(), "save.json.corrupt-").size(), 1u);
    // The default comes back even in the case whose file held a CurrentGold entry, because nothing
    // is read from a file that was moved aside.
    EXPECT_EQ(store.GetInt("CurrentGold", 100), 100);
    EXPECT_TRUE(store.Set("CurrentGold", 120)) << "the first save after it";
    EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 100), 120);
}

// The cases cover numbers beyond the largest double (about 1.8e308) and nesting tens of thousands
// deep, which a parser that recurses per level could pay for with its whole stack. The last case
// never closes its brackets, so it is also malformed JSON.
INSTANTIATE_TEST_SUITE_P(
    SaveStore, HostileFile,
    ::testing::Values(Hostile{"NumberBeyondDouble", File("\"CurrentGold\": 1e400"), "CurrentGold"},
                      Hostile{"FourHundredDigitInteger", File("\"DealPrice\": " + std::string(400, '9')), "DealPrice"},
                      Hostile{"DeepInsideAnEntry",
                              File("\"BlendWeightList\": " + std::string(50000, '[') + std::string(50000, ']')),
                              "BlendWeightList"},
                      Hostile{"DeepObjects",
                              File("\"BarkSave\": " +
                                   [] {
                                       // The string constructor can only repeat a single
                                       // character, so the five-character opener is appended in a
                                       // loop. The result is 50000 objects around one number,
                                       // closed by as many braces.
                                       std::string s;
                                       for (int i = 0; i < 50000; ++i) s += "{\"a\":";
                                       return s + "1" + std::string(50000, '}');
                                   }()),
                              "BarkSave"},
                      Hostile{"DeepAndUnclosed", std::string(100000, '['), ""}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ADeepPreferenceFileIsMovedAsideAndTheNextSettingsChangeWorks) {
    const auto path = Dir() / "preferences.json";
    WriteBytes(path, File("\"SoundOnOffCheck\": " + std::string(50000, '[') + std::string(50000, ']')));
    PreferenceStore preferences(path);
    EXPECT_EQ(Errors(), 1);
    // Both the default and the later value matter here: 0 shows that the deep entry was not read,
    // and the 1 read back below shows that the store can write again after moving the file.
    EXPECT_EQ(preferences.GetInt("SoundOnOffCheck", 0), 0);
    EXPECT_TRUE(preferences.SetInt("SoundOnOffCheck", 1));
    EXPECT_EQ(PreferenceStore(path).GetInt("SoundOnOffCheck", 0), 1);
}

// Stored values outside their ranges: clamped (or defaulted) with one line naming file and key,
// the file kept in use and a copy of it as it was kept aside.
struct OutOfRange {
    const char* key;
    // The raw JSON text of the value. It also becomes part of the case's directory name and is
    // compared with the expected number to tell whether the value was in range.
    const char* stored;
    double min, max;
    int expected;
};

TEST_F(StoreTest, ValuesOutsideTheirRangeReadAsTheNearestEndWithOneErrorNamingFileAndKey) {
    // A double holds integers exactly up to 2^53, so the largest int passes through the double
    // bounds without rounding.
    constexpr double kIntMax = std::numeric_limits<int>::max();
    // The third case sits exactly on its upper end and must pass unchanged, which shows that the
    // range includes its ends. The others lie outside: -50 with a minimum of 100 reads as 100, and
    // 2000000000 with a maximum of 100000 reads as 100000.
    const std::vector<OutOfRange> cases = {
        {"CurrentGold", "-5", 0, kIntMax, 0},
        {"DealPrice", "-50", 100, kIntMax, 100},
        {"DealPrice", "2147483647", 100, kIntMax, 2147483647},
        {"CurrentLevel", "0", 1, 100000, 1},
        {"CurrentLevel", "-3", 1, 100000, 1},
        {"CurrentLevel", "2000000000", 1, 100000, 100000},
        {"TutorialState", "7", 0, 1, 1},
    };
    for (const OutOfRange& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // Each case has a directory of its own, so the copies kept aside by one case are not
        // counted in the next.
        const fs::path dir = Dir() / (std::string(c.key) + c.stored);
        fs::create_directories(dir);
        const auto path = dir / "save.json";
        const std::string bytes = File("\"" + std::string(c.key) + "\": " + c.stored + ", \"MergableLevel\": 3");
        WriteBytes(path, bytes);
        Log().Clear();
        // Made without a path so that the range can be set before Load reads the file.
        SaveStore store;
        store.SetRange(c.key, c.min, c.max);
        store.Load(path);
        EXPECT_EQ(store.GetInt(c.key, 1), c.expected);
        // The repeated read is deliberate: it must give the same value and add no second error.
        EXPECT_EQ(store.GetInt(c.key, 1), c.expected);
        // Compares text with text: "2147483647" equals its expected value, so that case wants no
        // error and has no damaged copy to look for.
        const bool inRange = std::to_string(c.expected) == c.stored;
        ASSERT_EQ(Errors(), inRange ? 0 : 1) << "once per key, not per read";
        EXPECT_EQ(store.GetInt("MergableLevel", 1), 3) << "the other entries stay in use";
        if (inRange) continue;
        const std::string& line = Log().Lines().front().message;
        EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        const auto kept = FilesStartingWith(dir, "save.json.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        // The copy must match byte for byte, so it holds the value as stored and not the clamped
        // one.
        EXPECT_EQ(ReadBytes(dir / kept[0]), bytes);
        EXPECT_NE(line.find(kept[0]), std::string::npos) << "the line says where the copy is: " << line;
    }
}

TEST_F(StoreTest, FloatsOutsideTheirRangeAreClampedAndNaNReadsAsTheDefault) {
    const auto path = Dir() / "preferences.json";
    // Seg0 lies above the range and reads as its upper end, 2.39. Seg1 has no nearest end, so it
    // reads as the default, which is also 2.39 here. Seg2 is in range and adds no error, which
    // leaves two.
    WriteBytes(path, File("\"Seg0\": 7.5, \"Seg1\": \"NaN\", \"Seg2\": 1.5"));
    PreferenceStore preferences;
    for (const char* key : {"Seg0", "Seg1", "Seg2"}) preferences.SetRange(key, 0.0, 2.39);
    preferences.Load(path);
    EXPECT_FLOAT_EQ(preferences.GetFloat("Seg0", 2.39f), 2.39f);
    EXPECT_FLOAT_EQ(preferences.GetFloat("Seg1", 2.39f), 2.39f);
    EXPECT_FLOAT_EQ(preferences.GetFloat("Seg2", 2.39f), 1.5f);
    EXPECT_EQ(Errors(), 2);
}

TEST_F(StoreTest, ALargeEntryUnderAnUnknownKeyIsDroppedWithOneLineAndNotWrittenAgain) {
    const auto path = Dir() / "save.json";
    // Ten bytes over the limit for unknown entries. The same text is stored under an unknown and a
    // known key, so only the key can explain why one is dropped and the other kept.
    const std::string big(SaveStore::kMaxUnknownEntryBytes + 10, 'x');
    WriteBytes(path, File("\"Junk\": \"" + big + "\", \"Small\": \"kept\", \"AllMergablesList\": \"" + big +
                          "\", \"CurrentGold\": 150"));
    SaveStore store;
    // The known keys must be set before Load, because the decision to drop an entry is already
    // logged when Load returns.
    store.SetKnownKeys({"AllMergablesList", "CurrentGold"});
    store.Load(path);
    ASSERT_EQ(Errors(), 1);
    EXPECT_NE(Log().Lines().front().message.find("\"Junk\""), std::string::npos);
    EXPECT_FALSE(store.HasKey("Junk"));
    EXPECT_TRUE(store.HasKey("Small")) << "small unknown entries are kept: a later version may read them";
    EXPECT_TRUE(store.HasKey("AllMergablesList")) << "a known key is never dropped for its size";
    // Changing another key makes the store write its file again, and the dropped entry must not
    // come back with it.
    store.Set("CurrentGold", 160);
    EXPECT_EQ(ReadBytes(path).find("Junk"), std::string::npos);
    EXPECT_EQ(FilesStartingWith(Dir(), "save.json.damaged-").size(), 1u) << "the file as it was is kept";
}

// A parser keeps the last of two values under one key; which one was meant cannot be told, so
// the entry is damage: one line, the default (or the value set to mend it), the rest kept.
TEST_F(StoreTest, AKeyGivenTwiceIsDamageOfThatEntryAndTheRestIsKept) {
    const auto path = Dir() / "save.json";
    const std::string original = File(
        "\"CurrentGold\": 1, \"DealPrice\": 130, \"CurrentGold\": 999999, \"TutorialState\": 0, "
        "\"TutorialState\": 0, \"Nested\": {\"a\": 1, \"b\": {\"c\": 1, \"c\": 2}}");
    WriteBytes(path, original);
    SaveStore store;
    // Set before Load, which is when repeated keys are found.
    store.SetMendedValue("TutorialState", 1);
    store.Load(path);
    // One error each for CurrentGold, TutorialState and Nested. TutorialState counts although both
    // its values are 0, and the repeated "c" two levels down is charged to the top-level entry
    // that contains it.
    EXPECT_EQ(Errors(), 3);
    for (const char* key : {"\"CurrentGold\"", "\"TutorialState\"", "\"Nested\""}) {
        EXPECT_EQ(Log().CountContaining(key), 1) << key;
    }
    EXPECT_EQ(store.GetInt("CurrentGold", 100), 100);
    EXPECT_EQ(store.GetInt("DealPrice", 100), 130);
    EXPECT_EQ(store.GetInt("TutorialState", 0), 1) << "mended, not dropped to the newcomer's 0";
    EXPECT_FALSE(store.HasKey("Nested"));
    const auto kept = FilesStartingWith(Dir(), "save.json.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(Dir() / kept[0]), original);
    Log().Clear();
    const SaveStore reloaded(path);
    // The first store's Load already rewrote the file without the repeats; no Set was made in
    // between.
    EXPECT_EQ(Errors(), 0) << "mended on the disk";
    EXPECT_EQ(reloaded.GetInt("TutorialState", 0), 1);

    // Twice inside a part of the file the store does not read: nothing of the player's is in doubt.
    WriteBytes(path, R"({"version": 1, "entries": {"CurrentGold": 5}, "notes": {"a": 1, "a": 2}})");
    const SaveStore withNotes(path);
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(withNotes.GetInt("CurrentGold", 100), 5);
}

TEST_F(StoreTest, AHugeLayoutDecodesWhole) {
    // Decoding used to search the whole map before each insertion; this size took seconds then.
    const auto path = Dir() / "save.json";
    std::string layout;
    constexpr int kEntries = 200000;
    for (int i = 0; i < kEntries; ++i) {
        // The index becomes a column (i % 1000) and a row (i / 1000), so all cells differ. The
        // last one, 199999, is cell (999, 199), which the lookup below expects at the final
        // position.
        layout +=
            (i ? "," : "") + std::string("[[") + std::to_string(i % 1000) + "," + std::to_string(i / 1000) + "],1]";
    }
    WriteBytes(path, File("\"AllMergablesList\": [" + layout + "]"));
    const SaveStore store(path);
    const auto decoded = store.Get("AllMergablesList", OrderedMap<glm::vec2, int>{});
    ASSERT_EQ(decoded.Count(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(decoded.IndexOf(glm::vec2(999, 199)), static_cast<std::size_t>(kEntries - 1));
}

// The disk refusing a step of the write: the old file stays whole, one clear line says why.
struct Fault {
    const char* step;
    // Names only the step that fails; the fields left out keep their defaults, so the other steps
    // run normally.
    AtomicFile::Faults faults;
    const char* says;
};

TEST_F(StoreTest, AFailedStepOfAWriteKeepsTheLastGoodFileAndReportsOnce) {
    const std::vector<Fault> cases = {
        {"open", {.open = EROFS}, "Read-only file system"},
        {"write", {.write = ENOSPC}, "No space left on device"},
        {"fsync", {.fsync = EIO}, "Input/output error"},
        {"rename", {.rename = ENOSPC}, "No space left on device"},
    };
    for (const Fault& c : cases) {
        SCOPED_TRACE(c.step);
        const fs::path dir = Dir() / c.step;
        const auto path = dir / "save.json";
        // The directory is not created by the test, so the store's first write has to make it.
        SaveStore store(path);
        store.Set("CurrentGold", 150);
        const std::string good = ReadBytes(path);
        Log().Clear();
        // The faults are shared by all AtomicFile writes and last until cleared. They are cleared
        // before the checks so that neither a failing check nor the next case runs with them.
        AtomicFile::SetFaultsForTesting(c.faults);
        EXPECT_FALSE(store.Set("CurrentGold", 50));
        // A second failure with the same cause must return false again but add no error line. It
        // also moves the value in memory to 40, which the read below expects while the disk still
        // holds 150.
        EXPECT_FALSE(store.Set("CurrentGold", 40));
        AtomicFile::SetFaultsForTesting({});
        EXPECT_EQ(ReadBytes(path), good);
        EXPECT_TRUE(FilesStartingWith(path.parent_path(), path.filename().string() + ".tmp").empty())
            << "no half-written temporary is left";
        ASSERT_EQ(Errors(), 1);
        EXPECT_NE(Log().Lines().front().message.find(c.says), std::string::npos) << Log().Lines().front().message;
        EXPECT_EQ(store.GetInt("CurrentGold", 100), 40) << "the game runs on with what it has";
        EXPECT_TRUE(store.Set("CurrentGold", 30)) << "and saves again once the disk recovers";
        EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 100), 30);
    }
}

}  // namespace
}  // namespace ww::test
