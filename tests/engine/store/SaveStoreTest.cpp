/*
 * Checks that a save file gives back what was put into it, by writing with one SaveStore and
 * reading with another on the same path. Typed tests run each supported type through a set of
 * sample values, compared by the Same overloads down to the float bits and the order of map
 * entries. The tests after them cover when values reach the disk, what a wipe leaves behind, and
 * how an entry of the wrong type is reported and mended. StoreTest supplies the directory and the
 * log they inspect.
 */
#include "engine/store/SaveStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "StoreTestSupport.h"

namespace ww::test {
namespace {

using Layout = OrderedMap<glm::vec2, int>;
using BarkMap = OrderedMap<int, bool>;

// Sameness down to the bit for floats (so -0 and 0 differ, and any NaN matches a NaN).
bool Same(int a, int b) {
    return a == b;
}
bool Same(bool a, bool b) {
    return a == b;
}
bool Same(const std::string& a, const std::string& b) {
    return a == b;
}
// Plain == would not do: it calls -0 and 0 equal and a NaN unequal to itself. NaNs are matched by
// kind, since their payload bits are not expected to survive as text.
bool Same(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(const glm::vec2& a, const glm::vec2& b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}
// Checks the size first, so the loop can index both lists. Elements go through Same again, which
// keeps the bitwise rule for floats.
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) return false;
    }
    return true;
}
// Compares position by position, so two maps with the same pairs in a different order are not the
// same. The order of a layout is part of what must be kept.
template <class K, class V>
bool Same(const OrderedMap<K, V>& a, const OrderedMap<K, V>& b) {
    if (a.Count() != b.Count()) return false;
    for (std::size_t i = 0; i < a.Count(); ++i) {
        if (!Same(a.KeyAt(i), b.KeyAt(i)) || !Same(a.ValueAt(i), b.ValueAt(i))) return false;
    }
    return true;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

// Values worth a round trip for each supported type: limits, awkward decimals, empties.
template <class T>
std::vector<T> Samples();
// The template takes no arguments; each specialisation is matched to its T through the return
// type.
template <>
std::vector<int> Samples() {
    return {0, -1, 100, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
}
// Includes the smallest denormal and the largest finite value, both zeros, and 1/3, which has no
// exact decimal form. Infinity and NaN are here because JSON has no number for them, so they need
// a form of their own in the file.
template <>
std::vector<float> Samples() {
    return {0.0f,
            -0.0f,
            0.1f,
            2.39f,
            1.0f / 3.0f,
            std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::min(),
            kMax,
            -kMax,
            16777216.0f,
            kInf,
            -kInf,
            std::numeric_limits<float>::quiet_NaN()};
}
template <>
std::vector<bool> Samples() {
    return {true, false};
}
template <>
std::vector<std::string> Samples() {
    // The third literal is split before "de" because d and e are hex digits and would otherwise be
    // read as part of the \xb6 escape. The last string passes its length, 10, since a constructor
    // without it would stop at the embedded zero.
    return {"", "plain", "quote \" backslash \\ newline \n tab \t",
            "\xc3\xbcnic\xc3\xb6"
            "de \xe2\x9c\x93",
            std::string("nul\0inside", 10)};
}
template <>
std::vector<glm::vec2> Samples() {
    return {{0.0f, 0.0f}, {-0.0f, 0.1f}, {1.5f, -2.0f}, {kMax, std::numeric_limits<float>::denorm_min()}};
}
template <>
std::vector<std::vector<float>> Samples() {
    return {{}, {0.1f, 0.2f, 0.7f}, std::vector<float>(19, 0.35f)};
}
template <>
std::vector<BarkMap> Samples() {
    // The keys are not in sorted order, so a store that sorted them would fail the comparison.
    return {{}, {{3, true}, {0, false}, {-7, true}, {12, true}}};
}
template <>
std::vector<Layout> Samples() {
    // The cell with -0 also checks that the sign of a zero survives in a map key, not only in a
    // plain value.
    return {{}, {{{1.5f, -2.0f}, 3}, {{0.1f, 0.2f}, 9}, {{-0.0f, 0.0f}, 1}, {{-3.0f, 4.25f}, 2}}};
}

template <class T>
class SaveStoreRoundTrip : public StoreTest {};
using StoredTypes = ::testing::Types<int, float, bool, std::string, glm::vec2, std::vector<float>, BarkMap, Layout>;
TYPED_TEST_SUITE(SaveStoreRoundTrip, StoredTypes);

TYPED_TEST(SaveStoreRoundTrip, EveryValueReadsBackTheSameAfterAReload) {
    const auto path = this->Dir() / "save.json";
    const std::vector<TypeParam> samples = Samples<TypeParam>();
    {
        SaveStore store(path);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The conversion is needed for bool: indexing a std::vector<bool> gives a proxy
            // object, which would not select the store's bool handling.
            EXPECT_TRUE(store.Set("key" + std::to_string(i), TypeParam(samples[i])));
        }
    }
    const SaveStore reloaded(path);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::string key = "key" + std::to_string(i);
        // Checked apart from the value: for samples equal to TypeParam{}, such as 0 or an empty
        // list, a lost key would read back as the same thing.
        ASSERT_TRUE(reloaded.HasKey(key));
        EXPECT_TRUE(Same(reloaded.Get<TypeParam>(key, TypeParam{}), TypeParam(samples[i]))) << "sample " << i;
    }
    EXPECT_EQ(this->Errors(), 0);
}

