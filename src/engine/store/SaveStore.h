#pragma once
// Typed values under string keys, kept in one JSON file.
//
// The whole store lives in memory and every Set rewrites the file at once, crash-safely
// (AtomicFile). Reads never touch the disk. Supported value types are those with a
// StoreCodec: int, float, bool, std::string, glm::vec2, and lists and insertion-ordered
// dictionaries of those (std::vector<T>, OrderedMap<K, V>).
//
// File layout: {"version": 1, "entries": {"<key>": <value>, ...}}, one entry per line, keys in
// lexicographic order.
//
// The store never fails the caller; what goes wrong is logged and the defaults are used:
// - a file that is not valid JSON, is truncated or empty, or does not have the layout above is
//   moved aside to "<name>.corrupt-<timestamp>" (never deleted), with one error line naming it;
//   the store starts empty and the next Set writes a fresh file;
// - a corrupt file that cannot be moved aside, or a file that exists but cannot be read, is
//   left exactly as it is and the store keeps its changes in memory only for this run, so
//   that it never overwrites data it could not read;
// - an entry that does not hold the requested type gives one error line naming the file and
//   the key (once per key until the key is set again) and reads as the default. The file is
//   not moved aside for this: its other entries are good and stay in use, and the bad value
//   stays in the file untouched until the key is written again;
// - a file that cannot be written is reported once per directory (see AtomicFile); reads still
//   see every value set during the run, and each later Set tries to write again.
//
// Main thread only.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/StoreCodec.h"

namespace ww {

class SaveStore {
public:
    // A store with no file: values live for the run only.
    SaveStore() = default;
    // Loads `file` at once; see Load.
    explicit SaveStore(std::filesystem::path file);

    SaveStore(const SaveStore&) = delete;  // two stores on one file would overwrite each other
    SaveStore& operator=(const SaveStore&) = delete;
    SaveStore(SaveStore&&) = default;
    SaveStore& operator=(SaveStore&&) = default;

    // Forgets everything held and reads `file`. A missing file is a fresh start.
    void Load(std::filesystem::path file);

    // The value under `key`, or `defaultValue` when the key is missing or holds another type.
    template <class T>
    [[nodiscard]] T Get(std::string_view key, const T& defaultValue) const;
    [[nodiscard]] std::string Get(std::string_view key, const char* defaultValue) const {
        return Get<std::string>(key, std::string(defaultValue));
    }
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const { return Get(key, defaultValue); }
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue) const { return Get(key, defaultValue); }
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue) const { return Get(key, defaultValue); }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue) const {
        return Get(key, std::string(defaultValue));
    }

    // Stores `value` under `key` and writes the file. Returns whether the file now holds it;
    // the value is kept in memory either way.
    template <class T>
    bool Set(std::string_view key, const T& value);
    bool Set(std::string_view key, const char* value) { return Set(key, std::string(value)); }

    [[nodiscard]] bool HasKey(std::string_view key) const { return entries_.contains(std::string(key)); }
    // Every key held, in lexicographic order.
    [[nodiscard]] std::vector<std::string> Keys() const;

    // Deletes the whole file (and any stale temporary next to it) and forgets every entry.
    // When the store was refusing to write (a file it could not read or move aside), that file
    // is left alone and only the memory is cleared. Returns false, after logging why, when the
    // file remains.
    bool DeleteFile();

    // The file, or empty for a store without one.
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // False when changes cannot reach the file this run (no file, or a file it could not read).
    [[nodiscard]] bool WritesToDisk() const { return !path_.empty() && !writesBlocked_; }

private:
    bool Write();
    [[nodiscard]] std::string Render() const;
    void ReportWrongType(const std::string& key, const nlohmann::json& found, const std::string& expected) const;

    std::filesystem::path path_;
    nlohmann::json entries_ = nlohmann::json::object();  // raw values, decoded on each read
    bool writesBlocked_ = false;
    mutable std::set<std::string> reportedKeys_;  // keys whose wrong type was already logged
};

template <class T>
T SaveStore::Get(std::string_view key, const T& defaultValue) const {
    const std::string name(key);
    const auto it = entries_.find(name);
    if (it == entries_.end()) return defaultValue;
    std::optional<T> value = StoreCodec<T>::Decode(*it);
    if (!value) {
        ReportWrongType(name, *it, StoreCodec<T>::Name());
        return defaultValue;
    }
    return std::move(*value);
}

template <class T>
bool SaveStore::Set(std::string_view key, const T& value) {
    const std::string name(key);
    entries_[name] = StoreCodec<T>::Encode(value);
    reportedKeys_.erase(name);
    return Write();
}

}  // namespace ww
