#include "content/Scenes.h"

#include "engine/core/ScriptConsole.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"

namespace ww {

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

GameSystems CreateGameSystems(Engine& engine, const AppContext& context) {
    GameSystems systems;
    systems.Own(engine, std::make_unique<AudioSystem>(AudioConfig{.headless = context.headless}));
    return systems;
}

void RegisterScenes(Engine& engine, const AppContext& /*context*/) {
    auto placeholder = [](Engine& e) {
        SceneObject* cam = e.CreateObject("Main Camera");
        cam->SetPosition({0, 0, 10});
        cam->AddComponent<Camera>();
    };
    engine.RegisterScene("merge", placeholder);
    engine.RegisterScene("lathe", placeholder);
    engine.RegisterScene("demo", placeholder);
}

void RegisterConsoleCommands(ScriptConsole& console, Engine& /*engine*/) {
    console.RegisterDump("audio", [](Engine& e) { return AudioSystem::Dump(e); });
}

}  // namespace ww