TYPED_TEST(SaveStoreRoundTrip, AMissingKeyReadsTheDefault) {
    const SaveStore store(this->Dir() / "save.json");
    const std::vector<TypeParam> samples = Samples<TypeParam>();
    // For float this is NaN, so the comparison below has to go through Same; with == it would fail
    // even when the default came back.
    const TypeParam fallback = samples.back();
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_TRUE(Same(store.Get<TypeParam>("absent", fallback), fallback));
    EXPECT_EQ(this->Errors(), 0);
}

using SaveStoreTest = StoreTest;

TEST_F(SaveStoreTest, ArbitraryFloatsSurviveTheFileBitForBit) {
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::vector<float> list;
    Layout layout;
    while (list.size() < 2000) {
        // Drawing random bits rather than random numbers spreads the samples over all exponents,
        // including denormals.
        const float f = std::bit_cast<float>(bits(random));
        if (!std::isfinite(f)) continue;
        list.push_back(f);
        // The list already holds f here, so the stored number is its index plus one: the first
        // cell gets 1. The lookup loop at the end relies on this.
        layout.Set(glm::vec2(f, -f), static_cast<int>(list.size()));
    }
    const auto path = Dir() / "save.json";
    SaveStore(path).Set("list", list);
    SaveStore(path).Set("layout", layout);  // the second store reloads the first one's file

    const SaveStore reloaded(path);
    EXPECT_TRUE(Same(reloaded.Get("list", std::vector<float>{}), list));
    const Layout back = reloaded.Get("layout", Layout{});
    ASSERT_TRUE(Same(back, layout));
    // Cells are found again by exact equality with the identifiers the game still holds.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Starts at 0, a number no cell was given, so a lookup that left it unset would show.
        int tier = 0;
        ASSERT_TRUE(back.TryGet(glm::vec2(list[i], -list[i]), tier)) << i;
        EXPECT_EQ(tier, static_cast<int>(i + 1));
    }
}

TEST_F(SaveStoreTest, LayoutOrderSurvivesEditsAndReload) {
    const auto path = Dir() / "save.json";
    Layout layout;
    // Cells are added in an order that is neither by row nor by column, so sorting at any stage
    // would change it.
    for (const glm::vec2 cell : {glm::vec2(2, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(2, 2)}) {
        layout.Add(cell, 1);
    }
    // Setting an existing cell keeps its position, so (0, 1) stays ahead of (1, 1). Removing (2,
    // 0) and adding it again moves it from first to last, which gives the order expected below.
    layout.Set(glm::vec2(0, 1), 4);  // merged in place
    layout.Remove(glm::vec2(2, 0));
    layout.Add(glm::vec2(2, 0), 2);  // moved back: now last
    SaveStore(path).Set("AllMergablesList", layout);

    const Layout back = SaveStore(path).Get("AllMergablesList", Layout{});
    std::vector<glm::vec2> order;
    for (const auto& [cell, tier] : back) order.push_back(cell);
    EXPECT_EQ(order, (std::vector<glm::vec2>{{0, 1}, {1, 1}, {0, 0}, {2, 2}, {2, 0}}));
    EXPECT_EQ(*back.Find(glm::vec2(0, 1)), 4);
}

TEST_F(SaveStoreTest, ASetIsOnDiskAtOnceAndLaterSetsKeepEarlierKeys) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 150);
    // A new store sees only what is on disk, so this shows that Set wrote the file before
    // returning.
    EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 0), 150);
    store.Set("DealPrice", 110);
    store.Set("CurrentGold", 50);
    const SaveStore other(path);
    EXPECT_EQ(other.GetInt("CurrentGold", 0), 50);
    EXPECT_EQ(other.GetInt("DealPrice", 0), 110);
    // CurrentGold was set twice but appears once: a later Set replaces the value under its key.
    EXPECT_EQ(other.Keys(), (std::vector<std::string>{"CurrentGold", "DealPrice"}));
}

