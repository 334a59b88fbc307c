#pragma once
// Typed values under string keys, kept in one JSON file.
//
// The whole store lives in memory and every Set rewrites the file at once, crash-safely
// (AtomicFile), unless a Transaction is open: then the Sets and deletes made under it reach the
// disk together, as one whole-file write when the outermost Transaction ends, so that a crash
// leaves the file as it was before them or after them and never in between. Reads never touch
// the disk. Supported value types are those with a
// StoreCodec: int, float, bool, std::string, glm::vec2, and lists and insertion-ordered
// dictionaries of those (std::vector<T>, OrderedMap<K, V>).
//
// File layout: {"version": 1, "entries": {"<key>": <value>, ...}}, one entry per line, keys in
// lexicographic order.
//
// The store never fails the caller; what goes wrong is logged and the defaults are used:
// - a file that is not valid JSON, is truncated or empty, nests deeper than kMaxFileDepth, holds
//   a number no double can hold (1e400), or does not have the layout above is moved aside to
//   "<name>.corrupt-<timestamp>" (never deleted), with one error line naming it and, when the
//   damage lies inside one entry, that entry's key; the store starts empty and the next Set
//   writes a fresh file. Nothing of such a file is parsed into memory first, so no later step
//   can recurse once per level of a hostile nesting;
// - a corrupt file that cannot be moved aside, or a file that exists but cannot be read, is
//   left exactly as it is and the store keeps its changes in memory only for this run, so
//   that it never overwrites data it could not read;
// - an entry that does not hold the requested type, or holds a number outside the range set for
//   its key (SetRange), gives one error line naming the file and the key (once per key until the
//   key is set again) and reads as the default or as the nearest end of the range. The file
//   stays in use, since its other entries are good, and a copy of it as it was is kept as
//   "<name>.damaged-<timestamp>" (once per load), so that nothing the player had is lost even
//   though the next write replaces the bad value;
// - an entry under a key the game does not use (see SetKnownKeys) that is larger than
//   kMaxUnknownEntryBytes is dropped at load with one error line, rather than being carried
//   along and rewritten on every save;
// - a file that cannot be written is reported once per directory (see AtomicFile); reads still
//   see every value set during the run, and each later Set tries to write again.
//
// Writes are synchronous unless SetWritesInBackground is on: then each write renders the same
// whole-file snapshot at the same moment, and the StoreWriter thread puts it on the disk, in
// order, a newer snapshot replacing one still waiting. Everything in this store that touches
// the file itself (Load, DeleteFile, the copy kept of a damaged file) and its destruction first
// wait for the writes queued for it, so a wipe is never undone by an older snapshot.
//
// Main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/store/StoreCodec.h"

namespace ww {

// The file a store writes, as a member that cannot be left behind: whoever lets go of it (a
// store destroyed, or assigned over) first waits for the writes queued for it, and a store moved
// from keeps no path, so its end waits for nothing that is now another's.
class StoreFilePath {
public:
    StoreFilePath() = default;
    StoreFilePath(StoreFilePath&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    StoreFilePath& operator=(StoreFilePath&& other) noexcept;
    ~StoreFilePath();

    StoreFilePath& operator=(std::filesystem::path path) {
        path_ = std::move(path);
        return *this;
    }
    operator const std::filesystem::path&() const { return path_; }  // NOLINT: reads as the path it holds
    [[nodiscard]] const std::filesystem::path& Get() const { return path_; }
    [[nodiscard]] bool empty() const { return path_.empty(); }

private:
    std::filesystem::path path_;
};

class SaveStore {
public:
    // Store files hold a few levels ({"entries": {"AllMergablesList": [[[x, y], tier]]}}); a
    // file nested deeper than this was not written by the game.
    static constexpr int kMaxFileDepth = 32;
    // An entry under an unknown key larger than this (its key and value as written) is dropped.
    static constexpr std::size_t kMaxUnknownEntryBytes = std::size_t{64} * 1024;

    // Holds back the writes of the Sets and deletes made while it lives and writes them as one
    // whole-file write when it ends. Transactions nest: an inner one joins the outer one, and
    // only the outermost writes. The store must outlive it.
    class [[nodiscard]] Transaction {
    public:
        explicit Transaction(SaveStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        SaveStore* store_;
    };

    // A store with no file: values live for the run only.
    SaveStore() = default;
    // Loads `file` at once; see Load.
    explicit SaveStore(std::filesystem::path file);

