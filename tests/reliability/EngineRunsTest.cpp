// The merge game as the app runs it (its systems, scenes and bot), to show that an engine owns
// everything a run needs: two engines played in turns on one thread give each the lines and the
// scene one engine alone gives, and a merge scene destroyed and built again in one engine starts
// as the first one did.

#include "GameProcess.h"
#include "content/Bot.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UI.h"
#include "game/MergeBoard/UIManager.h"
#include "game/MergeGame/MergeStateDump.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ww::reliability {
namespace {

constexpr float kStep = 0.02f;  // the bot's usual fixed step
constexpr std::uint32_t kSeed = 12345u;

std::size_t CountObjects(const SceneObject& object) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) n += CountObjects(*object.Child(i));
    return n;
}

// One app start on `data`: its engine, the app's systems and scenes, and the merge bot.
class MergeRun {
public:
    MergeRun(const fs::path& data, int levels, bool keepLeftModeResident = true)
        : engine_(EngineConfig{.fixedFrameTime = kStep, .seed = kSeed, .headless = true}) {
        const Engine::CurrentScope scope(engine_);
        AppContext context{.dataDirectory = data, .headless = true, .window = nullptr};
        context.keepLeftModeResident = keepLeftModeResident;
        systems_ = CreateGameSystems(engine_, context);
        systems_.Own(engine_, Renderer::CreateNull());
        RegisterScenes(engine_, context);
        bot_ = CreateBot("merge", levels, lines_);
        engine_.LoadScene("merge");
    }
    ~MergeRun() {
        const Engine::CurrentScope scope(engine_);
        engine_.DestroyAllObjects();
    }
    MergeRun(const MergeRun&) = delete;
    MergeRun& operator=(const MergeRun&) = delete;

    // One frame of play; false once the bot has played its levels.
    bool Step() {
        if (bot_->Finished()) return false;
        const Engine::CurrentScope scope(engine_);  // the bot reads this engine's managers
        bot_->BeforeFrame(engine_);
        engine_.Tick(0.0f);
        return true;
    }
    [[nodiscard]] bool HudOpen() const {
        const UIManager* ui = engine_.FindObjectOfType<UIManager>(true);
        return ui && ui->IsCanvasOpen(CanvasTypes::ButtonCanvas) && !ui->IsBoardRestoring();
    }
    // Frames until `ready` (at most `limit`); whether it came.
    template <class Ready>
    bool FramesUntil(Ready ready, int limit = 1200) {
        for (int i = 0; i < limit && !ready(); ++i) engine_.Tick(0.0f);
        return ready();
    }
    // Taps the named object as a finger would; false when it is not on screen.
    bool Tap(const char* name) {
        const SceneObject* object = engine_.Find(name);
        return object && UI::Click(engine_, *object, kStep);
    }
    [[nodiscard]] std::string Lines() const { return lines_.str(); }
    [[nodiscard]] std::string Scene() const { return engine_.DumpScene().dump(); }
    [[nodiscard]] int ExitCode() const { return bot_->ExitCode(); }
    [[nodiscard]] Engine& engine() { return engine_; }

private:
    Engine engine_;
    GameSystems systems_;
    std::ostringstream lines_;
    std::unique_ptr<Bot> bot_;
};

// What a start leaves behind once its HUD opens.
struct StartFigures {
    std::size_t objects = 0;
    int tweens = 0;
    int routines = 0;
    std::size_t liveBytes = 0;  // the heap in use (0 where the allocator does not say)
};

StartFigures Figures(Engine& engine) {
    StartFigures f;
    for (const SceneObject* root : engine.Roots()) f.objects += CountObjects(*root);
    f.tweens = TweenSystem::Of(engine).ActiveCount();
    f.routines = engine.RunningRoutineCount();
    f.liveBytes = ::mallinfo2().uordblks;
    return f;
}

// The scene as DumpScene reports it, without the engine's clock (it runs on across rebuilds) and
// with the roots in name order (objects kept across scene loads come first after a rebuild).
std::string SceneWithoutClock(const Engine& engine) {
    nlohmann::json scene = engine.DumpScene();
    scene.erase("frame");
    scene.erase("time");
    auto& roots = scene["objects"];
    std::stable_sort(roots.begin(), roots.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a.value("name", "") < b.value("name", "");
    });
    return scene.dump();
}

class EngineRuns : public ::testing::Test {
protected:
    EngineRuns() { SetLogToStderr(false); }
    ~EngineRuns() override { SetLogToStderr(true); }
};