TEST_F(SaveStoreTest, ADeferredSetStaysInMemoryUntilTheNextWriteOrFlush) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 100);

    // A deferred set changes memory only. Reads on this store give 130 at once, while a second
    // store still finds 100 in the file.
    store.SetDeferred("CurrentGold", 130);
    EXPECT_EQ(store.GetInt("CurrentGold", 0), 130);
    EXPECT_TRUE(store.HasDeferred());
    EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 0), 100);  // a kill now loses only the 30

    // Any write carries the held-back value along.
    store.Set("DealPrice", 110);
    EXPECT_FALSE(store.HasDeferred());
    EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 0), 130);

    store.SetDeferred("CurrentGold", 160);
    {
        SaveStore::Transaction action(store);
        // Flush reports success inside a scope although nothing is written yet; the write follows
        // when the scope ends, so the file still reads 130 here and 160 after the brace.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 0), 130);  // the scope still holds it back
    }
    EXPECT_EQ(SaveStore(path).GetInt("CurrentGold", 0), 160);
    EXPECT_FALSE(store.HasDeferred());

    // A wipe takes the held-back value with it; nothing is left to flush.
    store.SetDeferred("CurrentGold", 190);
    EXPECT_TRUE(store.DeleteFile());
    EXPECT_FALSE(store.HasDeferred());
    // Flushing with nothing held back succeeds and must not create a file, or the wipe would be
    // undone by an empty save.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(SaveStoreTest, DeleteFileRemovesTheFileAndForgetsEveryEntry) {
    const auto path = Dir() / "save.json";
    SaveStore store(path);
    store.Set("CurrentGold", 50);
    store.Set("TutorialState", 1);
    // Stands for a temporary that an interrupted write left beside the save. The wipe has to
    // remove it too.
    WriteBytes(Dir() / "save.json.tmp", "left by a crash");

    EXPECT_TRUE(store.DeleteFile());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(Dir() / "save.json.tmp"));
    EXPECT_FALSE(store.HasKey("CurrentGold"));
    EXPECT_EQ(store.GetInt("TutorialState", 0), 0);

    // A write after the wipe leaves that key as the only one on disk.
    store.Set("CurrentLevel", 5);
    const SaveStore reloaded(path);
    EXPECT_EQ(reloaded.Keys(), std::vector<std::string>{"CurrentLevel"});
    EXPECT_EQ(reloaded.GetInt("CurrentLevel", 1), 5);

    // Deleting a file that does not exist counts as success and logs nothing.
    EXPECT_TRUE(SaveStore(Dir() / "never-written.json").DeleteFile());
    EXPECT_EQ(Errors(), 0);
}

// A file in which one entry has the wrong type: the others stay usable.
class SaveStoreWrongEntry : public StoreTest {
protected:
    // The base SetUp runs first because Dir() is used right after it.
    void SetUp() override {
        StoreTest::SetUp();
        path_ = Dir() / "save.json";
        // Each entry but MergableLevel misses its type in its own way. DealPrice is not whole,
        // CurrentLevel is 2^32 and too large for an int, BarkSave holds key 1 twice, a cell in
        // AllMergablesList has three coordinates, and Pairs has an item of three parts. The JSON
        // itself is valid, so the file loads.
        WriteBytes(path_, R"({"version": 1, "entries": {
            "CurrentGold": "lots", "DealPrice": 110.5, "CurrentLevel": 4294967296, "TutorialState": true,
            "Flag": 1, "Height": "tall", "BlendWeightList": [0.5, "deep"],
            "BarkSave": [[1, true], [1, false]], "AllMergablesList": [[[1, 2, 3], 4]],
            "Pairs": [[0, true, 1]], "MergableLevel": 3}})");
    }
    fs::path path_;
};