    SaveStore(const SaveStore&) = delete;  // two stores on one file would overwrite each other
    SaveStore& operator=(const SaveStore&) = delete;
    // A store replaced or destroyed first waits for the writes queued for its file (see
    // StoreFilePath), so that nothing set is lost and nothing lands in its directory afterwards.
    SaveStore(SaveStore&&) = default;
    SaveStore& operator=(SaveStore&&) = default;

    // Forgets everything held and reads `file`. A missing file is a fresh start. The known keys
    // and ranges set before are kept.
    void Load(std::filesystem::path file);

    // The keys the game reads; a large entry under any other key is dropped at load (see above).
    // Without known keys, nothing is dropped.
    void SetKnownKeys(std::set<std::string, std::less<>> keys) { knownKeys_ = std::move(keys); }
    // Every read of `key` as an int or a float (and of each float of a list of floats) is
    // checked against [min, max]; a value outside reads as the nearest end, with one error line.
    void SetRange(std::string_view key, double min, double max) { ranges_[std::string(key)] = {min, max}; }
    // A damaged entry under `key` (the wrong type, given twice) is mended to `value` instead of
    // being dropped, for keys whose absence means something a damaged entry cannot mean.
    void SetMendedValue(std::string_view key, nlohmann::json value) {
        mendedValues_[std::string(key)] = std::move(value);
    }
    // Reports a stored value that its reader found unusable in a way only the reader can tell (a
    // layout entry naming an impossible tier, say): one error line naming the file, the key and
    // `problem`, once per key until the key is set again, and a copy of the file is kept aside.
    void ReportDamagedEntry(std::string_view key, std::string_view problem) const;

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

    // Hands the file writes to the StoreWriter thread from now on (see above), or makes them
    // synchronous again (after waiting for those queued).
    void SetWritesInBackground(bool background);
    [[nodiscard]] bool WritesInBackground() const { return background_; }
    // Blocks until the writes queued for the file have reached the disk or failed, so that the
    // file can be read as it is. Returns whether the last of them succeeded.
    bool WaitForWrites() const;
    // The same for every store file of the process (quit, teardown).
    static void WaitForAllWrites();

    // Stores `value` under `key` and writes the file. Returns whether the file now holds it;
    // the value is kept in memory either way. In background mode: whether the write is on its
    // way, that is, the store can write and the last finished write of its file succeeded.
    template <class T>
    bool Set(std::string_view key, const T& value);
    bool Set(std::string_view key, const char* value) { return Set(key, std::string(value)); }
    // Stores `value` under `key` in memory only, for values that change too often to write each
    // time: the file catches up at the next write of any kind (a Set, the end of a Transaction)
    // or at Flush. Reads see the value at once.
    template <class T>
    void SetDeferred(std::string_view key, const T& value);
    // Writes the values held back by SetDeferred, if any. Returns whether the file holds them
    // (in background mode: whether they are on their way, as for Set; see WaitForWrites).
    bool Flush();
    [[nodiscard]] bool HasDeferred() const { return deferredWrite_; }

    [[nodiscard]] bool HasKey(std::string_view key) const { return entries_.contains(std::string(key)); }
    // Every key held, in lexicographic order.
    [[nodiscard]] std::vector<std::string> Keys() const;

    // Deletes the whole file (and any stale temporary next to it) and forgets every entry.
    // When the store was refusing to write (a file it could not read or move aside), that file
    // is left alone and only the memory is cleared. Returns false, after logging why, when the
    // file remains.
    // Inside a Transaction, the file is removed (or rewritten with the keys set after this)
    // when the outermost Transaction ends.
    bool DeleteFile();

    // The file, or empty for a store without one.
    [[nodiscard]] const std::filesystem::path& Path() const { return path_.Get(); }
    // False when changes cannot reach the file this run (no file, or a file it could not read).
    [[nodiscard]] bool WritesToDisk() const { return !path_.empty() && !writesBlocked_; }

private:
    struct Range {
        double min;
        double max;
    };

    bool Write() const;
    bool Commit();
    // Writes now, or when the open Transaction ends.
    void Persist() const;
    void DropOversizedUnknownEntries();
    [[nodiscard]] std::string Render() const;
    // What a damaged entry of `key` reads as, for the error line.
    [[nodiscard]] std::string Replacement(const std::string& key) const;
    void ReportWrongType(const std::string& key, const nlohmann::json& found, const std::string& expected) const;
    void ReportOutOfRange(const std::string& key, const std::string& found, const Range& range, const std::string& used,
                          nlohmann::json repaired) const;
    // Logs the damage of `key` once, keeps a copy of the file as it was, and mends the entry:
    // it then holds `repaired` (the value every read has been using), or is removed when that
    // is nullopt (reads fall back to their defaults, as they already did) unless the key has a
    // mended value (SetMendedValue), and the mended file is written, so that the next start
    // does not meet the same damage again.
    void ReportOnce(const std::string& key, const std::string& message, std::optional<nlohmann::json> repaired) const;
    // Where the copy of the damaged file is (kept on the first call of each load), for the
    // error line; empty when there is no file to copy.
    [[nodiscard]] std::string KeepDamagedCopy() const;
    template <class T>
    [[nodiscard]] T Clamped(const std::string& key, T value, const T& defaultValue) const;

