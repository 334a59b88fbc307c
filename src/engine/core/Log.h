#pragma once
// The engine log: three levels to stderr and a debug level that reaches it only when asked
// (SetDebugToStderr), plus capture sinks that tests (and the automation
// console) attach to read what was written. Programmer errors go through WW_ASSERT instead.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ww {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

// Writes one line at the given level. Lines carry no trailing newline.
void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view message) {
    Log(LogLevel::Debug, message);
}
inline void LogInfo(std::string_view message) {
    Log(LogLevel::Info, message);
}
inline void LogWarning(std::string_view message) {
    Log(LogLevel::Warning, message);
}
inline void LogError(std::string_view message) {
    Log(LogLevel::Error, message);
}

// Silences stderr output (tests keep their output readable); sinks still receive every line.
void SetLogToStderr(bool enabled);
// Debug lines go to stderr too (off by default: traces would drown everything else).
void SetDebugToStderr(bool enabled);

struct LogLine {
    LogLevel level;
    std::string message;
};

// Collects every line written while it lives. Nested captures each see every line. Lines may
// be logged from any thread; the counts are safe alongside them, while Lines() and Clear() are
// for moments when no other thread logs (after waiting for it).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;  // registered by address
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogLine>& Lines() const { return lines_; }
    [[nodiscard]] std::vector<std::string> Messages() const;
    [[nodiscard]] int Count(std::string_view message) const;  // exact matches
    [[nodiscard]] int CountContaining(std::string_view fragment) const;
    [[nodiscard]] int CountAtLevel(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

// Programmer errors: reported through a hook that tests can replace; the default logs and aborts.
using AssertHandler =
    std::function<void(const char* condition, const std::string& message, const char* file, int line)>;
void SetAssertHandler(AssertHandler handler);  // empty restores the default
void ReportAssert(const char* condition, const std::string& message, const char* file, int line);

}  // namespace ww

#define WW_ASSERT(cond, msg)                                               \
    do {                                                                   \
        if (!(cond)) ::ww::ReportAssert(#cond, (msg), __FILE__, __LINE__); \
    } while (false)
