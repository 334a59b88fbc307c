#include "engine/store/SaveStore.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace ww {
namespace {

constexpr int kFormatVersion = 1;

std::string Quoted(const std::filesystem::path& path) {
    return path.empty() ? std::string("(in memory)") : "\"" + path.string() + "\"";
}

// Short, single-line rendering of a stored value for error lines.
std::string Preview(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr std::size_t kMax = 60;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// The parse error text without the library's "[json.exception...] " tag.
std::string ParseErrorText(const nlohmann::json::parse_error& error) {
    std::string text = error.what();
    if (const auto end = text.find("] "); text.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    return text;
}

// Fills `entries` from a whole file, or says what is wrong with it.
std::optional<std::string> ParseFile(const std::string& contents, nlohmann::json& entries) {
    if (contents.find_first_not_of(" \t\r\n") == std::string::npos) return "the file is empty";
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(contents);
    } catch (const nlohmann::json::parse_error& error) {
        return ParseErrorText(error);
    }
    if (!document.is_object()) return std::string("expected a JSON object, found ") + document.type_name();
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) return "it has no integer \"version\"";
    if (version->get<std::int64_t>() != kFormatVersion) {
        return "format version " + version->dump() + " is not the supported version " +
               std::to_string(kFormatVersion);
    }
    const auto found = document.find("entries");
    if (found == document.end() || !found->is_object()) return "it has no \"entries\" object";
    entries = std::move(*found);
    return std::nullopt;
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path file) { Load(std::move(file)); }

void SaveStore::Load(std::filesystem::path file) {
    path_ = std::move(file);
    entries_ = nlohmann::json::object();
    writesBlocked_ = false;
    reportedKeys_.clear();
    if (path_.empty()) return;

    const AtomicFile atomic(path_);
    AtomicFile::ReadResult read = atomic.Read();
    if (read.status == AtomicFile::ReadStatus::Missing) return;
    if (read.status == AtomicFile::ReadStatus::Failed) {
        writesBlocked_ = true;
        LogError("Cannot read store file " + Quoted(path_) + " (" + read.error +
                 "); using defaults and keeping changes in memory only, so that the file is not overwritten");
        return;
    }

    nlohmann::json entries;
    const std::optional<std::string> problem = ParseFile(read.contents, entries);
    if (!problem) {
        entries_ = std::move(entries);
        return;
    }
    std::string moveError;
    if (const auto aside = atomic.MoveAside("corrupt", moveError)) {
        LogError("Store file " + Quoted(path_) + " is corrupt (" + *problem + "); moved it aside to " +
                 Quoted(*aside) + " and using defaults");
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

bool SaveStore::DeleteFile() {
    entries_ = nlohmann::json::object();
    reportedKeys_.clear();
    if (path_.empty()) return true;
    if (writesBlocked_) {
        LogWarning("Store file " + Quoted(path_) + " is left in place: it could not be used at load, so it is not deleted");
        return false;
    }
    std::string error;
    if (AtomicFile(path_).Remove(error)) return true;
    LogError("Cannot delete store file " + Quoted(path_) + " (" + error + "); its old values will be read at the next start");
    return false;
}

bool SaveStore::Write() {
    if (!WritesToDisk()) return false;
    return AtomicFile(path_).Write(Render());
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

void SaveStore::ReportWrongType(const std::string& key, const nlohmann::json& found,
                                const std::string& expected) const {
    if (!reportedKeys_.insert(key).second) return;
    LogError("Store file " + Quoted(path_) + ": entry \"" + key + "\" should hold " + expected + " but holds " +
             Preview(found) + "; using the default");
}

}  // namespace ww
