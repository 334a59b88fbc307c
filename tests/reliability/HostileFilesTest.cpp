// The real game started on damaged and hostile files of every kind it keeps (the save and
// preference stores, the lathe's player file, the app settings, the device identifier): numbers
// no double holds, nesting tens of thousands deep, values outside their ranges, wrong types,
// keys given twice, huge unknown entries, broken files. For every one: exit status 0, one error
// line naming the file (and the key, where the damage sits in one), the damaged file kept
// aside, and normal play afterwards.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace ww::reliability {
namespace {

// One case flows from HostileSet, which builds it, to Check, which writes `bytes` to `file`,
// starts the game twice and returns a description of the first thing that went wrong. The test at
// the end spreads the cases over several threads, giving each a directory of its own, and gathers
// the descriptions into one report. An empty `key` means the damage belongs to no single entry, so
// Check then asks for the file's path alone in the error line.
struct HostileFile {
    std::string name;
    std::string file;   // the damaged file, in the data directory
    std::string bytes;  // its contents
    std::string key;    // the key the error line must name, or empty
};

// The names must match what the game opens in its data directory. Check also uses them to
// recognise the copies set aside, which start with the same name, and kPlayerFile selects the
// lathe run.
constexpr const char* kSaveFile = "save.json";
constexpr const char* kPreferenceFile = "preferences.json";
constexpr const char* kPlayerFile = "player_data.txt";
constexpr const char* kAppFile = "app.json";
constexpr const char* kDeviceFile = "device_id";

// Builds balanced text by plain repetition, so the test itself needs no recursion: Nest(3, "[",
// "1", "]") gives [[[1]]]. The arguments are raw JSON pieces, and a depth of 0 returns `inner`
// alone.
std::string Nest(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    s.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// A store file of the game's own layout whose entry `key` holds the raw JSON text `value`, on top
// of `base` entries (a key of base named again is replaced).
std::string StoreFile(const std::vector<std::pair<std::string, std::string>>& base, const std::string& key,
                      const std::string& value) {
    // The text is put together by hand because a JSON library could not write the values wanted
    // here, such as 1e400 or a repeated key. Neither keys nor values are escaped, so callers pass
    // values as finished JSON, with their own quotes around strings.
    std::string text = "{\n  \"version\": 1,\n  \"entries\": {";
    const char* separator = "\n    ";
    for (const auto& [k, v] : base) {
        // Dropping the base entry keeps the key from appearing twice, which would be a different
        // kind of damage from the one under test. The replacement goes in last, after the
        // remaining entries.
        if (k == key) continue;
        text += separator + ("\"" + k + "\": " + v);
        separator = ",\n    ";
    }
    // An empty key adds nothing, so StoreFile(base, "", "") is how the rest of the code gets an
    // undamaged store.
    if (!key.empty()) text += separator + ("\"" + key + "\": " + value);
    return text + "\n  }\n}\n";
}

// A consistent state in mid-play. The layout is a list of [[column, row], tier] pairs: a tier 1
// tool at cell (1,2) and a tier 2 tool at (0,0), the two cells kPlay drags from. Changing the
// layout means checking those drags as well.
const std::vector<std::pair<std::string, std::string>> kSaveBase = {
    {"CurrentGold", "500"},     {"DealPrice", "110"},
    {"MergableLevel", "2"},     {"CurrentLevel", "1"},
    {"TutorialState", "1"},     {"AllMergablesList", "[[[1.0,2.0],1],[[0.0,0.0],2]]"},
    {"BarkSave", "[[0,true]]"}, {"BlendWeightList", "[0.0,12.5]"},
    {"CarveLevel", "1"}};
const std::vector<std::pair<std::string, std::string>> kPreferenceBase = {{"SoundOnOffCheck", "0"},
                                                                          {"VibroOnOffCheck", "0"}};

// Each case should hold one piece of damage, since Check accepts exactly one error line. Adding or
// removing a case also changes the count asserted in the test.
std::vector<HostileFile> HostileSet() {
    std::vector<HostileFile> set;
    // The key serves twice: it is the entry being damaged and the name the error line must
    // contain.
    const auto save = [&](std::string name, const std::string& key, const std::string& value) {
        set.push_back({std::move(name), kSaveFile, StoreFile(kSaveBase, key, value), key});
    };
    const auto prefs = [&](std::string name, const std::string& key, const std::string& value) {
        set.push_back({std::move(name), kPreferenceFile, StoreFile(kPreferenceBase, key, value), key});
    };
    // 400 nines are valid JSON grammar but come to nearly 1e400, while a double ends near 1.8e308.
    // The same value is thus tested both in exponent form and written out in full.
    const std::string digits400(400, '9');
    const std::vector<std::string> intKeys = {"CurrentGold", "DealPrice", "MergableLevel", "CurrentLevel",
                                              "TutorialState"};
    const std::vector<std::string> saveKeys = {"CurrentGold",   "DealPrice",        "MergableLevel", "CurrentLevel",
                                               "TutorialState", "AllMergablesList", "BarkSave",      "BlendWeightList"};

    // Numbers too large to parse, as the value and inside the containers.
    for (const std::string& k : intKeys) {
        save("Huge_" + k, k, "1e400");
        save("Digits_" + k, k, digits400);
        save("NegativeHuge_" + k, k, "-" + digits400);
    }
    // Here the damage sits inside a container, yet the key expected in the error is still that of
    // the whole entry.
    save("HugeTier", "AllMergablesList", "[[[1.0,2.0],1e400]]");
    save("HugeCellId", "AllMergablesList", "[[[1e400,2.0],1]]");
    save("DigitsWeight", "BlendWeightList", "[" + digits400 + "]");
    save("HugeBarkIndex", "BarkSave", "[[" + digits400 + ",true]]");
    // Nesting about 50,000 levels deep, in every entry, in both container kinds.
    for (const std::string& k : saveKeys) {
        // The array form is 100,000 bytes and the object form 300,001, so these files are small;
        // the depth is what strains code that recurses once per level, in parsing or in destroying
        // the parsed value.
        save("DeepArrays_" + k, k, Nest(50000, "[", "", "]"));
        save("DeepObjects_" + k, k, Nest(50000, "{\"a\":", "1", "}"));
    }
    // The outer shape is a valid layout with one tool, and the nesting stands where its tier
    // number belongs.
    save("DeepInsideLayout", "AllMergablesList", "[[[1.0,2.0]," + Nest(50000, "[", "1", "]") + "]]");
    // Values outside their ranges.
    for (const char* v : {"-1", "-2147483648"}) save(std::string("Gold_") + v, "CurrentGold", v);
    // 99 is the closest miss: Check treats any price under 100 as impossible.
    for (const char* v : {"-50", "0", "99", "-2147483648"}) save(std::string("Price_") + v, "DealPrice", v);
    for (const char* v : {"0", "-1", "10", "2147483647"}) save(std::string("Unlocked_") + v, "MergableLevel", v);
    for (const char* v : {"0", "-1", "-2147483648", "100001", "2147483647"}) {
        save(std::string("Level_") + v, "CurrentLevel", v);
    }
    // JSON has no literal for NaN or infinity, so they are written as strings.
    for (const char* v : {"[-5.0,1.0]", "[1e30]", "[\"NaN\",\"Infinity\"]"}) {
        save(std::string("Weights_") + v, "BlendWeightList", v);
    }
    for (const char* t : {"0", "-1", "11", "2147483647"}) {
        save(std::string("LayoutTier_") + t, "AllMergablesList", std::string("[[[1.0,2.0],") + t + "]]");
    }
    save("LayoutNaNCell", "AllMergablesList", "[[[\"NaN\",2.0],1]]");
    save("LayoutInfiniteCell", "AllMergablesList", "[[[1.0,\"-Infinity\"],1]]");
    save("LayoutTooLong", "AllMergablesList", [] {
        std::string s = "[";
        // Each tool gets its own column, from [[0,9.0],1] to [[4999,9.0],1], so no cell repeats
        // and the list's length is not mixed up with the repeated-cell case below.
        for (int i = 0; i < 5000; ++i) s += (i ? "," : "") + std::string("[[") + std::to_string(i) + ",9.0],1]";
        return s + "]";
    }());
    // Values of the wrong type.
    for (const std::string& k : intKeys) {
        save("String_" + k, k, "\"lots\"");
        save("Float_" + k, k, "110.5");
        save("Object_" + k, k, "{\"value\":1}");
        // 4294967296 is 2^32. It fits a 64-bit integer, but cut down to 32 bits it would turn into
        // a plausible 0.
        save("TooBigForInt_" + k, k, "4294967296");
    }
    save("LayoutAsObject", "AllMergablesList", "{\"cell\":1}");
    save("LayoutRepeatedCell", "AllMergablesList", "[[[1.0,2.0],1],[[1.0,2.0],2]]");
    save("LayoutBadPair", "AllMergablesList", "[[[1.0,2.0],1,3]]");
    save("LayoutEmptyPair", "AllMergablesList", "[[]]");
    save("LayoutTierAsString", "AllMergablesList", "[[[1.0,2.0],\"one\"]]");
    // Huge entries under keys the game does not use.
    save("UnknownHugeValue", "Leftover", "\"" + std::string(1 << 20, 'x') + "\"");
    save(
        "UnknownHugeList", "Leftover", "[" + [] {
            std::string s = "0";
            for (int i = 0; i < 100000; ++i) s += ",0";
            return s;
        }() + "]");
    // The expected key is just the first 40 of the 200,000 letters. Check searches for an opening
    // quote plus this text and no closing quote, so an error line that shortens the key still
    // passes.
    set.push_back(
        {"UnknownHugeKey", kSaveFile, StoreFile(kSaveBase, std::string(200000, 'k'), "1"), std::string(40, 'k')});

    // The preference file.
    for (const char* k : {"SoundOnOffCheck", "VibroOnOffCheck"}) {
        const std::string key = k;
        prefs("Huge_" + key, key, "1e400");
        prefs("Digits_" + key, key, digits400);
        prefs("DeepArrays_" + key, key, Nest(50000, "[", "", "]"));
        prefs("DeepObjects_" + key, key, Nest(50000, "{\"a\":", "1", "}"));
        prefs("Negative_" + key, key, "-1");
        prefs("Lowest_" + key, key, "-2147483648");
        prefs("String_" + key, key, "\"off\"");
        prefs("Float_" + key, key, "1.5");
    }
    // Seg0 is not in the base entries, so StoreFile adds it as a third one.
    prefs("HugeColliderHeight", "Seg0", "1e400");
    save("NullGold", "CurrentGold", "null");
    prefs("UnknownHugeValue", "Leftover", "\"" + std::string(1 << 20, 'x') + "\"");

    // Whole files broken beyond one entry, both stores.
    for (const bool p : {false, true}) {
        const std::string file = p ? "Preferences" : "Save";
        const char* target = p ? kPreferenceFile : kSaveFile;
        const std::string good = StoreFile(p ? kPreferenceBase : kSaveBase, "", "");
        // Half of a well-formed store: the text stops before the closing braces, so there is no
        // complete document to take entries from.
        set.push_back({file + "Truncated", target, good.substr(0, good.size() / 2), ""});
        set.push_back({file + "Empty", target, "", ""});
        // The length is given because the text begins with a zero byte; without it the string
        // would end there and be the same as the Empty case. The count is 4 raw bytes plus the 7
        // letters.
        set.push_back({file + "Garbage", target, std::string("\0\xff\xfe\x01garbage", 11), ""});
        set.push_back({file + "TopLevelArray", target, "[1,2,3]", ""});
        set.push_back({file + "UnknownVersion", target, "{\"version\":2,\"entries\":{}}", ""});
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is an ordinary "(" and cannot continue
        // it. The JSON structure around it is intact.
        set.push_back({file + "InvalidUtf8", target, "{\"version\":1,\"entries\":{\"k\":\"\xc3\x28\"}}", ""});
        set.push_back({file + "DeepUnclosed", target, std::string(100000, '['), ""});
        // The same key twice, where a parser would silently keep one of them.
        set.push_back({file + "RepeatedVersion", target, "{\"version\":1,\"version\":1,\"entries\":{}}", ""});
        set.push_back({file + "RepeatedEntries", target, "{\"version\":1,\"entries\":{},\"entries\":{}}", ""});
    }

    // Keys given twice inside the stores: the entry is damage, whichever value comes last.
    const auto repeated = [&](const char* file, const auto& base, const std::string& key, const std::string& value) {
        std::string text = StoreFile(base, "", "");
        // The last "\n  }" is the brace that closes the entries. Inserting before it leaves the
        // original entry in place, so for CurrentGold the store holds 500 and, at the end, 1. This
        // relies on StoreFile's exact layout and on the key being in `base`.
        const std::size_t close = text.rfind("\n  }");
        text.insert(close, ",\n    \"" + key + "\": " + value);
        set.push_back({std::string("Repeated_") + file + "_" + key, file, text, key});
    };
    for (const std::string& k : saveKeys) repeated(kSaveFile, kSaveBase, k, k == "AllMergablesList" ? "[]" : "1");
    repeated(kSaveFile, kSaveBase, "CarveLevel", "1");
    for (const char* k : {"SoundOnOffCheck", "VibroOnOffCheck"}) repeated(kPreferenceFile, kPreferenceBase, k, "1");
    // The repeated key is "a", inside the value, but the error has to name the entry that holds
    // it, Leftover.
    save("RepeatedInsideAnEntry", "Leftover", "{\"a\":1,\"a\":2}");

    // Adds the cases of one file, their names under a prefix of its own.
    const auto casesOf = [&set](const char* prefix, const char* file) {
        // The returned lambda keeps a reference to `set`, so it must not outlive HostileSet.
        // Leaving out the key marks damage to the file as a whole.
        return [&set, prefix, file](const std::string& name, std::string bytes, std::string key = "") {
            set.push_back({prefix + name, file, std::move(bytes), std::move(key)});
        };
    };

    // The lathe's player file: one compact object of two integers.
    const auto player = casesOf("Player", kPlayerFile);
    // Both arguments are pasted in as raw JSON, which lets a case change the type too:
    // record("\"3\"", "5") gives {"levelIndex":"3","moneyScore":5}.
    const auto record = [](const std::string& level, const std::string& money) {
        return "{\"levelIndex\":" + level + ",\"moneyScore\":" + money + "}";
    };
    for (const char* level : {"0", "-1", "12", "2147483647", "-2147483648"})
        player(std::string("Level_") + level, record(level, "5"), "levelIndex");
    for (const char* money : {"-1", "-2147483648"})
        player(std::string("Money_") + money, record("2", money), "moneyScore");
    player("LevelAsString", record("\"3\"", "5"), "levelIndex");
    // 3.0 equals a whole number, but written as a float it still counts as the wrong type.
    player("LevelAsFloat", record("3.0", "5"), "levelIndex");
    player("LevelNull", record("null", "5"), "levelIndex");
    player("LevelTooBigForInt", record("4294967296", "5"), "levelIndex");
    player("LevelHuge", record("1e400", "5"), "levelIndex");
    player("MoneyDigits", record("2", digits400), "moneyScore");
    player("LevelDeep", record(Nest(50000, "[", "", "]"), "5"), "levelIndex");
    // A missing field is damage as well, and the error must name the field that is not there.
    player("MoneyMissing", "{\"levelIndex\":2}", "moneyScore");
    player("RepeatedMoney", "{\"levelIndex\":2,\"moneyScore\":1,\"moneyScore\":999999}", "moneyScore");
    player("RepeatedLevel", "{\"levelIndex\":2,\"levelIndex\":9,\"moneyScore\":1}", "levelIndex");
    player("Truncated", "{\"levelIndex\":2,\"money", "");
    player("Empty", "", "");
    player("TopLevelArray", "[2,5]", "");
    player("Deep", Nest(50000, "{\"a\":", "1", "}"), "");
    player("Garbage", std::string("\0\xff\xfe\x01garbage", 11), "");

    // The app settings: the mode played last.
    const auto app = casesOf("App", kAppFile);
    app("Truncated", "{\"lastMode\":\"lathe\"", "");
    app("Empty", "", "");
    app("UnknownMode", "{\"lastMode\":\"attic\"}", "lastMode");
    app("ModeAsNumber", "{\"lastMode\":5}", "lastMode");
    app("Missing", "{}", "lastMode");
    app("RepeatedMode", "{\"lastMode\":\"lathe\",\"lastMode\":\"merge\"}", "lastMode");
    app("Deep", Nest(50000, "[", "", "]"), "");
    // Same depth as the case above, but inside a known entry, so here the key must be named.
    app("DeepInTheEntry", "{\"lastMode\":" + Nest(50000, "[", "", "]") + "}", "lastMode");

    // The device identifier: 32 hexadecimal digits.
    const auto device = casesOf("Device", kDeviceFile);
    // This file is bare text, not JSON, so no device case has a key. Sixteen valid digits are half
    // the required length.
    device("Short", "0123456789abcdef");
    device("Empty", "");
    device("NotHex", std::string(32, 'z'));
    // "a" is a valid hexadecimal digit, so length alone is wrong here, whereas NotHex has the
    // right length and wrong characters.
    device("Huge", std::string(1 << 20, 'a'));
    device("Garbage", std::string("\0\xff\xfe\x01garbage", 11));
    return set;
}

// Starts the game, drags a tool across the board, and dumps the board. Only cell targets, which
// every start has, whether it resumes progress or (the file gone) opens the first-run tutorial.
const char* kPlay =
    "{\"wait\":3.2}\n"
    "{\"drag\":{\"from\":{\"cell\":[1,2]},\"to\":{\"cell\":[2,4]}}}\n"
    "{\"drag\":{\"from\":{\"cell\":[0,0]},\"to\":{\"cell\":[2,3]}}}\n"
    "{\"wait\":0.5}\n"
    "{\"dump\":\"state\"}\n"
    "{\"dump\":\"audio\"}\n";

// The lathe opens, its first level loads and the record is dumped.
const char* kPlayLathe = "{\"wait\":1}\n{\"dump\":\"state\"}\n";

// What went wrong with one hostile file, or empty.
std::string Check(const HostileFile& file, const fs::path& dir) {
    // The script and the captured output go to `dir`, one level above the data, so they never mix
    // with the files the game keeps or with the scan for copies below.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::string& target = file.file;
    // When another file is the damaged one, the game still gets a sound save, so the single error
    // line can be tied to the target. The target is written afterwards and is never replaced by a
    // good version.
    if (target != kSaveFile) WriteAll(data / kSaveFile, StoreFile(kSaveBase, "", ""));
    WriteAll(data / target, file.bytes);
    const bool lathe = target == kPlayerFile;
    const char* play = lathe ? kPlayLathe : kPlay;
    const std::vector<std::string> args =
        lathe ? std::vector<std::string>{"--scene", "lathe"} : std::vector<std::string>{};

    GameProcess first(data, dir, play, args);
    // Wait returns a negative number if a signal ended the game and -1000 if it never started, so
    // a crash on deep nesting is reported here as well. The log is cut to 300 characters because
    // some cases carry a megabyte of data.
    const int status = first.Wait();
    if (status != 0) return "exit status " + std::to_string(status) + "; log: " + first.Stderr().substr(0, 300);
    const std::vector<std::string> errors = first.ErrorLines();
    // Zero errors means the damage went unnoticed, and two or more means it was reported
    // repeatedly. Lines that do not start with [error] are not counted.
    if (errors.size() != 1) {
        std::string all;
        for (const std::string& e : errors) all += "\n  " + e.substr(0, 300);
        return std::to_string(errors.size()) + " error lines, not one:" + all;
    }
    const std::string& line = errors.front();
    const std::string path = (data / target).string();
    if (line.find(path) == std::string::npos) return "the error does not name " + path + ": " + line.substr(0, 300);
    // The opening quote ties the match to the start of a quoted key, while the missing closing
    // quote allows a key cut short in the log.
    if (!file.key.empty() && line.find("\"" + file.key) == std::string::npos) {
        return "the error does not name the key \"" + file.key.substr(0, 40) + "\": " + line.substr(0, 300);
    }
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(target + ".corrupt-", 0) == 0 || name.rfind(target + ".damaged-", 0) == 0) {
            // The copy must match byte for byte, so a file parsed and written out again does not
            // count. One matching copy is enough, whichever of the two suffixes it has.
            kept = kept || ReadAll(entry.path()) == file.bytes;
        }
    }
    if (!kept) return "the damaged file was not kept aside as it was";

