#pragma once
// The lathe scene as the game builds it (BuildLatheScene, the function the app calls) on the null
// renderer, with the UI, a headless audio record and tweens; its parts (the piece, its
// silhouette and the two pattern displays, the painter, the start markers, the level manager, the
// play system) are found in the built scene. Every event of the HUD bus is recorded by name.
//
// Building through the content's own builder means that a wiring change there fails these tests
// too. The one thing a test may swap is the patterns (flat ones, so that a cut to a radius
// meets a pattern exactly), by name: Build(FlatPatterns(n)).

#include "engine/render/HeadlessFixture.h"

#include "content/LatheScene.h"
#include "content/lathe/LatheData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/TurningChisel.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Geometry/TurningMeshProjectionBuilder.h"
#include "game/Lathe/Play/AnimationControllerProxy.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/LevelStartValueCache.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TurningLevelManager.h"
#include "game/Lathe/Play/TurningState.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ww::test {

inline const char* EventName(GUIEventID id) {
    switch (id) {
        case GUIEventID::StartLevel:
            return "StartLevel";
        case GUIEventID::EnterTurning:
            return "EnterTurning";
        case GUIEventID::ExitTurning:
            return "ExitTurning";
        case GUIEventID::EnterColorPainting:
            return "EnterColorPainting";
        case GUIEventID::ExitColorPainting:
            return "ExitColorPainting";
        case GUIEventID::EnterDecalPainting:
            return "EnterDecalPainting";
        case GUIEventID::ExitDecalPainting:
            return "ExitDecalPainting";
        case GUIEventID::StartEvaluating:
            return "StartEvaluating";
        case GUIEventID::LetTryAgain:
            return "LetTryAgain";
        case GUIEventID::CanRestartOrGoNext:
            return "CanRestartOrGoNext";
        case GUIEventID::UpdateMoney:
            return "UpdateMoney";
    }
    return "?";
}

class PlayFixture : public HeadlessRenderTest {
protected:
    // The blank of the game's lathe.
    static constexpr float kWidth = lathe_data::kBlankLength;
    static constexpr float kHeight = lathe_data::kBlankRadius;

    void SetUp() override {
        HeadlessRenderTest::SetUp();
        // The UI goes before the renderer (it lays out what the renderer then draws), as the app
        // orders them.
        engine->RemoveSystem(renderer.get());
        engine->AddSystem(&ui_);
        engine->AddSystem(renderer.get());
        engine->AddSystem(&audio_);
        dataDir = std::filesystem::temp_directory_path() /
                  ("ww_lathe_play_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        for (int i = 0; i <= 10; ++i) {
            const auto id = static_cast<GUIEventID>(i);
            GUIEventDispatcher::Instance().RegisterEvent(
                id, [this, id](const std::any&) { events.push_back(EventName(id)); });
        }
        GUIEventDispatcher::Instance().RegisterEvent(
            GUIEventID::UpdateMoney, [this](const std::any& p) { shownMoney = GUIEventParam<int>(p, -1); });
    }

