#include "engine/store/SaveStore.h"

#include <cmath>
#include <utility>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/StoreWriter.h"

namespace ww {
namespace {

constexpr int kFormatVersion = 1;

std::string Quoted(const std::filesystem::path& path) {
    return path.empty() ? std::string("(in memory)") : "\"" + path.string() + "\"";
}

// Short, single-line rendering of a stored value for error lines.
std::string Preview(const nlohmann::json& value) {
    return JsonPreview(value, 60);
}

// A rough size of a value as written: enough to tell a few bytes from megabytes. Recursion is
// bounded by the depth limit of the file.
std::size_t WrittenSize(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.get_ref<const std::string&>().size() + 2;
        case nlohmann::json::value_t::array: {
            std::size_t size = 2;
            for (const auto& item : value) size += WrittenSize(item) + 1;
            return size;
        }
        case nlohmann::json::value_t::object: {
            std::size_t size = 2;
            for (const auto& item : value.items()) size += item.key().size() + 4 + WrittenSize(item.value());
            return size;
        }
        default:
            return 8;
    }
}

// Fills `entries` from a whole file, or says what is wrong with it. `repeated` gets the entries
// whose key, or a key inside whose value, the file names twice.
std::optional<std::string> ParseFile(const std::string& contents, nlohmann::json& entries,
                                     std::vector<std::string>& repeated) {
    if (contents.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
    JsonReadResult read = ReadJson(contents, {.maxDepth = SaveStore::kMaxFileDepth});
    if (!read.ok) {
        if (!read.path.empty() && read.path[0] == "entries") return DescribeRefusal(read, 1);
        return read.error;
    }
    for (const std::vector<std::string>& path : read.duplicates) {
        if (path.size() >= 2 && path[0] == "entries") {
            repeated.push_back(path[1]);
        } else if (path.size() == 1) {  // "version" or "entries" itself: the layout is in doubt
            return "the key \"" + TextPreview(path.back(), 60) + "\" appears more than once";
        }  // else inside a part of the file the store does not read
    }
    nlohmann::json& document = read.value;
    if (!document.is_object()) return std::string("expected a JSON object, found ") + document.type_name();
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) return "it has no integer \"version\"";
    if (version->get<std::int64_t>() != kFormatVersion) {
        return "format version " + version->dump() + " is not the supported version " + std::to_string(kFormatVersion);
    }
    const auto found = document.find("entries");
    if (found == document.end() || !found->is_object()) return "it has no \"entries\" object";
    entries = std::move(*found);
    return std::nullopt;
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path file) {
    Load(std::move(file));
}

StoreFilePath& StoreFilePath::operator=(StoreFilePath&& other) noexcept {
    if (this == &other) return *this;
    if (!path_.empty()) StoreWriter::Wait(path_);
    path_ = std::exchange(other.path_, {});
    return *this;
}

StoreFilePath::~StoreFilePath() {
    if (!path_.empty()) StoreWriter::Wait(path_);
}

void SaveStore::SetWritesInBackground(bool background) {
    if (!background) WaitForWrites();
    background_ = background;
}

bool SaveStore::WaitForWrites() const {
    if (path_.empty()) return true;
    return StoreWriter::Wait(path_);
}

void SaveStore::WaitForAllWrites() {
    StoreWriter::WaitForAll();
}

SaveStore::Transaction::Transaction(SaveStore& store) : store_(&store) {
    ++store_->transactionDepth_;
}

SaveStore::Transaction::~Transaction() {
    if (--store_->transactionDepth_ == 0) store_->Commit();
}

void SaveStore::Load(std::filesystem::path file) {
    path_ = std::move(file);
    // A write still queued for the file (by this store or by one before it) lands first: the
    // file is read as the run left it, and a corrupt one is moved aside only once it is still.
    WaitForWrites();
    entries_ = nlohmann::json::object();
    writesBlocked_ = false;
    reportedKeys_.clear();
    readerReportedKeys_.clear();
    damagedCopy_.reset();
    pendingWrite_ = false;
    pendingDelete_ = false;
    deferredWrite_ = false;
    if (path_.empty()) return;

    const AtomicFile atomic(path_);
    atomic.RemoveStaleTemporaries();  // what an interrupted write of an earlier run left
    AtomicFile::ReadResult read = atomic.Read();
    if (read.status == AtomicFile::ReadStatus::Missing) return;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        writesBlocked_ = true;
        LogError("Cannot read store file " + Quoted(path_) + " (" + read.error +
                 "); using defaults and keeping changes in memory only, so that the file is not overwritten");
        return;
    }