    StoreFilePath path_;
    // Raw values, decoded on each read; mutable because a read that finds a damaged entry mends it.
    mutable nlohmann::json entries_ = nlohmann::json::object();
    bool writesBlocked_ = false;
    mutable std::set<std::string> reportedKeys_;  // keys whose damage was already logged
    // Keys whose readers reported damage (ReportDamagedEntry) this load; the reader's own
    // rewrite of the mended value does not make the same damage news again.
    mutable std::set<std::string> readerReportedKeys_;
    mutable std::optional<std::string> damagedCopy_;  // set once a copy was kept (or tried) this load
    std::set<std::string, std::less<>> knownKeys_;
    std::map<std::string, Range, std::less<>> ranges_;
    std::map<std::string, nlohmann::json, std::less<>> mendedValues_;
    int transactionDepth_ = 0;
    mutable bool pendingWrite_ = false;   // a change made under a Transaction has not reached the disk
    mutable bool deferredWrite_ = false;  // a SetDeferred value has not reached the disk
    bool pendingDelete_ = false;          // ... and the file was deleted first
    bool background_ = false;
};

template <class T>
T SaveStore::Get(std::string_view key, const T& defaultValue) const {
    const std::string name(key);
    const auto it = entries_.find(name);
    if (it == entries_.end()) return defaultValue;
    std::optional<T> value = StoreCodec<T>::Decode(*it);
    if (!value) {
        ReportWrongType(name, *it, StoreCodec<T>::Name());
        // Mended to its set value (SetMendedValue), or dropped.
        const auto mended = entries_.find(name);
        if (mended != entries_.end()) value = StoreCodec<T>::Decode(*mended);
        if (!value) return defaultValue;
    }
    return Clamped(name, std::move(*value), defaultValue);
}

template <class T>
T SaveStore::Clamped(const std::string& key, T value, const T& defaultValue) const {
    const auto range = ranges_.find(key);
    if (range == ranges_.end()) return value;
    const Range r = range->second;
    // NaN is in no range: a single value falls back to its default, a list item to the minimum.
    const auto clamp = [&](auto v, auto nanValue) -> decltype(v) {
        using V = decltype(v);
        if constexpr (std::is_floating_point_v<V>) {
            if (std::isnan(v)) return static_cast<V>(nanValue);
        }
        const double d = static_cast<double>(v);
        if (d < r.min) return static_cast<V>(r.min);
        if (d > r.max) return static_cast<V>(r.max);
        return v;
    };
    const auto text = [](auto v) { return nlohmann::json(v).dump(); };
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
        const T fixed = clamp(value, defaultValue);
        if (fixed != value || (std::is_floating_point_v<T> && std::isnan(static_cast<double>(value)))) {
            ReportOutOfRange(key, text(value), r, text(fixed), StoreCodec<T>::Encode(fixed));
        }
        return fixed;
    } else if constexpr (std::is_same_v<T, std::vector<float>>) {
        std::string found;
        for (float& f : value) {
            const float fixed = clamp(f, static_cast<float>(r.min));
            if ((fixed != f || std::isnan(f)) && found.empty()) found = text(f);
            f = fixed;
        }
        if (!found.empty())
            ReportOutOfRange(key, "the value " + found, r, "the nearest end", StoreCodec<T>::Encode(value));
        return value;
    } else {
        (void)defaultValue;
        return value;
    }
}

template <class T>
bool SaveStore::Set(std::string_view key, const T& value) {
    const std::string name(key);
    entries_[name] = StoreCodec<T>::Encode(value);
    reportedKeys_.erase(name);
    if (transactionDepth_ > 0) {
        pendingWrite_ = true;
        return WritesToDisk();
    }
    return Write();
}

template <class T>
void SaveStore::SetDeferred(std::string_view key, const T& value) {
    const std::string name(key);
    entries_[name] = StoreCodec<T>::Encode(value);
    reportedKeys_.erase(name);
    deferredWrite_ = true;
}

}  // namespace ww
