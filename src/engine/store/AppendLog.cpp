/*
 * Appends one line per call to a size-bounded file. A call makes sure the directory exists, opens
 * the file, rotates it when the line would not fit, writes the line and closes the descriptor
 * again, so no handle is held between calls. Failures go to AtomicFile's shared report, except for
 * a link at the file's name, whose single message is tracked by linkReported_.
 */
#include "engine/store/AppendLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace ww {
namespace {

int OpenForAppend(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

AppendLog::AppendLog(std::filesystem::path file, std::size_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes) {}

std::filesystem::path AppendLog::RotatedPath() const {
    return std::filesystem::path(file_.string() + ".1");
}

bool AppendLog::Append(std::string_view line) {
    const std::filesystem::path directory = AtomicFile(file_).Directory();
    const auto fail = [&](const std::string& why) {
        AtomicFile::ReportWriteFailure(file_, why);
        return false;
    };
    std::error_code ec;
    if (!AtomicFile::CreatePrivateDirectories(directory, ec))
        return fail("cannot create the directory: " + ec.message());

    const AtomicFile::Faults faults = AtomicFile::FaultsForTesting();
    // The comma expression sets errno and yields -1, so an injected fault takes the same path
    // below as an open that really failed.
    int fd = faults.open ? (errno = faults.open, -1) : OpenForAppend(file_);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            if ((st.st_mode & 077) != 0) AtomicFile(file_).MakePrivate();  // as earlier versions left it
            // An empty file is not rotated, so a line longer than the bound is still written. With
            // a bound of 100 and a file of 90 bytes, a line of 10 is appended (100 is not over),
            // while a line of 11 rotates the file first.
            if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) + line.size() > maxBytes_) {
                ::close(fd);
                // The rename moves the name, whatever it is; a failure leaves the file growing
                // rather than losing lines.
                (void)::rename(file_.c_str(), RotatedPath().c_str());
                fd = OpenForAppend(file_);
            }
        }
    }
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) {
            if (!linkReported_) {
                linkReported_ = true;
                LogError("\"" + file_.string() +
                         "\" is a symbolic link; not writing through it, its records are kept in memory only");
            }
            return false;
        }
        return fail(std::strerror(error));
    }
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = faults.write ? (errno = faults.write, -1) : ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fail(std::strerror(error));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace ww