    nlohmann::json entries;
    std::vector<std::string> repeated;
    const std::optional<std::string> problem = ParseFile(read.contents, entries, repeated);
    if (!problem) {
        entries_ = std::move(entries);
        for (const std::string& key : repeated) {
            ReportOnce(
                key,
                "is given more than once in the file (which value was meant cannot be told); using " + Replacement(key),
                std::nullopt);
        }
        DropOversizedUnknownEntries();
        return;
    }
    std::string moveError;
    if (const auto aside = atomic.MoveAside("corrupt", moveError)) {
        LogError("Store file " + Quoted(path_) + " is corrupt (" + *problem + "); moved it aside to " + Quoted(*aside) +
                 " and using defaults");
    } else {
        writesBlocked_ = true;
        LogError("Store file " + Quoted(path_) + " is corrupt (" + *problem + ") and could not be moved aside (" +
                 moveError + "); using defaults and keeping changes in memory only, so that the file is kept");
    }
}

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& item : entries_.items()) keys.push_back(item.key());
    return keys;
}

void SaveStore::DropOversizedUnknownEntries() {
    if (knownKeys_.empty()) return;
    std::vector<std::string> dropped;
    for (const auto& item : entries_.items()) {
        if (knownKeys_.contains(item.key())) continue;
        const std::size_t size = item.key().size() + WrittenSize(item.value());
        if (size > kMaxUnknownEntryBytes) dropped.push_back(item.key());
    }
    for (const std::string& key : dropped) {
        const std::size_t size = key.size() + WrittenSize(entries_[key]);
        ReportOnce(key,
                   "is dropped (" + std::to_string(size) + " bytes under a key the game does not use, more than the " +
                       std::to_string(kMaxUnknownEntryBytes) + " kept for such keys)",
                   std::nullopt);
    }
}

bool SaveStore::DeleteFile() {
    entries_ = nlohmann::json::object();
    reportedKeys_.clear();
    deferredWrite_ = false;  // the held-back values went with the rest
    if (path_.empty()) return true;
    if (transactionDepth_ > 0 && !writesBlocked_) {
        pendingWrite_ = true;
        pendingDelete_ = true;
        return true;
    }
    if (writesBlocked_) {
        LogWarning("Store file " + Quoted(path_) +
                   " is left in place: it could not be used at load, so it is not deleted");
        return false;
    }
    // Snapshots still queued are older than this wipe: they must not bring the file back.
    StoreWriter::Discard(path_);
    std::string error;
    if (AtomicFile(path_).Remove(error)) return true;
    LogError("Cannot delete store file " + Quoted(path_) + " (" + error +
             "); its old values will be read at the next start");
    return false;
}

bool SaveStore::Write() const {
    if (!WritesToDisk()) return false;
    if (background_) {
        // Every snapshot is whole, so a later one carries the deferred values even if this
        // one fails.
        StoreWriter::Queue(path_, Render());
        deferredWrite_ = false;
        return StoreWriter::LastWriteSucceeded(path_);
    }
    // A failed write leaves the deferred values pending: the next attempt carries them too.
    const bool written = AtomicFile(path_).Write(Render());
    if (written) deferredWrite_ = false;
    return written;
}

bool SaveStore::Flush() {
    if (!deferredWrite_) return true;
    if (transactionDepth_ > 0) {
        pendingWrite_ = true;
        return WritesToDisk();
    }
    return Write();
}

