#pragma once
// Where the game keeps its files on this device.

#include <filesystem>
#include <optional>
#include <string>

namespace ww {

// The data directory: `overridePath` when given and not empty (the --data-dir option; a
// relative path is taken from the current directory), else $XDG_DATA_HOME/woodwright when that
// variable holds an absolute path, else $HOME/.local/share/woodwright, else (no home at all,
// with a warning) ./woodwright-data. The directory is
// created when missing, 0700 (with any missing parents). When it cannot be created this logs one error line and still
// returns the path: the stores then run in memory and do not report the same directory again.
[[nodiscard]] std::filesystem::path DataDirectory(const std::optional<std::string>& overridePath);

// The data directory held for one game: two games writing the same files would each replace
// the other's progress. An advisory lock on a file in the directory, held while the object
// lives; the system drops it when the process ends in any way, so a kill leaves nothing stale.
class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "woodwright.lock";

    enum class Status {
        Held,       // this process has the directory
        InUse,      // another process holds it
        Unlockable  // no lock file can be made (a directory that cannot be written): nothing is
                    // written there either, so there is nothing to keep apart
    };

    explicit DataDirectoryLock(const std::filesystem::path& directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    [[nodiscard]] Status GetStatus() const { return status_; }
    // Why the lock was not taken, for Unlockable.
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    Status status_ = Status::Unlockable;
    std::string error_;
};

}  // namespace ww
