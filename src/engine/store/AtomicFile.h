#pragma once
// One small data file that is read whole and replaced whole, crash-safely.
//
// A write goes to a temporary "<name>.tmp-XXXXXX" in the same directory, created new under a
// name nobody else has (so a link planted next to the file cannot redirect the write), is
// flushed and fsync'ed, and is then renamed over the old file, so a crash at any moment leaves
// either the complete old file or the complete new one (plus, at worst, a stale temporary that
// RemoveStaleTemporaries clears at the next start). A file that is itself a link is replaced by
// the rename, never written through. Files are created 0600 and directories 0700: the data
// holds a device identifier and service records that are nobody else's business.
// Failed writes are logged here, once per directory for the whole run: a data directory that
// cannot be written produces one clear error line naming the file that failed first, not one
// per save. Any thread may use it (the StoreWriter thread writes the store files); the
// one-report bookkeeping and the test hooks are shared and guarded. Two threads must not write
// one file at once: the later rename would win.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ww {

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path);

    enum class ReadStatus {
        Ok,       // contents holds the whole file
        Missing,  // no such file (or no such directory): a fresh start
        Failed,   // the file is there but could not be read; error says why
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string contents;
        std::string error;
    };

    [[nodiscard]] ReadResult Read() const;

    // Replaces the file with `contents`, creating the directory when needed. Returns false (and
    // has logged the failure, see above) when the new contents did not reach the disk; the old
    // file is then unchanged.
    bool Write(std::string_view contents) const;

    // Renames the file to "<name>.<tag>-<UTC yyyymmdd-hhmmss>" (with "-2", "-3", ... appended
    // when that name is taken), so that nothing is ever overwritten. Returns the new path, or
    // nullopt with the reason in `error`.
    [[nodiscard]] std::optional<std::filesystem::path> MoveAside(std::string_view tag, std::string& error) const;

    // Keeps a copy of the file as it is now under "<name>.<tag>-<UTC yyyymmdd-hhmmss>" (named as
    // by MoveAside) and leaves the file itself in place. A hard link where the file system has
    // them (no bytes copied, and the copy is complete the moment it exists), a crash-safe copy
    // otherwise. Returns the copy's path, or nullopt with the reason in `error`.
    [[nodiscard]] std::optional<std::filesystem::path> KeepCopy(std::string_view tag, std::string& error) const;

    // Removes the file and any temporary left by an interrupted write. A missing file is not an
    // error. Returns false with the reason in `error`.
    bool Remove(std::string& error) const;

    // Takes away the group's and others' access to the file, as files of earlier versions had
    // it; a link or a file of another user is left alone. For files read but seldom rewritten.
    void MakePrivate() const;

    // Removes the temporaries of this file (and of the copies kept next to it) left by writes
    // that never reached their rename. Each reader of a file calls it when it first reads it at
    // start-up, when the directory is this game's alone (another game's temporary would be in
    // use); other files of the directory, which may be the user's, are never touched.
    void RemoveStaleTemporaries() const;

    // Creates `directory` and any missing parents, each 0700 whatever the umask.
    static bool CreatePrivateDirectories(const std::filesystem::path& directory, std::error_code& ec);

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] std::filesystem::path Directory() const;

    // The one spelling of a directory that failure reports go by: absolute (when that can be
    // worked out), normalised, without a trailing separator.
    [[nodiscard]] static std::filesystem::path NormalizedDirectory(const std::filesystem::path& directory);

    // Logs `message` as an error unless a failure in `directory` was already reported this run.
    // Shared with the data directory set-up and the appended logs, so that a directory that
    // cannot be created or written is reported once, not again by every file in it.
    static void ReportDirectoryFailure(const std::filesystem::path& directory, std::string_view message);
    // The line every writer of a directory gives when `file` in it could not be written: it names
    // the file and why, and says what that means for the whole directory, since it is the only
    // line the directory gets this run.
    static void ReportWriteFailure(const std::filesystem::path& file, std::string_view reason);

    // Called after the temporary is complete and synced, just before the rename. Returning
    // false abandons the write there, exactly as a crash at that point would: the temporary is
    // left behind and the old file is untouched. Empty restores normal writes.
    // Failures to inject into the steps of Write, for tests of what the game does when the disk
    // says no: each is an errno value (ENOSPC, EROFS, EIO, ...) that the step reports instead of
    // running, or 0 to run it. Open is the creation of the temporary.
    struct Faults {
        int open = 0;
        int write = 0;
        int fsync = 0;
        int rename = 0;
    };
    static void SetFaultsForTesting(const Faults& faults);
    // The faults set, for the other writers of the data directory (AppendLog) to honour.
    [[nodiscard]] static Faults FaultsForTesting();

    using BeforeRenameHook =
        std::function<bool(const std::filesystem::path& temp, const std::filesystem::path& target)>;
    static void SetBeforeRenameHookForTesting(BeforeRenameHook hook);

private:
    std::filesystem::path path_;
};

}  // namespace ww
