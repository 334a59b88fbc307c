/*
 * Reads, replaces, sets aside, copies and removes a single file with POSIX calls. Write fills a
 * temporary beside the target, syncs it, renames it over the target and then syncs the directory;
 * the order matters, because the name must not lead to data that is not yet on disk. MoveAside and
 * KeepCopy share the search for a free name, and KeepCopy falls back to a temporary and a rename
 * of its own when it cannot link. The reported directories, the test faults and the hook are
 * process-wide, reached under g_mutex, which is released before any logging, disk work or hook
 * call.
 */
#include "engine/store/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

std::mutex g_mutex;  // guards the statics below: the store writer thread and the main thread share them

// Entries are only ever added, so a directory stays reported until the process ends. Callers must
// hold g_mutex.
std::set<std::string>& ReportedDirectories() {
    static std::set<std::string> reported;
    return reported;
}

AtomicFile::BeforeRenameHook& Hook() {
    static AtomicFile::BeforeRenameHook hook;
    return hook;
}

AtomicFile::Faults& InjectedFaults() {
    static AtomicFile::Faults faults;
    return faults;
}

// Spellings such as "data" and "./data/" give one key and so share one report. The work is done on
// the text, without resolving symbolic links.
std::string DirectoryKey(const fs::path& directory) {
    return AtomicFile::NormalizedDirectory(directory).string();
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// The file is absent, or one of its parent directories is (or is not a directory at all).
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// A rename or unlink changes the directory rather than the file, so syncing the file alone would
// not make the new name last through a power loss.
void SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse to sync a directory; the rename itself has still happened.
    (void)::fsync(fd);
    ::close(fd);
}

// On false, errno is still the one write set, so callers must save it before calling anything
// else. A short write is continued: if 4096 of 10000 bytes are taken, the next call starts at
// offset 4096 with 5904 left.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// gmtime_r fills the local struct, so threads do not share gmtime's static buffer. The stamp
// counts whole seconds, so two calls within one second give the same text and FreeAsideName has to
// add numbers.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &utc);
    return buffer;
}

// The suffix of a temporary: ".tmp-" and the six characters mkstemp fills in.
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;

// Creates a new temporary next to `target` under a name no one else holds: created here or not
// at all, so a link or file planted in its place is never written through. 0600.
int CreateTemporary(const fs::path& target, fs::path& temp) {
    std::string pattern = target.string() + std::string(kTempInfix) + std::string(kTempRandomChars, 'X');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) temp = pattern;
    return fd;
}

bool PathTaken(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the name itself, so even a link that points nowhere counts as taken.
    const fs::file_status status = fs::symlink_status(path, ec);
    // Anything we cannot rule out counts as taken: a name is cheap, a clobbered file is not.
    return status.type() != fs::file_type::not_found;
}

}  // namespace

AtomicFile::AtomicFile(fs::path path) : path_(std::move(path)) {}

// A bare file name has an empty parent path, which cannot be opened as a directory, so "." stands
// in for it.
fs::path AtomicFile::Directory() const {
    fs::path parent = path_.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Reads up to 16 KiB at a time until read returns 0, so the size need not be known beforehand. An
// empty file gives Ok with empty contents, which callers can tell from Missing.
AtomicFile::ReadResult AtomicFile::Read() const {
    ReadResult result;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (IsMissing(error)) return result;
        result.status = ReadStatus::Failed;
        result.error = ErrnoText(error);
        return result;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            result.status = ReadStatus::Failed;
            // Bytes read before the error are dropped, so that a failed read cannot pass for a
            // shorter file.
            result.contents.clear();
            result.error = ErrnoText(error);
            return result;
        }
        result.contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    result.status = ReadStatus::Ok;
    return result;
}

