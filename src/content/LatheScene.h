#pragma once
// The lathe scene: the lathe, the blank, the target, the play system and the HUD.

#include "content/Scenes.h"

#include <nlohmann/json_fwd.hpp>

namespace ww {

void BuildLatheScene(Engine& engine, const AppContext& context);
// The console's {"dump":"state"} while the lathe scene is open.
[[nodiscard]] nlohmann::json DumpLatheState(Engine& engine);

}  // namespace ww
