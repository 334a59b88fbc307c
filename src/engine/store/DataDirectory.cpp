#include "engine/store/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "woodwright";

// An environment variable's value when it is set and not empty.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

fs::path Resolve(const std::optional<std::string>& overridePath) {
    if (overridePath && !overridePath->empty()) return fs::path(*overridePath);
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / kAppFolder;
    if (auto home = Env("HOME")) return fs::path(*home) / ".local" / "share" / kAppFolder;
    LogWarning("Neither XDG_DATA_HOME nor HOME is set; keeping the game's files in ./woodwright-data");
    return fs::path("woodwright-data");
}

}  // namespace

fs::path DataDirectory(const std::optional<std::string>& overridePath) {
    fs::path directory = AtomicFile::NormalizedDirectory(Resolve(overridePath));
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (!ec && !fs::is_directory(directory, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        AtomicFile::ReportDirectoryFailure(
            directory, "Cannot create the data directory \"" + directory.string() + "\" (" + ec.message() +
                           "); progress and settings are kept in memory for this run only");
    }
    return directory;
}

}  // namespace ww