bool AtomicFile::Write(std::string_view contents) const {
    const fs::path directory = Directory();
    // Until CreateTemporary succeeds and stores the real name, this holds the pattern with its
    // X's, which gives the error message below a name to show.
    fs::path temp = fs::path(path_.string() + std::string(kTempInfix) + std::string(kTempRandomChars, 'X'));
    auto fail = [&](const std::string& what) {
        ReportWriteFailure(path_, what);
        return false;
    };

    std::error_code ec;
    if (!CreatePrivateDirectories(directory, ec)) return fail("cannot create the directory: " + ec.message());

    Faults faults;
    {
        // A copy taken once, so that every step of this write sees the same set of faults even if
        // a test changes them meanwhile.
        std::lock_guard lock(g_mutex);
        faults = InjectedFaults();
    }
    const int fd = faults.open ? (errno = faults.open, -1) : CreateTemporary(path_, temp);
    if (fd < 0) {
        const int error = errno;
        return fail("cannot create \"" + temp.filename().string() + "\": " + ErrnoText(error));
    }
    if (faults.write ? (errno = faults.write, true) : !WriteAll(fd, contents)) {
        // Saved first, because close and unlink may overwrite errno before the message is built.
        // The later steps do the same.
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("write failed: " + ErrnoText(error));
    }
    if (faults.fsync ? (errno = faults.fsync, true) : ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("flush to disk failed: " + ErrnoText(error));
    }
    // close can be the first call to report a delayed write error, for instance on a network file
    // system, so the old file is not replaced until it has succeeded.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail("close failed: " + ErrnoText(error));
    }

    BeforeRenameHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = Hook();
    }
    // Runs on a copy and without the lock: g_mutex is not recursive, so a hook that set faults or
    // another hook would otherwise deadlock.
    if (hook && !hook(temp, path_)) return fail("interrupted before the rename");

    if (faults.rename ? (errno = faults.rename, true) : ::rename(temp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail("rename failed: " + ErrnoText(error));
    }
    SyncDirectory(directory);
    return true;
}

namespace {

// "<path>.<tag>-<stamp>", with "-2", "-3", ... when taken; nullopt when no name is free.
std::optional<fs::path> FreeAsideName(const fs::path& path, std::string_view tag) {
    fs::path base = path;
    // += joins text without a separator, where /= would add one. The new name thus stays in the
    // same directory, and so on the same file system, as rename and link require.
    base += ".";
    base += std::string(tag);
    base += "-" + UtcStamp();
    fs::path target = base;
    // Tries the plain name, then "-2" to "-1000": at most 1000 names before giving up.
    for (int n = 2; PathTaken(target); ++n) {
        if (n > 1000) return std::nullopt;
        target = base;
        target += "-" + std::to_string(n);
    }
    return target;
}

}  // namespace

std::optional<fs::path> AtomicFile::MoveAside(std::string_view tag, std::string& error) const {
    const std::optional<fs::path> free = FreeAsideName(path_, tag);
    if (!free) {
        error = "no free name next to it";
        return std::nullopt;
    }
    const fs::path& target = *free;
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    SyncDirectory(Directory());
    return target;
}

std::optional<fs::path> AtomicFile::KeepCopy(std::string_view tag, std::string& error) const {
    std::optional<fs::path> free = FreeAsideName(path_, tag);
    if (!free) {
        error = "no free name next to it";
        return std::nullopt;
    }
    // The link shares its bytes with the file, yet a later Write leaves the copy as it was, since
    // it renames a new file over the path. Code that changed the file in place would change the
    // copy too. link fails if the name has been taken meanwhile, so it overwrites nothing.
    if (::link(path_.c_str(), free->c_str()) == 0) {
        SyncDirectory(Directory());
        return free;
    }
    // Kept because Read gives no error text for a missing file; the reason link gave is used then.
    const int linkError = errno;
    const ReadResult read = Read();
    if (read.status != ReadStatus::Ok) {
        error = read.status == ReadStatus::Missing ? ErrnoText(linkError) : read.error;
        return std::nullopt;
    }
    // Through a temporary and a rename, so that a copy that exists is always complete. Failures
    // are the caller's to report (they concern a spare copy, not the player's progress).
    fs::path temp;
    const int fd = CreateTemporary(*free, temp);
    if (fd < 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    const bool written = WriteAll(fd, read.contents) && ::fsync(fd) == 0;
    // Only meaningful when written is false; it is taken before close can change errno. When the
    // rename is what failed, errno itself is read below.
    const int writeError = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), free->c_str()) != 0) {
        error = ErrnoText(written ? errno : writeError);
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    SyncDirectory(Directory());
    return free;
}

// The result speaks of the file alone. Temporaries are cleared and the directory synced even when
// the unlink failed.
bool AtomicFile::Remove(std::string& error) const {
    bool ok = true;
    if (::unlink(path_.c_str()) != 0 && !IsMissing(errno)) {
        error = "\"" + path_.string() + "\": " + ErrnoText(errno);
        ok = false;
    }
    RemoveStaleTemporaries();
    SyncDirectory(Directory());
    return ok;
}

