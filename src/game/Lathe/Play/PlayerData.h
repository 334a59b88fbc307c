#pragma once
// The lathe mode's player record: the level to play and the money earned, kept in its own small
// file "player_data.txt" in the data directory. The file is exactly one compact JSON object with
// the two keys in this order, e.g. {"levelIndex":2,"moneyScore":250}, UTF-8, no line break.
//
// Writes go through AtomicFile, so a crash leaves the old record or the new one, never half of
// one. What is read back is checked as the stores check theirs (see Load).

#include "engine/core/Engine.h"

namespace ww {
class AtomicFile;
struct JsonReadResult;
}  // namespace ww

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace ww {

struct PlayerData {
    static constexpr const char* kFileName = "player_data.txt";

    int levelIndex = 1;  // levels count from 1
    int moneyScore = 0;

    // This engine's values (Engine::State); a fresh build of the lathe starts them again.
    struct RunValues {
        // Full path of the player file; empty until the first level load, and then the record
        // is kept in memory only.
        std::filesystem::path FilePath;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // The exact file contents for this record.
    [[nodiscard]] std::string ToJson() const;
    // Writes the record to FilePath; false when it did not reach the disk (already logged) or
    // there is no file to write.
    bool Save() const;

    struct LoadResult;
    // Reads the record at FilePath, held to the rules of the game's stores. A file that is not
    // one JSON object (or nests deeper than the stores allow) is moved aside with one error line
    // and the record starts afresh. In an object, each entry is checked on its own: one missing,
    // given twice, not a 32-bit integer, a level outside 1 to `maxLevelIndex` or negative money
    // gives one error line naming the file and the key and reads as its default (level 1, no
    // money); a copy of the file as it was is kept and the mended record is written back. A
    // level of `maxLevelIndex` + 1, which passing the last level writes, starts over at level 1
    // without complaint.
    [[nodiscard]] static LoadResult Load(int maxLevelIndex = std::numeric_limits<int>::max());

    // The record in `text`, or the reason it is not one.
    [[nodiscard]] static bool Parse(std::string_view text, PlayerData& out, std::string& problem);

    friend bool operator==(const PlayerData&, const PlayerData&) = default;

private:
    static void ReadEntries(const JsonReadResult& json, int maxLevelIndex, const AtomicFile& file, PlayerData& record);
};

struct PlayerData::LoadResult {
    enum class Status {
        Loaded,   // the stored record
        Missing,  // no file yet: the defaults
        Damaged,  // moved aside (or left in place when that failed): the defaults
    };
    PlayerData record;
    Status status = Status::Missing;
};

}  // namespace ww
