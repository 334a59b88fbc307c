#include "engine/store/DataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// The first match wins: with XDG_DATA_HOME=data and HOME=/home/me, the relative value is skipped
// and the result is /home/me/.local/share/woodwright.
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
    if (!AtomicFile::CreatePrivateDirectories(directory, ec)) {
        AtomicFile::ReportDirectoryFailure(
            directory, "Cannot create the data directory \"" + directory.string() + "\" (" + ec.message() +
                           "); progress and settings are kept in memory for this run only");
    }
    return directory;
}

DataDirectoryLock::DataDirectoryLock(const fs::path& directory) {
    const fs::path file = directory / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    // flock, not fcntl: its lock belongs to this open file, so no other close of the same file
    // elsewhere in the process can drop it.
    int result;
    while ((result = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        status_ = Status::Held;
        return;
    }
    if (errno == EWOULDBLOCK) {
        status_ = Status::InUse;
    } else {
        error_ = std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace ww
