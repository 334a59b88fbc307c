#pragma once
// The lathe scene: the lathe, the blank, the target, the play system and the HUD.

#include "content/Scenes.h"

#include <nlohmann/json_fwd.hpp>

namespace ww {

class ScriptConsole;

void BuildLatheScene(Engine& engine, const AppContext& context);
// The console's {"dump":"state"} while the lathe scene is open.
[[nodiscard]] nlohmann::json DumpLatheState(Engine& engine);
// Console targets of the lathe: {"lathe":[x, y]} is the screen point of a point of the lathe's
// plane (scene units, the profile's frame: y below the axis is negative).
void RegisterLatheConsole(ScriptConsole& console);

namespace lathe_layout {
// Where the piece is painted and where it is shown with its pattern (the transitions' ends).
inline constexpr float kCameraDistance = 11.5f;
inline constexpr float kCameraHeight = 0.25f;
inline constexpr float kCameraFieldOfView = 40.0f;
}  // namespace lathe_layout

}  // namespace ww
