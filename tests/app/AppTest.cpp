// Runs the real binary headless with a script on standard input and reads what it prints.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int exitCode = -1;
    std::vector<nlohmann::json> dumps;  // every stdout line that is JSON
    std::string stderrText;
};

class AppTest : public ::testing::Test {
protected:
    AppTest() {
        dir_ = std::filesystem::temp_directory_path() /
               ("woodwright-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
    }
    ~AppTest() override { std::filesystem::remove_all(dir_); }

    RunResult Run(const std::string& args, const std::string& script) {
        const auto scriptPath = dir_ / "script.jsonl";
        const auto errPath = dir_ / "stderr.txt";
        std::ofstream(scriptPath) << script;
        const std::string cmd = std::string(WOODWRIGHT_BINARY) + " --headless --data-dir '" + (dir_ / "data").string() +
                                "' " + args + " --script - < '" + scriptPath.string() + "' 2> '" + errPath.string() + "'";
        RunResult result;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return result;
        std::string out;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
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

    std::filesystem::path dir_;
};

bool HasObject(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o["name"] == name || HasObject(o["children"], name)) return true;
    }
    return false;
}

TEST_F(AppTest, AnswersASceneDump) {
    const RunResult r = Run("--frames 60", "{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_TRUE(r.dumps[0].contains("objects"));
    EXPECT_EQ(r.dumps[0]["scene"], "merge");
}

TEST_F(AppTest, BadLinesAreNamedAndTheRunGoesOn) {
    const RunResult r = Run("--frames 30", "{\"frames\":1}\nnot json\n{\"dump\":\"nothing\"}\n{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 3) << "a script with errors fails the run";
    EXPECT_NE(r.stderrText.find("script line 2: not valid JSON"), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("script line 3: dump: unknown dump"), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.dumps.size(), 1u) << "the line after the errors still ran";
}

TEST_F(AppTest, DemoButtonPlaysItsSoundOnClick) {
    const RunResult r = Run("--scene demo", "{\"frames\":5}\n{\"click\":\"DemoButton\"}\n{\"frames\":2}\n{\"dump\":\"audio\"}\n"
                                            "{\"dump\":\"scene\"}\n");
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.dumps.size(), 2u);
    const auto& sounds = r.dumps[0]["sounds"];
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["clip"], "DemoChime");
    EXPECT_TRUE(HasObject(r.dumps[1]["objects"], "Cube"));
}

TEST_F(AppTest, UnknownSceneIsRefusedClearly) {
    const RunResult r = Run("--scene attic --frames 1", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("unknown scene 'attic'"), std::string::npos) << r.stderrText;
}

}  // namespace