// Two engines, each with its own data directory, played frame by frame in turns on this thread,
// each against the same game played by one engine alone: the bot's lines and the final scene
// must be the same for all three.
TEST_F(EngineRuns, TwoEnginesSideBySidePlayAsOneAlone) {
    constexpr int kLevels = 3;
    TempDir aloneDir("alone"), leftDir("left"), rightDir("right");
    std::string aloneLines, aloneScene;
    {
        MergeRun alone(aloneDir.Path(), kLevels);
        while (alone.Step()) {
        }
        ASSERT_EQ(alone.ExitCode(), 0) << alone.Lines();
        aloneLines = alone.Lines();
        aloneScene = alone.Scene();
    }
    ASSERT_NE(aloneLines.find("level 3:"), std::string::npos) << aloneLines;

    MergeRun left(leftDir.Path(), kLevels);
    MergeRun right(rightDir.Path(), kLevels);
    for (bool going = true; going;) {
        const bool l = left.Step();
        const bool r = right.Step();
        going = l || r;
    }
    EXPECT_EQ(left.Lines(), aloneLines);
    EXPECT_EQ(right.Lines(), aloneLines);
    EXPECT_EQ(left.Scene(), aloneScene);
    EXPECT_EQ(right.Scene(), aloneScene);
}

// The merge scene destroyed and built again ten times in one engine, from the progress it saved:
// every start has the objects, tweens, routines and scene of the first, and the heap does not
// grow from one start to the next.
TEST_F(EngineRuns, TheMergeSceneRebuiltTenTimesInOneEngineStartsAsTheFirst) {
    TempDir dir("rebuild");
    MergeRun run(dir.Path(), 1);
    Engine& engine = run.engine();
    const Engine::CurrentScope scope(engine);
    std::vector<StartFigures> starts;
    std::string firstScene;
    for (int build = 0; build < 10; ++build) {
        if (build > 0) {
            engine.random().Seed(kSeed);  // as a fresh engine would start
            engine.LoadScene("merge");
        }
        for (int frames = 0; frames < 600 && !run.HudOpen(); ++frames) engine.Tick(0.0f);
        ASSERT_TRUE(run.HudOpen()) << "build " << build + 1 << ": the HUD never opened";
        starts.push_back(Figures(engine));
        const std::string scene = SceneWithoutClock(engine);
        if (build == 0) {
            firstScene = scene;
        } else {
            EXPECT_TRUE(scene == firstScene) << "start " << build + 1 << ": the scene differs from the first";
        }
    }
    const StartFigures& first = starts.front();
    // The first start also fills what the process keeps once made (art, shaders); after it, a
    // start that kept anything of the scene before it would add its size each time.
    const std::size_t secondBytes = starts[1].liveBytes;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const StartFigures& s = starts[i];
        EXPECT_EQ(s.objects, first.objects) << "start " << i + 1;
        EXPECT_EQ(s.tweens, first.tweens) << "start " << i + 1;
        EXPECT_EQ(s.routines, first.routines) << "start " << i + 1;
        if (secondBytes > 0) {
            EXPECT_LT(s.liveBytes, secondBytes + secondBytes / 50) << "start " << i + 1 << ": the heap grew";
        }
    }
}

// Leaving a mode may also destroy it: the board then comes back from its save, with the level,
// the gold and the tools it had, and nothing of it stays while the lathe is open.
TEST_F(EngineRuns, AModeLeftAndDestroyedComesBackFromItsSave) {
    TempDir dir("rebuilt-mode");
    MergeRun run(dir.Path(), 1, /*keepLeftModeResident=*/false);
    Engine& engine = run.engine();
    while (run.Step()) {
    }
    ASSERT_EQ(run.ExitCode(), 0) << run.Lines();
    const Engine::CurrentScope scope(engine);
    const auto boardUp = [&] {
        const SceneObject* button = engine.Find("LatheModeButton");
        return run.HudOpen() && button && UI::ScreenCenterOf(engine, *button).has_value();
    };
    const auto progress = [&] {
        const nlohmann::json state = DumpMergeState(engine);
        return nlohmann::json{{"level", state["level"]},
                              {"gold", state["gold"]},
                              {"dealPrice", state["dealPrice"]},
                              {"saved", state["saved"]},
                              {"tutorialState", state["tutorialState"]}};
    };
    ASSERT_TRUE(run.FramesUntil(boardUp));
    const nlohmann::json before = progress();
    ASSERT_EQ(before["level"], 2) << before.dump();

    ASSERT_TRUE(run.Tap("LatheModeButton"));
    ASSERT_TRUE(run.FramesUntil([&] { return engine.ActiveSceneName() == "lathe"; }, 10));
    EXPECT_EQ(engine.FindObjectOfType<UIManager>(true), nullptr) << "the board went";
    ASSERT_TRUE(run.FramesUntil([&] { return engine.Find("MergeModeButton") != nullptr; }));
    ASSERT_TRUE(run.Tap("MergeModeButton"));
    ASSERT_TRUE(run.FramesUntil(boardUp));
    EXPECT_EQ(progress(), before);
}

}  // namespace
}  // namespace ww::reliability
