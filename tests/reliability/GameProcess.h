#pragma once
// Runs the real game binary headless as a child process, fed a console script, in a data
// directory of the test's own; it can be left to finish or killed at any moment.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace ww::reliability {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A private temporary directory, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name) {
        std::string pattern = (fs::temp_directory_path() / ("ww-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// One start of the game. Standard output (the dumps) and standard error (the log) go to files
// next to the script.
class GameProcess {
public:
    // `name` tells apart the files of games that run side by side in one work directory.
    GameProcess(const fs::path& dataDir, const fs::path& workDir, const std::string& script,
                std::vector<std::string> extraArgs = {}, const std::string& name = "")
        : out_(workDir / (name + "stdout.txt")), err_(workDir / (name + "stderr.txt")) {
        const fs::path scriptPath = workDir / (name + "script.jsonl");
        WriteAll(scriptPath, script);
        std::vector<std::string> args = {WOODWRIGHT_BINARY, "--headless", "--data-dir", dataDir.string(),
                                         "--script",        "-",          "--fixed-dt", "0.0166667"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, scriptPath.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    [[nodiscard]] bool Started() const { return pid_ > 0; }

    // The exit status, or -signal when a signal ended it.
    int Wait() {
        if (pid_ <= 0) return -1000;
        if (!reaped_) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? -WTERMSIG(status) : -1000);
        }
        return status_;
    }
    // SIGKILL now (a phone killing the app): no handler, no flush, no destructor runs.
    int Kill() {
        if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
        return Wait();
    }

    // Sends `signal` (SIGTERM, SIGINT, ...) and waits for the end.
    int Signal(int signal) {
        if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
        return Wait();
    }

    // Waits until the game has printed `count` dumps (its own progress through the script), or
    // has ended. Returns whether the dumps are there. Polls: the game writes its output to a file.
    bool WaitForDumps(std::size_t count) {
        for (;;) {
            if (DumpLines() >= count) return true;
            if (pid_ <= 0 || reaped_) return false;
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                reaped_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? -WTERMSIG(status) : -1000);
                return DumpLines() >= count;
            }
            ::usleep(1000);
        }
    }

    // Complete lines of standard output that hold a JSON object, without parsing them.
    [[nodiscard]] std::size_t DumpLines() const {
        const std::string text = Stdout();
        std::size_t lines = 0;
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            if (text[start] == '{') ++lines;
        }
        return lines;
    }

    [[nodiscard]] std::string Stdout() const { return ReadAll(out_); }
    [[nodiscard]] std::string Stderr() const { return ReadAll(err_); }
    // Every line of standard output that is JSON: the dumps.
    [[nodiscard]] std::vector<nlohmann::json> Dumps() const {
        std::vector<nlohmann::json> dumps;
        std::string text = Stdout();
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) dumps.push_back(std::move(j));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return dumps;
    }
    // Lines of standard error logged as errors.
    [[nodiscard]] std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        const std::string text = Stderr();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.rfind("[error]", 0) == 0) lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = -1000;
};

}  // namespace ww::reliability