namespace {

// Whether `name` is one of the temporaries written next to a file.
bool IsTemporaryName(std::string_view name) {
    // "<name>.tmp" was the temporary of earlier versions; a crash may have left one.
    if (name.size() > 4 && name.ends_with(".tmp")) return true;
    // For "save.json.tmp-a1B2c3" the infix is found at 9, and 20 - 9 - 5 leaves the 6 random
    // characters, so it matches. A tail of any other length is refused, as is a name with nothing
    // before the infix.
    const std::size_t at = name.rfind(kTempInfix);
    return at != std::string_view::npos && at > 0 && name.size() - at - kTempInfix.size() == kTempRandomChars;
}

// Unlinks every temporary in `directory` left by writes of the file `name` or of the copies kept
// next to it ("<name>.tmp-XXXXXX", "<name>.damaged-<time>.tmp-XXXXXX", and "<name>.tmp" of
// earlier versions). A link is removed itself; what it points to is never touched.
void RemoveTemporaries(const fs::path& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    const std::string prefix = name + ".";
    // Names are gathered first and unlinked after the scan, because POSIX does not say whether
    // readdir still returns entries removed while it runs.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view found = entry->d_name;
        if (found.starts_with(prefix) && IsTemporaryName(found)) stale.emplace_back(found);
    }
    ::closedir(dir);
    for (const std::string& found : stale) {
        struct stat st {};
        const fs::path p = directory / found;
        if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(p.c_str());
    }
}

}  // namespace

void AtomicFile::RemoveStaleTemporaries() const {
    RemoveTemporaries(Directory(), path_.filename().string());
}

void AtomicFile::MakePrivate() const {
    // The checks and the mode change all use this one descriptor, so the file examined is the file
    // changed, even if the name is moved to another in between.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Masking with 0700 keeps the owner's bits and drops the rest: 0644 becomes 0600, and 0755
    // becomes 0700.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) (void)::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

// Climbs to the nearest existing ancestor, then creates directories on the way back down. With
// only /a present, a call for /a/b/c recurses to /a, which returns true, and then makes b and c. A
// directory that already exists keeps its mode.
bool AtomicFile::CreatePrivateDirectories(const fs::path& directory, std::error_code& ec) {
    ec.clear();
    struct stat st {};
    if (::stat(directory.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    const fs::path parent = directory.parent_path();
    if (!parent.empty() && parent != directory && !CreatePrivateDirectories(parent, ec)) return false;
    // EEXIST is accepted because another process may have made the directory since the first stat,
    // or the recursion has just made it when the path ends in a slash. The stat below then makes
    // sure it is a directory and not a file.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

fs::path AtomicFile::NormalizedDirectory(const fs::path& directory) {
    std::error_code ec;
    fs::path absolute = fs::absolute(directory, ec);
    fs::path normal = (ec ? directory : absolute).lexically_normal();
    // The root "/" has no file name either; the has_relative_path test leaves it as it is.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();  // "a/b/" -> "a/b"
    return normal;
}

void AtomicFile::ReportDirectoryFailure(const fs::path& directory, std::string_view message) {
    {
        std::lock_guard lock(g_mutex);
        // Looking up and marking are one step under the lock, so of two threads failing at once in
        // one directory only one logs.
        if (!ReportedDirectories().insert(DirectoryKey(directory)).second) return;
    }
    LogError(message);
}

void AtomicFile::ReportWriteFailure(const fs::path& file, std::string_view reason) {
    const fs::path directory = AtomicFile(file).Directory();
    ReportDirectoryFailure(directory, "Cannot save \"" + file.string() + "\" (" + std::string(reason) +
                                          "); keeping changes in memory for now (further save failures in \"" +
                                          directory.string() + "\", of this file or any other, are not logged again)");
}

// The faults hold for every later Write in any thread until a default Faults is set. AppendLog
// takes only open and write from them.
void AtomicFile::SetFaultsForTesting(const Faults& faults) {
    std::lock_guard lock(g_mutex);
    InjectedFaults() = faults;
}

AtomicFile::Faults AtomicFile::FaultsForTesting() {
    std::lock_guard lock(g_mutex);
    return InjectedFaults();
}

// A Write that has already copied the earlier hook still runs that one.
void AtomicFile::SetBeforeRenameHookForTesting(BeforeRenameHook hook) {
    std::lock_guard lock(g_mutex);
    Hook() = std::move(hook);
}

}  // namespace ww
