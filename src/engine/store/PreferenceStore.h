#pragma once
// Integers and floats under string keys, for settings: one JSON file, written at once on every
// change. The file handling and its failure rules are those of SaveStore, which it wraps.
//
// Main thread only.

#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/store/SaveStore.h"

namespace ww {

class PreferenceStore {
public:
    // A store with no file: values live for the run only.
    PreferenceStore() = default;
    explicit PreferenceStore(std::filesystem::path file) : store_(std::move(file)) {}

    // Forgets everything held and reads `file`. A missing file is a fresh start.
    void Load(std::filesystem::path file) { store_.Load(std::move(file)); }

    // The value, or `defaultValue` when the key is missing or holds another type. An integer
    // entry reads fine as a float; a float entry does not read as an integer.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue) const { return store_.GetInt(key, defaultValue); }
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue) const {
        return store_.GetFloat(key, defaultValue);
    }

    // Stores the value and writes the file; returns whether the file now holds it.
    bool SetInt(std::string_view key, int value) { return store_.Set(key, value); }
    bool SetFloat(std::string_view key, float value) { return store_.Set(key, value); }

    // See SaveStore::SetKnownKeys and SaveStore::SetRange.
    void SetKnownKeys(std::set<std::string, std::less<>> keys) { store_.SetKnownKeys(std::move(keys)); }
    void SetRange(std::string_view key, double min, double max) { store_.SetRange(key, min, max); }

    [[nodiscard]] bool HasKey(std::string_view key) const { return store_.HasKey(key); }

    // Forgets every entry and deletes the file. Returns false, after logging why, when the
    // file remains.
    bool DeleteAll() { return store_.DeleteFile(); }

    [[nodiscard]] const std::filesystem::path& Path() const { return store_.Path(); }

    // See SaveStore::SetWritesInBackground and SaveStore::WaitForWrites.
    void SetWritesInBackground(bool background) { store_.SetWritesInBackground(background); }
    bool WaitForWrites() const { return store_.WaitForWrites(); }

private:
    SaveStore store_;
};

}  // namespace ww
