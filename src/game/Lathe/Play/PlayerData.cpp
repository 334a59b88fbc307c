/*
 * Turns the player record into one line of JSON and back, and repairs what it can when reading.
 * Load separates two kinds of damage: a file that cannot be read as a JSON object is moved aside
 * if possible and the defaults are used, while an object goes to ReadEntries, which judges each
 * entry by itself and saves a mended record. Parse is stricter and works on text in memory: it
 * stops at the first problem and repairs nothing. Save and Load share the path in Run().FilePath,
 * and while that is empty neither touches the disk.
 */
#include "game/Lathe/Play/PlayerData.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ww {

namespace {

std::string Quoted(const std::filesystem::path& p) {
    return "\"" + p.string() + "\"";
}

// A stored whole number that fits the record's 32-bit field.
bool ReadInt(const nlohmann::json& doc, const char* key, int& out, std::string& problem) {
    const auto it = doc.find(key);
    if (it == doc.end()) {
        problem = std::string("it has no \"") + key + "\"";
        return false;
    }
    // 2.5 is refused here, and so is 2.0, because the JSON library keeps a number written with a
    // decimal point as floating point.
    if (!it->is_number_integer()) {
        problem = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        problem = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

std::string PlayerData::ToJson() const {
    // Written by hand: the key order and the absence of whitespace are part of the format.
    return "{\"levelIndex\":" + std::to_string(levelIndex) + ",\"moneyScore\":" + std::to_string(moneyScore) + "}";
}

bool PlayerData::Save() const {
    const std::filesystem::path path = Run().FilePath;
    if (path.empty()) return false;
    return AtomicFile(path).Write(ToJson());
}

// out is written only after both entries have been read, so a failed call leaves it as it was.
// Level range and negative money are not checked here; ReadEntries applies those rules.
bool PlayerData::Parse(std::string_view text, PlayerData& out, std::string& problem) {
    const JsonReadResult json = ReadJson(text, {.maxDepth = SaveStore::kMaxFileDepth});
    if (!json.ok) {
        problem = "it is not JSON (" + json.error + ")";
        return false;
    }
    const nlohmann::json& doc = json.value;
    if (!doc.is_object()) {
        problem = std::string("expected a JSON object, found ") + doc.type_name();
        return false;
    }
    // The parsed object keeps one value for a key, so a repeat shows only in the reader's own
    // list, which has to be checked before the values are used.
    if (!json.duplicates.empty()) {
        problem = "\"" + TextPreview(json.duplicates.front().back(), 60) + "\" is given more than once";
        return false;
    }
    PlayerData record;
    if (!ReadInt(doc, "levelIndex", record.levelIndex, problem)) return false;
    if (!ReadInt(doc, "moneyScore", record.moneyScore, problem)) return false;
    out = record;
    return true;
}

// result starts as Missing with level 1 and no money, which is what comes back when no path is set
// or no file exists.
PlayerData::LoadResult PlayerData::Load(int maxLevelIndex) {
    LoadResult result;
    const std::filesystem::path path = Run().FilePath;
    if (path.empty()) return result;

    const AtomicFile file(path);
    file.RemoveStaleTemporaries();
    const AtomicFile::ReadResult read = file.Read();
    if (read.status == AtomicFile::ReadStatus::Missing) return result;

    std::string problem;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        problem = read.error;
    } else if (const JsonReadResult json = ReadJson(read.contents, {.maxDepth = SaveStore::kMaxFileDepth}); !json.ok) {
        problem = DescribeRefusal(json);
    } else if (!json.value.is_object()) {
        problem = std::string("expected a JSON object, found ") + json.value.type_name();
    } else {
        result.status = LoadResult::Status::Loaded;
        ReadEntries(json, maxLevelIndex, file, result.record);
        return result;
    }

    // No new file is written on this path: once the damaged one is moved, the file is absent until
    // the next Save, and a load before that reports Missing.
    result.record = PlayerData{};
    result.status = LoadResult::Status::Damaged;
    std::string moveError;
    if (const auto aside = file.MoveAside("corrupt", moveError)) {
        LogError("Player file " + Quoted(path) + " is damaged (" + problem + "); moved it aside to " + Quoted(*aside) +
                 " and starting from level 1");
    } else {
        LogError("Player file " + Quoted(path) + " is damaged (" + problem + ") and could not be moved aside (" +
                 moveError + "); starting from level 1");
    }
    return result;
}

void PlayerData::ReadEntries(const JsonReadResult& json, int maxLevelIndex, const AtomicFile& file,
                             PlayerData& record) {
    // Each entry is checked as the stores check theirs: what cannot be used gives one error line
    // naming the file and the key and reads as its default, the file as it was is kept aside,
    // and the mended record is written at once, so that the next start meets no damage.
    std::vector<std::string> damage;
    bool mend = false;
    // Returns true only for a value taken from the file. The range checks below run only then, so
    // a default is not judged again and an entry gives at most one damage line.
    const auto read = [&](const char* key, int& field, int fallback) {
        field = fallback;
        const bool repeated = std::any_of(json.duplicates.begin(), json.duplicates.end(),
                                          [&](const std::vector<std::string>& at) { return at.front() == key; });
        const auto it = json.value.find(key);
        const std::string entry = std::string("entry \"") + key + "\" ";
        const std::string using_ = "; using " + std::to_string(fallback);
        if (repeated) {
            damage.push_back(entry + "is given more than once (which value was meant cannot be told)" + using_);
        } else if (it == json.value.end()) {
            damage.push_back(entry + "is missing" + using_);
        } else if (const std::optional<int> value = StoreCodec<int>::Decode(*it)) {
            field = *value;
            return true;
        } else {
            damage.push_back(entry + "should hold int but holds " + JsonPreview(*it, 60) + using_);
        }
        return false;
    };
    // With maxLevelIndex 10, a stored 11 becomes 1 without an error line, while 12 or 0 becomes 1
    // with one. The comparison with the largest int keeps maxLevelIndex + 1 from overflowing,
    // which matters because that value is Load's default.
    if (read("levelIndex", record.levelIndex, 1)) {
        // One past the last level is what passing the last level writes: play starts over.
        if (maxLevelIndex < std::numeric_limits<int>::max() && record.levelIndex == maxLevelIndex + 1) {
            record.levelIndex = 1;
            mend = true;
        } else if (record.levelIndex < 1 || record.levelIndex > maxLevelIndex) {
            damage.push_back("entry \"levelIndex\" holds " + std::to_string(record.levelIndex) + ", outside 1 to " +
                             std::to_string(maxLevelIndex) + "; playing level 1");
            record.levelIndex = 1;
        }
    }
    if (read("moneyScore", record.moneyScore, 0) && record.moneyScore < 0) {
        damage.push_back("entry \"moneyScore\" holds " + std::to_string(record.moneyScore) + ", below 0; using 0");
        record.moneyScore = 0;
    }
    if (!damage.empty()) {
        std::string copyError;
        // The copy has to be made before the Save at the end replaces the file. One copy serves
        // all the lines: level 12 of 10 with money -5 gives two error lines, one copy and a saved
        // record of level 1 and 0.
        const auto copy = file.KeepCopy("damaged", copyError);
        const std::string kept = copy ? "; the file as it was is kept as " + Quoted(*copy)
                                      : "; no copy of the file as it was could be kept (" + copyError + ")";
        const std::string prefix = "Player file " + Quoted(file.Path()) + ": ";
        for (const std::string& line : damage) {
            std::string message = prefix;
            message += line;
            message += kept;
            LogError(message);
        }
    }
    // A level that only started over is saved too, though it leaves no copy and no error line.
    if (!damage.empty() || mend) record.Save();  // FilePath is the file just read
}

}  // namespace ww
