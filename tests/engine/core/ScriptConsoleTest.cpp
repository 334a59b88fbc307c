/*
 * Feeds scripts of one JSON command per line to the console and checks what reaches the game, the
 * dump output and the error log. Run() loads the script and then alternates the console's turn
 * with an engine frame until the console has finished. Pointer commands are observed through a
 * probe component that reads the engine's input in its update, and dumps are parsed back from the
 * string stream the console writes to.
 */
#include "engine/core/ScriptConsole.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace ww {
namespace {

// Records presses and releases but not moves, with the position seen in the same update, cut to
// whole pixels.
struct PointerProbe : Component {
    std::vector<std::string> seen;
    void OnUpdate() override {
        const Input& in = engine().input();
        const glm::vec2 p = in.PointerPosition();
        const std::string at = std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        if (in.GetPointerDown()) seen.push_back("down " + at);
        if (in.GetPointerUp()) seen.push_back("up " + at);
    }
};

class ScriptConsoleTest : public ::testing::Test {
protected:
    ScriptConsoleTest() : engine(EngineConfig{.fixedFrameTime = 0.1f}), console(out) {
        SetLogToStderr(false);
        probe = engine.CreateObject("probe")->AddComponent<PointerProbe>();
    }
    ~ScriptConsoleTest() override { SetLogToStderr(true); }

    // Stops after `maxFrames` even if the script has not finished; 200 frames are 20 s of game
    // time.
    void Run(const std::string& script, int maxFrames = 200) {
        std::istringstream in(script);
        console.LoadLines(in);
        for (int i = 0; i < maxFrames && !console.Finished(); ++i) {
            // The console goes first, so input it sets is in place when the frame updates the
            // probe.
            console.BeforeFrame(engine);
            engine.Tick(0);
        }
    }

    LogCapture log;
    Engine engine;
    std::ostringstream out;
    // Declared after `out`, which its constructor is given: members are built in this order and
    // destroyed in reverse.
    ScriptConsole console;
    PointerProbe* probe;
};

TEST_F(ScriptConsoleTest, PointerEventsReachTheGameInOrder) {
    Run(R"({"pointer":{"phase":"down","x":10,"y":20}}
{"pointer":{"phase":"move","x":30,"y":40}}
{"pointer":{"phase":"up","x":50,"y":60}})");
    // The move leaves no entry, and the release carries its own position instead of the one moved
    // to.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 10,20", "up 50,60"}));
}

TEST_F(ScriptConsoleTest, WaitsLetGameTimePass) {
    Run(R"({"wait":1.0}
{"frames":3}
{"dump":"scene"})");
    const auto dump = nlohmann::json::parse(out.str());
    // The dump is written before a frame is ticked, so it shows the last one completed: 10 + 3 =
    // 13.
    EXPECT_EQ(dump["frame"], 13) << "1 s of 0.1 s frames, then three more";
}

TEST_F(ScriptConsoleTest, BadLinesAreReportedWithTheirNumberAndTheRunGoesOn) {
    Run(R"({"dump":"scene"}
not json
{"wait":-1}
{"teleport":1}

{"click":"nowhere"}
{"dump":"scene"})");
    EXPECT_EQ(console.ErrorCount(), 4);
    EXPECT_EQ(log.CountContaining("script line 2: not valid JSON"), 1);
    EXPECT_EQ(log.CountContaining("script line 3: wait:"), 1);
    EXPECT_EQ(log.CountContaining("script line 4: unknown command 'teleport'"), 1);
    EXPECT_EQ(log.CountContaining("script line 6: click: no object"), 1);
    std::istringstream lines(out.str());
    std::string line;
    int dumps = 0;
    while (std::getline(lines, line)) dumps += nlohmann::json::parse(line).contains("objects");
    EXPECT_EQ(dumps, 2);
}

// An argument of the wrong JSON type inside a command used to throw out of the console and end
// the run.
TEST_F(ScriptConsoleTest, ArgumentsOfTheWrongTypeAreReportedNotThrown) {
    console.RegisterCommand("strict",
                            [](Engine&, const nlohmann::json& a, std::string&) { return a.at("n").get<int>(); });
    Run(R"({"pointer":{"phase":"down","x":1,"y":2,"finger":"one"}}
{"strict":{"n":"three"}}
{"strict":{}}
{"dump":"scene"})");
    EXPECT_EQ(console.ErrorCount(), 3);
    EXPECT_EQ(log.CountContaining("script line 1: pointer:"), 1);
    EXPECT_EQ(log.CountContaining("script line 2: strict:"), 1);
    EXPECT_EQ(log.CountContaining("script line 3: strict:"), 1);
    // The whole output parses as a single document, so the failed commands wrote nothing into it.
    EXPECT_TRUE(nlohmann::json::parse(out.str()).contains("objects")) << "the run went on to the dump";
}

TEST_F(ScriptConsoleTest, DragPressesMovesAndReleases) {
    Run(R"({"drag":{"from":{"x":0,"y":0},"to":{"x":120,"y":240}}})");
    // Just one press and one release: the steps between must not lift the pointer, and the release
    // lands on the end point.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"down 0,0", "up 120,240"}));
}

TEST_F(ScriptConsoleTest, SceneDumpNamesObjectsAndComponents) {
    Run(R"({"dump":"scene"})");
    const auto dump = nlohmann::json::parse(out.str());
    ASSERT_EQ(dump["objects"].size(), 1u);
    EXPECT_EQ(dump["objects"][0]["name"], "probe");
    EXPECT_EQ(dump["objects"][0]["components"][0]["type"], "PointerProbe");
}

}  // namespace
}  // namespace ww
