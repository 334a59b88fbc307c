/*
 * Drives the merge game through the script console, as a script would, and checks the JSON state
 * it prints. Lines are queued on the console, Run() ticks the engine until they are finished, and
 * LastDump() parses the newest output, which is compared with the board and the store. The other
 * tests call the dump and the cell lookup directly, to cover a missing scene and targets that
 * cannot be resolved.
 */
#include "game/MergeGame/MergeStateDump.h"

#include "engine/core/ScriptConsole.h"
#include "game/MergeSceneFixture.h"

#include <sstream>

namespace ww::test {
namespace {

class MergeConsoleTest : public MergeSceneFixture {
protected:
    void SetUp() override {
        MergeSceneFixture::SetUp();
        console.emplace(out);
        RegisterMergeConsole(*console);
        // Resolves a target given as an object's name. A cell target is a JSON object rather than
        // a string, so it gets nullopt here, as does a name that finds nothing.
        console->AddPointResolver([](Engine& e, const nlohmann::json& target) -> std::optional<glm::vec2> {
            if (!target.is_string()) return std::nullopt;
            SceneObject* object = e.Find(target.get<std::string>());
            return object ? UI::ScreenCenterOf(e, *object) : std::nullopt;
        });
    }
    // Runs the console's lines to their end.
    void Run() {
        // BeforeFrame comes ahead of Tick, so what the console does applies to the frame about to
        // run. The guard of 5000 ticks turns a line that never ends into a failed assertion
        // instead of a hang.
        for (int guard = 0; guard < 5000 && !console->Finished(); ++guard) {
            console->BeforeFrame(engine());
            engine().Tick(kFrame);
        }
        ASSERT_TRUE(console->Finished());
        ASSERT_EQ(console->ErrorCount(), 0) << out.str();
    }
    // The last line printed, as JSON.
    [[nodiscard]] nlohmann::json LastDump() {
        // The stream keeps the output of earlier runs too, so the last non-empty line is the
        // newest. With nothing printed yet, the parse would throw.
        std::istringstream lines(out.str());
        std::string line, last;
        while (std::getline(lines, line)) {
            if (!line.empty()) last = line;
        }
        return nlohmann::json::parse(last);
    }

    // The console is built on this stream, so the stream is declared first and is destroyed last.
    std::ostringstream out;
    std::optional<ScriptConsole> console;
};

TEST_F(MergeConsoleTest, AScriptedFirstRunBuysMergesAndDumpsAgreeingState) {
    BuildScene();
    console->AddLine(R"({"wait":3.5})");
    Run();
    // The tutorial hides Deal until the board is back from its first drop; do what that return
    // does, so that the board is bought on and merged as a first-time player would.
    Ui()->DealButtonObject()->SetActive(true);
    console->AddLine(R"({"click":"DealButton"})");
    console->AddLine(R"({"frames":2})");
    Run();
    ASSERT_EQ(Tools().size(), 2u) << out.str();
    const glm::vec2 a = Tools()[0]->posID;
    const glm::vec2 b = Tools()[1]->posID;

    // The nested braces build {"drag":{"from":{"cell":[x,y]},"to":{"cell":[x,y]}}}, with the first
    // tool's cell as the start and the second's as the target.
    const nlohmann::json drag = {{"drag", {{"from", {{"cell", {a.x, a.y}}}}, {"to", {{"cell", {b.x, b.y}}}}}}};
    console->AddLine(drag.dump());
    console->AddLine(R"({"wait":1.5})");
    console->AddLine(R"({"dump":"state"})");
    Run();

    const nlohmann::json state = LastDump();
    EXPECT_EQ(state["gold"], 0);
    EXPECT_EQ(state["dealPrice"], 110);
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["mergableLevel"], 2);
    EXPECT_EQ(state["tutorialState"], 1) << "the first merge ends the tutorial";
    EXPECT_EQ(state["dropState"], "GRID");
    EXPECT_EQ(state["tools"], 1);
    ASSERT_EQ(state["cells"].size(), 15u);
    int occupied = 0;
    for (const auto& cell : state["cells"]) {
        // Just the drag's target may be occupied, with the merged tier 2. An empty cell reports
        // null and not 0, because 0 is a tier a tool can have.
        if (cell["state"] == "OCCUPIED") {
            ++occupied;
            EXPECT_EQ(cell["id"], nlohmann::json({b.x, b.y}));
            EXPECT_EQ(cell["tier"], 2);
        } else {
            EXPECT_TRUE(cell["tier"].is_null());
        }
    }
    EXPECT_EQ(occupied, 1);
    EXPECT_EQ(state["saved"], nlohmann::json::parse(R"([{"id":[)" + nlohmann::json(b.x).dump() + "," +
                                                    nlohmann::json(b.y).dump() + R"(],"tier":2}])"));
    // The new-tool canvas stays open: the panel inside it is what shows and hides.
    EXPECT_EQ(state["canvases"], nlohmann::json::parse(R"({"ButtonCanvas":true,"LoadingCanvas":false,
        "MoneyCanvas":true,"NewToolUnlockedCanvas":true,"NextLevelCanvas":false,"SettingsCanvas":true})"));
    // What the dump says is what the store holds.
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 0);
    // The default of -1 differs from the expected value, so a key that was never written fails the
    // check.
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::DealPrice, -1), 110);
    EXPECT_EQ(StoredLayout(), (MergableSaves{{b, 2}}));
}

TEST_F(MergeConsoleTest, TheDumpReadsWithoutCreatingManagers) {
    // No scene is built in this test, so the dump has to fall back to plain defaults for whatever
    // it cannot find: no tools, no cells, GRID and closed canvases.
    const nlohmann::json state = DumpMergeState(engine());
    EXPECT_TRUE(engine().Roots().empty()) << "no singleton was made by the dump";
    EXPECT_EQ(state["tools"], 0);
    EXPECT_TRUE(state["cells"].empty());
    EXPECT_EQ(state["dropState"], "GRID");
    for (const auto& [name, open] : state["canvases"].items()) EXPECT_FALSE(open.get<bool>()) << name;
}

TEST_F(MergeConsoleTest, CellTargetsResolveOnlyToLiveCellsOnScreen) {
    SaveProgress(1);
    StartGame();
    const auto p = CellScreenPoint(engine(), nlohmann::json::parse(R"({"cell":[2,4]})"));
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, CellScreen(2, 4).x, 1e-3f);
    EXPECT_NEAR(p->y, CellScreen(2, 4).y, 1e-3f);
    // Three ways to miss: a cell the board does not have, a cell value that is not a pair, and a
    // target that is not an object. Each gives an empty result.
    EXPECT_FALSE(CellScreenPoint(engine(), nlohmann::json::parse(R"({"cell":[5,5]})")));
    EXPECT_FALSE(CellScreenPoint(engine(), nlohmann::json::parse(R"({"cell":"a"})")));
    EXPECT_FALSE(CellScreenPoint(engine(), nlohmann::json::parse(R"("DealButton")")));

    console->AddLine(R"({"drag":{"from":{"cell":[9,9]},"to":{"cell":[0,0]}}})");
    // The frames are run by hand because Run() asserts that there are no errors, and here one is
    // expected. It stays at one over three frames, so the line is not reported again.
    for (int i = 0; i < 3; ++i) {
        console->BeforeFrame(engine());
        engine().Tick(kFrame);
    }
    EXPECT_EQ(console->ErrorCount(), 1) << "an unknown cell is reported, not dragged";
}

}  // namespace
}  // namespace ww::test