    const std::vector<nlohmann::json> dumps = first.Dumps();
    if (lathe) {
        // The first JSON line must be the state dump, so the scripts have to ask for it before any
        // other dump.
        if (dumps.empty() || !dumps.front().contains("levelIndex")) return "no lathe dump: the game did not play";
        const nlohmann::json& state = dumps.front();
        if (state["levelIndex"].get<std::int64_t>() < 1 || state["moneyScore"].get<std::int64_t>() < 0) {
            return "impossible record: " + state.dump().substr(0, 300);
        }
    } else {
        if (dumps.empty() || !dumps.front().contains("gold")) return "no state dump: the game did not play";
        const nlohmann::json& state = dumps.front();
        // These limits hold whether the game dropped one entry or started afresh, so they do not
        // show which values survived.
        if (state["gold"].get<std::int64_t>() < 0 || state["dealPrice"].get<std::int64_t>() < 100) {
            return "impossible economy: " + state.dump().substr(0, 300);
        }
        const int level = state["level"].get<int>();
        if (level < 1) return "level " + std::to_string(level);
    }

    // The next start finds nothing wrong any more.
    GameProcess second(data, dir, play, args);
    // The second run uses the same directories and truncates the same output files. That is why
    // the first run's errors and dumps were read into variables before this point.
    if (second.Wait() != 0) return "the second start failed";
    if (!second.ErrorLines().empty()) return "the second start logged: " + second.ErrorLines().front().substr(0, 300);
    if (second.Dumps().empty()) return "the second start did not play";
    return "";
}

