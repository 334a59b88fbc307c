/*
 * Turns the player record into JSON and back, and decides what play starts with when the stored
 * file is absent or unusable. Load reads through AtomicFile and hands the text to Parse, which
 * checks structure and number ranges; Load then corrects values that are valid integers but make
 * no sense in play. Both Load and Save do nothing to the disk while FilePath is empty.
 */
#include "game/Lathe/Play/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace ww {

namespace {

std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// A stored whole number that fits the record's 32-bit field.
bool ReadInt(const nlohmann::json& doc, const char* key, int& out, std::string& problem) {
    const auto it = doc.find(key);
    if (it == doc.end()) {
        problem = std::string("it has no \"") + key + "\"";
        return false;
    }
    // Both 2.0 and "2" are refused here; only a JSON integer passes.
    if (!it->is_number_integer()) {
        problem = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // Read as 64 bits so the range can be tested before narrowing: 3000000000 fits here but
    // exceeds the int maximum of 2147483647 and is refused.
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
    const std::filesystem::path path = FilePath;
    if (path.empty()) return false;
    return AtomicFile(path).Write(ToJson());
}

bool PlayerData::Parse(std::string_view text, PlayerData& out, std::string& problem) {
    // The false turns exceptions off; a syntax error comes back as a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "it is not JSON";
        return false;
    }
    if (!doc.is_object()) {
        problem = std::string("expected a JSON object, found ") + doc.type_name();
        return false;
    }
    // Filled locally so that `out` stays untouched unless both keys are good. Other keys in the
    // object are ignored.
    PlayerData record;
    if (!ReadInt(doc, "levelIndex", record.levelIndex, problem)) return false;
    if (!ReadInt(doc, "moneyScore", record.moneyScore, problem)) return false;
    out = record;
    return true;
}

PlayerData::LoadResult PlayerData::Load() {
    LoadResult result;
    const std::filesystem::path path = FilePath;
    // Reported as Missing with the default record, the same as a file that does not exist.
    if (path.empty()) return result;

    const AtomicFile file(path);
    const AtomicFile::ReadResult read = file.Read();
    if (read.status == AtomicFile::ReadStatus::Missing) return result;

    std::string problem;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        problem = read.error;
    } else if (Parse(read.contents, result.record, problem)) {
        result.status = LoadResult::Status::Loaded;
        // Corrected in the returned record only; the file keeps its old value until something
        // saves. The status stays Loaded.
        if (result.record.levelIndex < 1) {
            LogWarning("Player file " + Quoted(path) + " holds level " + std::to_string(result.record.levelIndex) +
                       "; playing level 1");
            result.record.levelIndex = 1;
        }
        if (result.record.moneyScore < 0) {
            LogWarning("Player file " + Quoted(path) + " holds negative money; starting from 0");
            result.record.moneyScore = 0;
        }
        return result;
    }

    // Reached by a failed read and by text that Parse refused; `problem` holds the reason in both
    // cases.
    result.record = PlayerData{};
    result.status = LoadResult::Status::Damaged;
    std::string moveError;
    // The status is Damaged whether or not the move succeeds; only the log line differs.
    if (const auto aside = file.MoveAside("corrupt", moveError)) {
        LogError("Player file " + Quoted(path) + " is damaged (" + problem + "); moved it aside to " + Quoted(*aside) +
                 " and starting from level 1");
    } else {
        LogError("Player file " + Quoted(path) + " is damaged (" + problem + ") and could not be moved aside (" +
                 moveError + "); starting from level 1");
    }
    return result;
}

}  // namespace ww
