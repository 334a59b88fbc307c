// The merge bot's report: one line per level on standard output and, when asked, the same
// figures as CSV rows for plotting.

#include "AppRun.h"

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace app_test;

std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(AppTest, MergeBotWritesARowPerLevelThatMatchesItsLines) {
    const auto csv = dir_ / "report.csv";
    const RunResult r = RunBot(2, "--fixed-dt 0.02 --bot-report '" + csv.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.lines.size(), 3u) << "two levels and the summary";
    const std::vector<std::string> rows = FileLines(csv);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "level,drops,gold_earned,gold_held,deal,seconds");
    const std::regex line(R"(level (\d+): (\d+) drops?, (\d+) gold earned, ([0-9.]+) s, (\d+) gold held, deal (\d+))");
    for (int i = 0; i < 2; ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.lines[i], m, line)) << r.lines[i];
        EXPECT_EQ(m[1].str(), std::to_string(i + 1));
        // The row carries the same figures (seconds to two places instead of one).
        const std::string expected =
            m[1].str() + "," + m[2].str() + "," + m[3].str() + "," + m[5].str() + "," + m[6].str() + ",";
        EXPECT_EQ(rows[i + 1].rfind(expected, 0), 0u) << rows[i + 1] << " vs " << r.lines[i];
        EXPECT_NEAR(std::stod(rows[i + 1].substr(expected.size())), std::stod(m[4].str()), 0.051);
    }
}

TEST_F(AppTest, ABotReportThatCannotBeWrittenIsRefusedClearly) {
    struct Case {
        const char* why;
        std::string args;
        const char* message;
    };
    const std::string blocked = (dir_ / "data").string();  // a directory, not a file
    for (const Case& c :
         {Case{"not a file", "--bot --levels 1 --bot-report '" + blocked + "'", "cannot write the bot report"},
          Case{"no bot", "--frames 2 --bot-report '" + (dir_ / "r.csv").string() + "'", "needs --bot"},
          Case{"the lathe", "--scene lathe --bot --bot-report '" + (dir_ / "r.csv").string() + "'",
               "needs --bot in the merge scene"}}) {
        SCOPED_TRACE(c.why);
        const RunResult r = Launch(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
        EXPECT_TRUE(r.lines.empty()) << "nothing was played";
    }
}

}  // namespace

namespace {

using namespace app_test;

// The spawner's trace is kept at the debug level: a bot run's standard error stays readable,
// and --verbose brings the trace back.
TEST_F(AppTest, TracesReachStandardErrorOnlyWhenVerbose) {
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        FreshDataDirectory();
        const RunResult r = RunBot(1, std::string("--fixed-dt 0.02") + (verbose ? " --verbose" : ""));
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_EQ(r.stderrText.find("[debug] MAXLEVE2L") != std::string::npos, verbose);
        EXPECT_EQ(r.stderrText.find("[info] MAXLEVE"), std::string::npos);
    }
}

}  // namespace
