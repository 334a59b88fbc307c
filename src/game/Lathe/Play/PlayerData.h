#pragma once
// The lathe mode's player record: the level to play and the money earned, kept in its own small
// file "player_data.txt" in the data directory. The file is exactly one compact JSON object with
// the two keys in this order, e.g. {"levelIndex":2,"moneyScore":250}, UTF-8, no line break.
//
// Writes go through AtomicFile, so a crash leaves the old record or the new one, never half of
// one. A file that cannot be understood is moved aside (never overwritten) with one error line
// and play starts afresh.

#include "game/Foundation/PerRun.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ww {

struct PlayerData {
    static constexpr const char* kFileName = "player_data.txt";

    int levelIndex = 1;  // levels count from 1
    int moneyScore = 0;

    // Full path of the player file; empty until the first level load, and then the record is
    // kept in memory only.
    static inline PerRun<std::filesystem::path> FilePath{std::filesystem::path{}};

    // The exact file contents for this record.
    [[nodiscard]] std::string ToJson() const;
    // Writes the record to FilePath; false when it did not reach the disk (already logged) or
    // there is no file to write.
    bool Save() const;

    struct LoadResult;
    // Reads the record at FilePath. Values are checked as they are read: a level below 1 reads as
    // 1 and negative money as 0 (a warning each); anything that is not the record's JSON counts
    // as damaged.
    [[nodiscard]] static LoadResult Load();

    // The record in `text`, or the reason it is not one.
    [[nodiscard]] static bool Parse(std::string_view text, PlayerData& out, std::string& problem);

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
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
