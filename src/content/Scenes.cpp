#include "content/Scenes.h"

#include "engine/core/ScriptConsole.h"
#include "engine/core/Camera.h"

namespace ww {

GameSystems::~GameSystems() {
    if (!engine_) return;
    for (auto& s : systems_) engine_->RemoveSystem(s.get());
}

void GameSystems::Own(Engine& engine, std::unique_ptr<EngineSystem> system) {
    engine_ = &engine;
    engine.AddSystem(system.get());
    systems_.push_back(std::move(system));
}

GameSystems CreateGameSystems(Engine& /*engine*/, const AppContext& /*context*/) { return {}; }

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

void RegisterConsoleCommands(ScriptConsole& /*console*/, Engine& /*engine*/) {}

}  // namespace ww