TEST_F(SaveStoreWrongEntry, ReadsTheDefaultWithOneErrorNamingFileAndKey) {
    struct Case {
        const char* key;
        std::function<bool(const SaveStore&)> readsDefault;
    };
    // The defaults are chosen so that a loose conversion would show: true read as an int would
    // give 1, not 0; 110.5 cut to 110 is not 100; and 4294967296 cut to 32 bits would give 0, not
    // 1.
    const std::vector<Case> cases = {
        {"CurrentGold", [](const SaveStore& s) { return s.GetInt("CurrentGold", 100) == 100; }},
        {"DealPrice", [](const SaveStore& s) { return s.GetInt("DealPrice", 100) == 100; }},
        {"CurrentLevel", [](const SaveStore& s) { return s.GetInt("CurrentLevel", 1) == 1; }},
        {"TutorialState", [](const SaveStore& s) { return s.GetInt("TutorialState", 0) == 0; }},
        {"Flag", [](const SaveStore& s) { return s.GetBool("Flag", false) == false; }},
        {"Height", [](const SaveStore& s) { return s.GetFloat("Height", 2.39f) == 2.39f; }},
        {"BlendWeightList",
         [](const SaveStore& s) { return s.Get("BlendWeightList", std::vector<float>{9}) == std::vector<float>{9}; }},
        {"BarkSave",
         [](const SaveStore& s) {
             return s.Get("BarkSave", BarkMap{{0, false}}) == BarkMap{{0, false}};
         }},
        {"AllMergablesList", [](const SaveStore& s) { return s.Get("AllMergablesList", Layout{}).Empty(); }},
        {"Pairs", [](const SaveStore& s) { return s.Get("Pairs", BarkMap{}).Empty(); }},
    };
    const SaveStore store(path_);
    EXPECT_EQ(Errors(), 0) << "a bad entry is reported when it is read, not when the file loads";
    for (const Case& c : cases) {
        // Cleared for each case so that the count and the front line belong to the entry being
        // read.
        Log().Clear();
        EXPECT_TRUE(c.readsDefault(store)) << c.key;
        ASSERT_EQ(Errors(), 1) << c.key;
        const std::string& line = Log().Lines().front().message;
        EXPECT_NE(line.find(path_.string()), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"") + c.key + "\""), std::string::npos) << line;
        // The repeated read must give the default again without a second report.
        EXPECT_TRUE(c.readsDefault(store)) << c.key;
        EXPECT_EQ(Errors(), 1) << c.key << " is reported once, not on every read";
    }
    EXPECT_EQ(store.GetInt("MergableLevel", 1), 3);
}

TEST_F(SaveStoreWrongEntry, KeepsACopyAsItWasAndMendsTheFileKeepingEveryOtherEntry) {
    const std::string before = ReadBytes(path_);
    {
        SaveStore store(path_);
        // This read is what finds the damage, so the copy must exist as soon as it returns.
        EXPECT_EQ(store.GetInt("CurrentGold", 100), 100);
        const auto kept = FilesStartingWith(Dir(), "save.json.damaged-");
        ASSERT_EQ(kept.size(), 1u) << "a copy as it was is kept before the bad value is replaced";
        EXPECT_EQ(ReadBytes(Dir() / kept[0]), before);
        EXPECT_TRUE(fs::exists(path_)) << "the file stays in use, it is not moved aside";
        // A second bad entry in the same load adds no copy, as the first already holds the whole
        // file.
        EXPECT_EQ(store.GetInt("DealPrice", 100), 100);
        EXPECT_EQ(FilesStartingWith(Dir(), "save.json.damaged-").size(), 1u) << "one copy per load";
    }
    Log().Clear();
    {
        // Opened after the first store is gone, so it sees only what the mending left on disk.
        const SaveStore reloaded(path_);
        EXPECT_FALSE(reloaded.HasKey("CurrentGold")) << "the mended file no longer holds the bad value";
        EXPECT_EQ(reloaded.GetInt("CurrentGold", 100), 100);
        EXPECT_EQ(reloaded.GetInt("MergableLevel", 1), 3);
        // BarkSave is still damaged but was not read above. Entries are judged when read, so it
        // stays in the file as it was.
        EXPECT_TRUE(reloaded.HasKey("BarkSave")) << "entries nobody read are not judged, nor dropped";
        EXPECT_EQ(Errors(), 0) << "the next start does not meet the same damage";
    }
    SaveStore store(path_);
    // Shows that the key dropped by the mending can be set and saved again like any other.
    store.Set("CurrentGold", 80);
    EXPECT_EQ(SaveStore(path_).GetInt("CurrentGold", 100), 80);
}

TEST_F(SaveStoreTest, AStoreWithoutAFileWorksInMemory) {
    SaveStore store;
    // False means that the value did not reach a disk, not that it was refused: the next read
    // returns 70. Having no file is a valid state, so no error is logged.
    EXPECT_FALSE(store.Set("CurrentGold", 70));
    EXPECT_EQ(store.GetInt("CurrentGold", 100), 70);
    EXPECT_FALSE(store.WritesToDisk());
    EXPECT_EQ(Errors(), 0);
}

}  // namespace
}  // namespace ww::test
