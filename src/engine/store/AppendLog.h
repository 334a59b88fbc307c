#pragma once
// A record that only grows by whole lines (service calls, analytics events), kept to a bounded
// size on the device.
//
// Each line is appended with one write to the file opened O_APPEND | O_NOFOLLOW, 0600: a link
// planted at the file's name is refused, never written through. When a line would take the file
// past the bound, the file becomes "<name>.1" (replacing the one before) and a fresh file
// starts, so the newest lines are kept and the two together never hold much more than twice the
// bound. A crash can tear at most the last line.
//
// A directory that cannot be written is reported through AtomicFile's once-per-directory line;
// a link in the file's place gets one error line of its own per log. Any thread, one log object
// per thread.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace ww {

class AppendLog {
public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1024} * 1024;

    explicit AppendLog(std::filesystem::path file, std::size_t maxBytes = kDefaultMaxBytes);

    // Appends `line` (which should end with a line break). Returns whether it reached the file.
    bool Append(std::string_view line);

    [[nodiscard]] const std::filesystem::path& Path() const { return file_; }
    // Where the older lines go when the file is full.
    [[nodiscard]] std::filesystem::path RotatedPath() const;

private:
    std::filesystem::path file_;
    std::size_t maxBytes_;
    bool linkReported_ = false;
};

}  // namespace ww
