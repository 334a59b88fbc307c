#include "content/Scenes.h"

#include "content/DemoScene.h"
#include "content/LatheScene.h"
#include "content/MergeScene.h"
#include "content/ModeSwitch.h"
#include "content/ServiceSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/ScriptConsole.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "game/CarvingStage/LevelController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/StageController.h"
#include "game/Foundation/GameStores.h"
#include "game/Lathe/Geometry/AccuracyEvaluator.h"
#include "game/Lathe/Geometry/PatternShape.h"
#include "game/Lathe/Play/PlayerData.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/MergeBoard/TutorialManager.h"
#include "game/MergeGame/MergeStateDump.h"

namespace ww {
namespace {

// A mode built afresh (not woken from where it was left) starts its modules' values as a new
// engine would, so that a scene destroyed and built again plays as the first one did; its
// progress comes back from the stores.
template <class... Values>
void StartAfresh(Engine& engine) {
    ((engine.State<Values>() = Values{}), ...);
}

}  // namespace

GameSystems::~GameSystems() {
    if (!engine_) return;
    // Newest first: later systems may lean on earlier ones.
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
        engine_->RemoveSystem(it->get());
        it->reset();
    }
}

void GameSystems::OwnSystem(Engine& engine, std::unique_ptr<EngineSystem> system) {
    engine_ = &engine;
    engine.AddSystem(system.get());
    systems_.push_back(std::move(system));
}

void GameSystems::Draw(Engine& engine) {
    for (const auto& system : systems_) system->Render(engine);
}

GameSystems CreateGameSystems(Engine& engine, const AppContext& context) {
    GameStores::Open(context.dataDirectory);
    GameSystems systems;
    systems.Own(engine, std::make_unique<PhysicsSystem>(engine));
    systems.Own(engine,
                std::make_unique<AudioSystem>(AudioConfig{.headless = context.headless, .openInBackground = true}));
    // The UI submits its overlay before the renderer (added after these) draws it.
    systems.Own(engine, std::make_unique<UISystem>());
    return systems;
}

void RegisterScenes(Engine& engine, const AppContext& context) {
    // Both modes start the outside services (once a run) and get the button to the other mode.
    engine.RegisterScene(kMergeMode, [context](Engine& e) {
        if (WakeParkedMode(e, kMergeMode)) return RememberMode(context.dataDirectory, kMergeMode);
        StartAfresh<GoldManager::RunValues, LevelManager::RunValues, TutorialManager::RunValues,
                    MergableMovement::RunValues, MergableDrop::RunValues, LevelController::RunValues,
                    StageController::RunValues>(e);
        BuildMergeScene(e, context);
        AddServiceObjects(e, context.dataDirectory);
        AddModeSwitch(e, kMergeMode, context.dataDirectory, context.keepLeftModeResident);
    });
    engine.RegisterScene(kLatheMode, [context](Engine& e) {
        if (WakeParkedMode(e, kLatheMode)) return RememberMode(context.dataDirectory, kLatheMode);
        StartAfresh<AccuracyEvaluator::RunValues, PatternShape::RunValues, PlayerData::RunValues>(e);
        BuildLatheScene(e, context);
        AddServiceObjects(e, context.dataDirectory);
        AddModeSwitch(e, kLatheMode, context.dataDirectory, context.keepLeftModeResident);
    });
    engine.RegisterScene("demo", [](Engine& e) { BuildDemoScene(e); });
}

void RegisterConsoleCommands(ScriptConsole& console, Engine& /*engine*/) {
    console.RegisterDump("audio", [](Engine& e) { return AudioSystem::Dump(e); });
    RegisterMergeConsole(console);
    RegisterLatheConsole(console);
    // One "state" dump for the scene that is open.
    console.RegisterDump(
        "state", [](Engine& e) { return e.ActiveSceneName() == "lathe" ? DumpLatheState(e) : DumpMergeState(e); });
    // Named objects: a UI rectangle's centre, or a world object through the main camera.
    console.AddPointResolver([](Engine& e, const nlohmann::json& target) -> std::optional<glm::vec2> {
        if (!target.is_string()) return std::nullopt;
        SceneObject* object = e.Find(target.get<std::string>());
        return object ? UI::ScreenCenterOf(e, *object) : std::nullopt;
    });
}

}  // namespace ww
