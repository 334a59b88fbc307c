// Console lines written to break the console: each is refused with one short error line and
// the run goes on.

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptConsole.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ww {
namespace {

// One case: the line fed to the console and a piece of text its error message must contain.
struct HostileLine {
    const char* name;
    std::string line;
    const char* says;
};

// gtest finds this by name to print a failing parameter; printing the name keeps a line of 100000
// characters out of the output.
void PrintTo(const HostileLine& c, std::ostream* os) {
    *os << c.name;
}

class ScriptConsoleHostileLine : public ::testing::TestWithParam<HostileLine> {};

TEST_P(ScriptConsoleHostileLine, IsRefusedWithOneShortErrorAndTheNextLineStillRuns) {
    // The errors are provoked on purpose, so they go to the capture and not to stderr until the
    // check is over.
    SetLogToStderr(false);
    LogCapture log;
    {
        Engine engine(EngineConfig{.fixedFrameTime = 0.1f});
        std::ostringstream out;
        ScriptConsole console(out);
        console.AddLine(GetParam().line);
        console.AddLine("{\"dump\":\"scene\"}");
        // Five frames are ample for two lines, and the bound ends the test even if the console
        // never finishes.
        for (int i = 0; i < 5 && !console.Finished(); ++i) {
            console.BeforeFrame(engine);
            engine.Tick(0.0f);
        }
        EXPECT_EQ(console.ErrorCount(), 1);
        EXPECT_NE(out.str().find("\"objects\""), std::string::npos) << "the next line ran";
    }
    SetLogToStderr(true);
    // Counted after the engine and console are gone, so an error logged during their teardown
    // would fail the test too.
    ASSERT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    const std::string& message = log.Lines().front().message;
    EXPECT_NE(message.find("script line 1"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
    EXPECT_LT(message.size(), 400u) << "the input is quoted only briefly";
}

// Nested(2, "[", "1", "]") gives "[[1]]"; a depth of 0 gives `inner` alone.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// The cases strain different limits: depth, length, width and number range. 1e400 is beyond what a
// double holds, and 4294967296 is 2^32, which would become 0 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    ScriptConsole, ScriptConsoleHostileLine,
    ::testing::Values(HostileLine{"DeepArgument", "{\"click\":" + Nested(50000, "[", "", "]") + "}", "nested deeper"},
                      HostileLine{"DeepObjects", Nested(50000, "{\"a\":", "1", "}"), "nested deeper"},
                      HostileLine{"DeepUnclosed", std::string(100000, '['), "nested deeper"},
                      HostileLine{"LongGarbage", std::string(100000, 'x'), "not valid JSON"},
                      HostileLine{"HugeNumber", "{\"wait\":1e400}", "number overflow"},
                      HostileLine{"WideArgument",
                                  "{\"click\":[" +
                                      [] {
                                          std::string s = "0";
                                          for (int i = 0; i < 20000; ++i) s += ",0";
                                          return s;
                                      }() +
                                      "]}",
                                  "no object"},
                      HostileLine{"FramesBeyondInt", "{\"frames\":4294967296}", "whole number"}),
    [](const ::testing::TestParamInfo<HostileLine>& info) { return std::string(info.param.name); });

TEST(JsonReader, NamesWhereInTheDocumentTheProblemSits) {
    // Two objects and four arrays make six levels, over the limit of 4. The path names the object
    // keys leading there and leaves out array positions.
    const JsonReadResult deep = ReadJson("{\"entries\":{\"Gold\":[[[[1]]]]}}", {.maxDepth = 4});
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.path, (std::vector<std::string>{"entries", "Gold"}));
    // Two objects and two arrays are exactly four levels, so the limit itself is still allowed.
    const JsonReadResult fine = ReadJson("{\"entries\":{\"Gold\":[[1]]}}", {.maxDepth = 4});
    EXPECT_TRUE(fine.ok) << fine.error;
    EXPECT_EQ(fine.value["entries"]["Gold"][0][0], 1);
}

}  // namespace
}  // namespace ww
