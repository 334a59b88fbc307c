#include "content/LatheScene.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

namespace ww {

void BuildLatheScene(Engine& engine, const AppContext& /*context*/) {
    SceneObject* cam = engine.CreateObject("Main Camera");
    cam->SetPosition({0, 0, 10});
    cam->AddComponent<Camera>();
}

nlohmann::json DumpLatheState(Engine& /*engine*/) {
    return {{"scene", "lathe"}, {"state", nullptr}};
}

}  // namespace ww
