/*
 * Each run goes through the shell: Run writes the script to a file, starts the binary on it,
 * drains its standard output, then reads its error text, and hands all of it back as one AppRun.
 * What passes from one run to the next lies on disk under dir_, not in the object, so a later Run
 * in the same test continues from the data the earlier one left. FinishedTutorialWith replaces
 * that data and so belongs before the run that needs it.
 */
#pragma once
// Runs the real binary headless with a script on standard input, on a private data directory,
// and collects what it prints.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ww::test {

struct AppRun {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;  // every stdout line that is JSON
    std::string stderrText;
};

class AppRunnerTest : public ::testing::Test {
protected:
    // The process id and test name keep tests running in parallel processes apart. Leftovers under
    // a reused id are cleared first.
    AppRunnerTest() {
        dir_ = std::filesystem::temp_directory_path() /
               ("woodwright-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(Data());
    }
    ~AppRunnerTest() override { std::filesystem::remove_all(dir_); }

    [[nodiscard]] std::filesystem::path Data() const { return dir_ / "data"; }

    AppRun Run(const std::string& args, const std::string& script) const {
        const auto scriptPath = dir_ / "script.jsonl";
        const auto errPath = dir_ / "stderr.txt";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before the shell opens it.
        std::ofstream(scriptPath) << script;
        const std::string cmd = std::string(WOODWRIGHT_BINARY) + " --headless --data-dir '" + Data().string() + "' " + args +
                                " --script - < '" + scriptPath.string() + "' 2> '" + errPath.string() + "'";
        AppRun result;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return result;
        std::string out;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        // pclose gives a wait status, not the exit code, so the code has to be unpacked; an
        // abnormal end stays -1.
        const int status = ::pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) result.dumps.push_back(std::move(j));
        }
        std::ifstream err(errPath);
        result.stderrText.assign(std::istreambuf_iterator<char>(err), {});
        return result;
    }

    // A data directory as a player who finished the tutorial left it: these save entries only.
    void FinishedTutorialWith(const nlohmann::json& entries) const {
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
        nlohmann::json save = {{"version", 1}, {"entries", entries}};
        // Set after the entries are copied in, so it overrides a TutorialState passed by the
        // caller.
        save["entries"]["TutorialState"] = 1;
        std::ofstream(Data() / "save.json") << save.dump();
    }

    std::filesystem::path dir_;
};

}  // namespace ww::test
