/*
 * Sends each log line to the attached captures and then, if the flags allow, to stderr, all under
 * one mutex. Captures register their address on construction and remove it on destruction, and
 * their locking readers take the same mutex. Failed assertions take a separate route through a
 * replaceable handler.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ww {
namespace {

// Lines may come from other threads (the store writer reports failed saves): one line at a time
// reaches stderr and the captures.
std::mutex g_mutex;
// Atomic because the setters change these flags without taking the mutex.
std::atomic<bool> g_toStderr{true};
std::atomic<bool> g_debugToStderr{false};
std::vector<LogCapture*>& Captures() {
    // Never destroyed: a thread finishing its work during exit may still log.
    static auto* const captures = new std::vector<LogCapture*>;
    return *captures;
}
// Built on first use, so an assertion during static initialisation still finds a constructed
// handler.
AssertHandler& Handler() {
    static AssertHandler handler;
    return handler;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log(LogLevel level, std::string_view message) {
    std::lock_guard lock(g_mutex);
    // Captures come before the stderr test, so they also get silenced lines and debug lines.
    for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(message)});
    if (g_toStderr && (level != LogLevel::Debug || g_debugToStderr)) {
        // A string_view need not end in a null character, so the length is passed explicitly.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
}

void SetLogToStderr(bool enabled) {
    g_toStderr = enabled;
}
void SetDebugToStderr(bool enabled) {
    g_debugToStderr = enabled;
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    auto& captures = Captures();
    // Removal goes by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> LogCapture::Messages() const {
    // Log may be appending to lines_ from another thread, so the messages are copied out under the
    // lock.
    std::lock_guard lock(g_mutex);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_) out.push_back(line.message);
    return out;
}

int LogCapture::Count(std::string_view message) const {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.message == message; }));
}

// An empty fragment is found in every message, so it counts all lines.
int LogCapture::CountContaining(std::string_view fragment) const {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.message.find(fragment) != std::string::npos; }));
}

int LogCapture::CountAtLevel(LogLevel level) const {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void SetAssertHandler(AssertHandler handler) {
    Handler() = std::move(handler);
}

void ReportAssert(const char* condition, const std::string& message, const char* file, int line) {
    if (Handler()) {
        Handler()(condition, message, file, line);
        // When a handler returns, execution continues after the failed WW_ASSERT; only the default
        // path aborts.
        return;
    }
    // Writes to stderr directly, so SetLogToStderr(false) does not hide it and captures do not
    // receive it.
    std::fprintf(stderr, "[assert] %s:%d: %s (%s)\n", file, line, message.c_str(), condition);
    std::abort();
}

}  // namespace ww