    void TearDown() override {
        engine->DestroyAllObjects();
        engine->RemoveSystem(&audio_);
        engine->RemoveSystem(&ui_);
        TweenSystem::Release(*engine);
        HeadlessRenderTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    // Patterns: level i is a flat radius 0.2 * (i + 1) over the middle of the blank.
    static std::shared_ptr<PatternResources> FlatPatterns(int count) {
        auto patterns = std::make_shared<PatternResources>();
        // Levels count from 1, so the radii are 0.4, 0.6 and 0.8 for the usual three, the last
        // being the uncut blank's own radius. A count of 0 gives an empty set, which stands for a
        // level without a pattern.
        for (int i = 1; i <= count; ++i) {
            PatternShape shape;
            const float r = 0.2f * static_cast<float>(i + 1);
            shape.tolerance = 0.1f;
            // 21 points, 0.08 apart, run from x = -0.8 to 0.8 and leave 0.2 of the blank free at
            // each end.
            for (int k = 0; k <= 20; ++k) shape.points.emplace_back(-0.8f + 0.08f * static_cast<float>(k), r);
            (*patterns)[PatternShape::ResourceName(i)] = shape;
        }
        return patterns;
    }

    static Template SquareChisel(const std::string& name) {
        // The square reaches 0.05 from its centre on each side; CutTo relies on that figure to
        // place the upper edge. The template's name matters too, since ReplaceChisel keeps a
        // chisel that already has it.
        return Template{.name = name, .build = [](SceneObject& root) {
                            root.AddComponent<ChiselShape>()->points = {
                                {-0.05f, -0.05f}, {0.05f, -0.05f}, {0.05f, 0.05f}, {-0.05f, 0.05f}};
                            root.AddComponent<TurningChisel>();
                        }};
    }

    // Builds the scene as the app does, with the game's patterns unless `patterns` names others;
    // the play system starts on the next frame.
    void Build(std::shared_ptr<const PatternResources> patterns = nullptr) {
        BuildLatheScene(*engine, AppContext{.dataDirectory = dataDir, .headless = true});
        system = engine->FindObjectOfType<PlaySystem>(true);
        ASSERT_NE(system, nullptr);
        cache = system->startValueCache.Get();
        targetSpawn = cache->targetSpawnTransform.Get();
        chiselSpawn = cache->chiselSpawnTransform.Get();
        targetProj = system->targetProjGo.Get();
        pattern1 = system->patternProjGo_1.Get();
        pattern2 = system->patternProjGo_2.Get();
        target = system->targetGo.Get();
        turning = target->GetComponent<TurningController>();
        painting = target->GetComponent<PaintingController>();
        painter = system->painterGo->GetComponent<Painter>();
        levels = engine->FindObjectOfType<TurningLevelManager>(true);
        if (patterns) levels->patterns = std::move(patterns);
    }

    // The length of one of the piece's transitions ("TurningToPainting", "PaintingToEvaluating").
    [[nodiscard]] float Transition(std::string_view name) const {
        for (const AnimatorStateDef& state : target->GetComponent<Animator>()->Controller()->States()) {
            if (state.name == name) return state.length;
        }
        ADD_FAILURE() << "no transition " << name;
        return 0.0f;
    }

    void Frames(int n) { engine->RunFrames(n); }
    // Counts in frames of a sixtieth of a second. The added half rounds to the nearest frame: 0.35
    // seconds gives 21 even if the product falls a hair short of 21.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Next as the HUD's control would press it, once the step takes it.
    void Next() {
        WaitForSteps();
        system->CreateOrChangeToNextState();
    }
    void Reset() {
        WaitForSteps();
        system->ResetState();
    }
    void WaitForSteps() {
        // Gives up after 600 frames, or ten seconds of play, so that a stuck step fails the test
        // instead of hanging it. If steps are already accepted, no frame runs.
        for (int i = 0; i < 600 && !system->AcceptsSteps(); ++i) Frames(1);
        ASSERT_TRUE(system->AcceptsSteps());
    }
    [[nodiscard]] std::string StateName() const {
        return system->GetState() ? std::string(system->GetState()->Name()) : std::string("none");
    }

    // Cuts the profile down to radius `r` over the whole blank with a chisel moved frame by frame.
    void CutTo(float r) {
        // Only the turning step has a chisel, so this must be called while that step is current.
        auto* state = system->GetStateAs<TurningState>();
        ASSERT_NE(state, nullptr);
        state->ReplaceChisel(SquareChisel("Square"));
        Frames(1);
        SceneObject* chisel = state->Chisel();
        ASSERT_NE(chisel, nullptr);
        // Puts the square's upper edge at -r: for r = 0.4 the centre goes to -0.45 and the edge to
        // -0.4.
        const float y = -r - 0.05f;
        // In from below (a sweep must meet the surface to cut), out to the left end, then along.
        chisel->SetPosition({-0.5f, -1.2f, 0.0f});
        Frames(1);
        chisel->SetPosition({-0.5f, y, 0.0f});
        Frames(1);
        // Both passes run 0.2 beyond the blank's end, where the square has left it completely. A
        // step of 0.04 is less than the square's width of 0.1, so neighbouring positions overlap
        // and leave no ridge.
        for (float x = -0.5f; x >= -kWidth * 0.5f - 0.2f; x -= 0.04f) {
            chisel->SetPosition({x, y, 0.0f});
            Frames(1);
        }
        for (float x = -kWidth * 0.5f - 0.2f; x <= kWidth * 0.5f + 0.2f; x += 0.04f) {
            chisel->SetPosition({x, y, 0.0f});
            Frames(1);
        }
    }

    // Plays a level from turning to the verdict; cuts to `radius` first when given.
    void PlayLevel(std::optional<float> radius) {
        // Expects the turning step to be current. Without a radius the blank stays whole.
        if (radius) CutTo(*radius);
        Next();  // colour
        Next();  // decals
        Next();  // evaluating
        // Steps are accepted again only when the verdict is out, so the caller can read score,
        // reward and last event at once.
        WaitForSteps();
    }

    [[nodiscard]] std::string FileText() const {
        // Binary mode keeps the bytes as they were saved. A file that does not exist reads as an
        // empty string.
        std::ifstream in(dataDir / PlayerData::kFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dataDir;
    std::vector<std::string> events;
    // Stays at -1 until an amount has been shown.
    int shownMoney = -1;
    SceneObject* targetSpawn = nullptr;
    SceneObject* chiselSpawn = nullptr;
    SceneObject* targetProj = nullptr;
    SceneObject* pattern1 = nullptr;
    SceneObject* pattern2 = nullptr;
    SceneObject* target = nullptr;
    TurningController* turning = nullptr;
    PaintingController* painting = nullptr;
    Painter* painter = nullptr;
    LevelStartValueCache* cache = nullptr;
    TurningLevelManager* levels = nullptr;
    PlaySystem* system = nullptr;

private:
    UISystem ui_;
    AudioSystem audio_{AudioConfig{.headless = true}};
};

}  // namespace ww::test