TEST(HostileFiles, EachGivesOneErrorKeepsTheFileAsideAndTheGamePlaysOn) {
    const std::vector<HostileFile> set = HostileSet();
    // Guards against cases vanishing unnoticed: 138 for the two stores, 22 for the lathe's record,
    // 8 for the app settings and 5 for the device identifier.
    ASSERT_EQ(set.size(), 173u) << "the set as filed";
    TempDir work("hostile");
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    // Between two and four games run side by side. hardware_concurrency may return 0 when the
    // number is unknown, and the lower bound turns that into 2.
    const unsigned lanes = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned lane = 0; lane < lanes; ++lane) {
        threads.emplace_back([&] {
            // The atomic counter hands each index to exactly one thread, and a thread that draws a
            // slow case does not hold up the others. The `continue` below still runs i = next++,
            // so it moves on to a fresh case.
            for (std::size_t i = next++; i < set.size(); i = next++) {
                // Directories are numbered, not named after the case: names hold quotes and
                // brackets, and UnknownHugeValue occurs for both stores.
                const fs::path dir = work.Path() / std::to_string(i);
                fs::create_directories(dir);
                const std::string problem = Check(set[i], dir);
                if (problem.empty()) continue;
                // The lock is taken after Check returns, so games run in parallel and just the
                // shared list is guarded.
                std::lock_guard lock(mutex);
                failures.push_back(set[i].name + ": " + problem);
            }
        });
    }
    // All threads must end before `failures` is read without the lock and before `work` removes
    // the directories they use.
    for (std::thread& t : threads) t.join();
    std::string report;
    for (const std::string& f : failures) report += "\n" + f;
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << set.size() << " files failed:" << report;
}

}  // namespace
}  // namespace ww::reliability