void SaveStore::Persist() const {
    if (transactionDepth_ > 0) {
        pendingWrite_ = true;
    } else {
        Write();
    }
}

bool SaveStore::Commit() {
    if (!pendingWrite_) return true;
    const bool deleted = pendingDelete_;
    pendingWrite_ = false;
    pendingDelete_ = false;
    // A delete followed by Sets is the file holding just those keys: one rename replaces the
    // old file with it, with no moment at which there is no file at all.
    if (deleted && entries_.empty()) return DeleteFile();
    return Write();
}

std::string SaveStore::Render() const {
    // One entry per line keeps the file easy to read and to compare between runs. Invalid
    // UTF-8 in a stored string is replaced rather than allowed to abort the save.
    const auto compact = [](const nlohmann::json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string text = "{\n  \"version\": " + std::to_string(kFormatVersion) + ",\n  \"entries\": {";
    const char* separator = "\n";
    for (const auto& item : entries_.items()) {
        text += separator;
        text += "    " + compact(item.key()) + ": " + compact(item.value());
        separator = ",\n";
    }
    text += entries_.empty() ? "}\n}\n" : "\n  }\n}\n";
    return text;
}

void SaveStore::ReportOnce(const std::string& key, const std::string& message,
                           std::optional<nlohmann::json> repaired) const {
    if (!reportedKeys_.insert(key).second) return;
    LogError("Store file " + Quoted(path_) + ": entry \"" + TextPreview(key, 60) + "\" " + message + KeepDamagedCopy());
    if (!repaired) {
        if (const auto mended = mendedValues_.find(key); mended != mendedValues_.end()) repaired = mended->second;
    }
    if (repaired) {
        entries_[key] = std::move(*repaired);
    } else {
        entries_.erase(key);
    }
    // The mended entry is still reported as set only once: it is not a new value of the key.
    Persist();
}

std::string SaveStore::Replacement(const std::string& key) const {
    const auto mended = mendedValues_.find(key);
    return mended == mendedValues_.end() ? std::string("the default") : Preview(mended->second);
}

void SaveStore::ReportWrongType(const std::string& key, const nlohmann::json& found,
                                const std::string& expected) const {
    ReportOnce(key, "should hold " + expected + " but holds " + Preview(found) + "; using " + Replacement(key),
               std::nullopt);
}

void SaveStore::ReportOutOfRange(const std::string& key, const std::string& found, const Range& range,
                                 const std::string& used, nlohmann::json repaired) const {
    const auto bound = [](double d) {
        return d == std::floor(d) && std::fabs(d) < 1e15 ? std::to_string(static_cast<long long>(d))
                                                         : nlohmann::json(d).dump();
    };
    ReportOnce(key, "holds " + found + ", outside " + bound(range.min) + " to " + bound(range.max) + "; using " + used,
               std::move(repaired));
}

void SaveStore::ReportDamagedEntry(std::string_view key, std::string_view problem) const {
    if (reportedKeys_.contains(std::string(key)) || !readerReportedKeys_.insert(std::string(key)).second) return;
    LogError("Store file " + Quoted(path_) + ": entry \"" + TextPreview(key, 60) + "\" " + std::string(problem) +
             KeepDamagedCopy());
}

std::string SaveStore::KeepDamagedCopy() const {
    if (path_.empty()) return "";
    if (!damagedCopy_) {
        WaitForWrites();  // the copy is of the file as it stands, not half-way through a rename
        std::string error;
        if (const auto copy = AtomicFile(path_).KeepCopy("damaged", error)) {
            damagedCopy_ = "; the file as it was is kept as " + Quoted(*copy);
        } else if (!std::filesystem::exists(path_)) {
            damagedCopy_ = "";
        } else {
            damagedCopy_ = "; no copy of the file as it was could be kept (" + error + ")";
        }
    }
    return *damagedCopy_;
}

}  // namespace ww
