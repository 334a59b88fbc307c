#pragma once
// The merge board as the automation console reports it, and the screen points it drags
// between.

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace ww {

class Engine;
class ScriptConsole;

// {"scene", "gold", "dealPrice", "level", "mergableLevel", "tutorialState", "dropState"
// ("DROP" | "GRID"), "tools" (live tool count), "cells" ([{"id":[x,y], "state":"EMPTY" |
// "OCCUPIED", "tier": n | null}] in registry order), "saved" ([{"id":[x,y], "tier":n}] in
// enumeration order), "canvases" ({CanvasTypes name: shown})}. Reads only: it never creates a
// manager that the scene lacks.
[[nodiscard]] nlohmann::json DumpMergeState(Engine& engine);

// {"cell":[x,y]}: the screen point (pixels, origin bottom left) of the current board's cell with
// that id, seen through the main camera. Nothing for any other target, an unknown id, or a cell
// that is hidden or behind the camera.
[[nodiscard]] std::optional<glm::vec2> CellScreenPoint(Engine& engine, const nlohmann::json& target);

// Adds the "state" dump and the cell targets of drags and clicks to a console.
void RegisterMergeConsole(ScriptConsole& console);

}  // namespace ww
