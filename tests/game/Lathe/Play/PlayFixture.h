/*
 * Gives the play tests one scene and the means to drive it frame by frame. SetUp prepares an empty
 * data folder and the event recorders, the test then calls Build, and the first frame after that
 * starts the play system. Next and Reset wait until the system takes a step and then ask for it,
 * and PlayLevel chains them from turning to the verdict. The object pointers are null until Build
 * has filled them, and the data folder must exist before Build hands it to the level manager.
 */
#pragma once
// A small lathe scene on the null renderer: the piece (profile, mesh, paint, two transitions of
// half a second), its silhouette and the two pattern displays, a painter, the start markers, a
// level manager with three flat patterns, and the play system. Every event of the HUD bus is
// recorded by name.

#include "engine/render/HeadlessFixture.h"

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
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

// The switch has no default, so a compiler can warn when an id is added without a name.
inline const char* EventName(GUIEventID id) {
    switch (id) {
        case GUIEventID::StartLevel: return "StartLevel";
        case GUIEventID::EnterTurning: return "EnterTurning";
        case GUIEventID::ExitTurning: return "ExitTurning";
        case GUIEventID::EnterColorPainting: return "EnterColorPainting";
        case GUIEventID::ExitColorPainting: return "ExitColorPainting";
        case GUIEventID::EnterDecalPainting: return "EnterDecalPainting";
        case GUIEventID::ExitDecalPainting: return "ExitDecalPainting";
        case GUIEventID::StartEvaluating: return "StartEvaluating";
        case GUIEventID::LetTryAgain: return "LetTryAgain";
        case GUIEventID::CanRestartOrGoNext: return "CanRestartOrGoNext";
        case GUIEventID::UpdateMoney: return "UpdateMoney";
    }
    // Reached only by a value that matches no case, which a cast from int can produce.
    return "?";
}

class PlayFixture : public HeadlessRenderTest {
protected:
    // The blank runs along x from -1 to 1 and has a radius of 0.8 before it is cut. A transition
    // of 0.5 seconds is 30 frames at 60 per second.
    static constexpr float kWidth = 2.0f;
    static constexpr float kHeight = 0.8f;
    static constexpr float kTransition = 0.5f;

    void SetUp() override {
        HeadlessRenderTest::SetUp();
        dataDir = std::filesystem::temp_directory_path() /
                  ("ww_lathe_play_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an aborted run go first; otherwise a saved record there could start the
        // test at another level or with money.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        // Covers the values 0 to 10, as many as EventName has cases. An id with a higher value
        // would go unrecorded until this bound is raised.
        for (int i = 0; i <= 10; ++i) {
            const auto id = static_cast<GUIEventID>(i);
            GUIEventDispatcher::Instance().RegisterEvent(id, [this, id](const std::any&) { events.push_back(EventName(id)); });
        }
        // A second handler beside the recorder above: one UpdateMoney event both lands in the list
        // and updates the amount. The fallback of -1 keeps a payload without an int apart from a
        // real amount of 0.
        GUIEventDispatcher::Instance().RegisterEvent(GUIEventID::UpdateMoney, [this](const std::any& p) {
            shownMoney = GUIEventParam<int>(p, -1);
        });
    }

    void TearDown() override {
        // The base goes down first, so whatever the scene may still write on its way out is
        // deleted along with the folder.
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

    // Builds the scene; the play system starts on the next frame.
    void Build(std::shared_ptr<const PatternResources> patterns = FlatPatterns(3)) {
        AddCamera({0.0f, 0.0f, 6.0f});
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState({.name = "Idle", .length = 0.0f});
        // Ends at (0, 0.5, 1), where the next transition begins, so the piece does not jump
        // between the two. The empty path means the animated object itself.
        controller->AddState({.name = "TurningToPainting", .length = kTransition,
                              .transforms = {{.path = "", .property = TransformProperty::LocalPosition,
                                              .curve = Vec3Curve{{0.0f, glm::vec3(0.0f)}, {kTransition, glm::vec3(0.0f, 0.5f, 1.0f)}}}}});
        controller->AddState({.name = "PaintingToEvaluating", .length = kTransition,
                              .transforms = {{.path = "", .property = TransformProperty::LocalPosition,
                                              .curve = Vec3Curve{{0.0f, glm::vec3(0.0f, 0.5f, 1.0f)}, {kTransition, glm::vec3(1.0f, 0.5f, 0.0f)}}}}});

        targetSpawn = engine->CreateObject("TargetSpawn");
        chiselSpawn = engine->CreateObject("ChiselSpawn");
        // Below the blank, whose underside is at -0.8. A square chisel here reaches up to -1.15
        // and so touches nothing until it is moved.
        chiselSpawn->SetPosition({0.0f, -1.2f, 0.0f});

        // Displays first: the silhouette listens to the profile from its first frame.
        targetProj = engine->CreateObject("TargetProjection");
        targetProj->SetPosition({0.0f, 2.0f, 0.0f});
        targetProj->SetLocalScale(glm::vec3(0.5f));
        targetProj->AddComponent<MeshRenderer>()->material = Material::Create("Unlit");
        pattern1 = engine->CreateObject("Pattern1");
        pattern1->AddComponent<MeshRenderer>()->material = Material::Create("Unlit");
        pattern2 = engine->CreateObject("Pattern2");
        pattern2->AddComponent<MeshRenderer>()->material = Material::Create("Unlit");

        target = engine->CreateObject("Target");
        target->SetActive(false);  // the level start switches it on
        target->AddComponent<MeshRenderer>()->material = Material::Create("Unlit");
        // Added while the target is off, so that width, height and texture size are set before the
        // components wake.
        turning = target->AddComponent<TurningController>();
        turning->width = kWidth;
        turning->height = kHeight;
        target->AddComponent<TurningMeshBuilder>();
        painting = target->AddComponent<PaintingController>();
        painting->textureSize = 16;
        target->AddComponent<Animator>(controller);
        target->AddComponent<AnimationControllerProxy>();
        // Waits until here because it needs the controller, although its object was created before
        // the target.
        targetProj->AddComponent<TurningMeshProjectionBuilder>()->controller = turning;

        SceneObject* painterObject = engine->CreateObject("Painter");
        painter = painterObject->AddComponent<Painter>();
        // With the finger at the centre, (90, 160), the brush reaches 200 pixels each way, past
        // every edge of the 180 by 320 screen, so such tests need not aim at the piece.
        painter->brushSize = 400.0f;  // covers the whole little screen

        SceneObject* cacheObject = engine->CreateObject("StartValues");
        cache = cacheObject->AddComponent<LevelStartValueCache>();
        cache->targetSpawnTransform = targetSpawn;
        cache->chiselSpawnTransform = chiselSpawn;

        levels = engine->CreateObject("LevelManager")->AddComponent<TurningLevelManager>();
        // The folder and the patterns must be set before the next frame, when the play system
        // starts and the level's data is needed.
        levels->persistentDataPath = dataDir;
        levels->patterns = std::move(patterns);

        // Created last, once everything it is wired to exists.
        system = engine->CreateObject("PlaySystem")->AddComponent<PlaySystem>();
        system->startValueCache = cache;
        system->patternProjGo_1 = pattern1;
        system->patternProjGo_2 = pattern2;
        system->targetProjGo = targetProj;
        system->targetGo = target;
        system->painterGo = painterObject;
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
};

}  // namespace ww::test
