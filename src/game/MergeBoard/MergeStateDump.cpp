/*
 * Gives the script console a view of the merge board. One function collects the scene, the
 * economy, the cells, the saved layout and the open canvases into a JSON object; the other turns a
 * cell id into a screen point, so that a script can name a cell instead of pixels. Both only read
 * the game's state, and both cope with absent managers. The registration at the end connects them
 * to the console.
 */
#include "game/MergeBoard/MergeStateDump.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptConsole.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/TutorialManager.h"

namespace ww {
namespace {

nlohmann::json Id(glm::vec2 id) { return nlohmann::json::array({id.x, id.y}); }

}  // namespace

nlohmann::json DumpMergeState(Engine& engine) {
    nlohmann::json out;
    out["scene"] = engine.ActiveSceneName();
    out["gold"] = GoldManager::currentGold.Get();
    out["dealPrice"] = GoldManager::dealPrice.Get();
    out["level"] = LevelManager::CurrentLevel.Get();
    out["mergableLevel"] = LevelManager::MergableLevel.Get();
    out["tutorialState"] = TutorialManager::TutorialState.Get();

    const MergableManager* mergables = engine.FindObjectOfType<MergableManager>(true);
    out["dropState"] = std::string(ToString(mergables ? mergables->dropState : DropState::GRID));
    // Without a manager the dump keeps its shape: the drop state reads as GRID and the tool count
    // as 0.
    out["tools"] = mergables ? static_cast<int>(mergables->LiveMergables().size()) : 0;

    nlohmann::json cells = nlohmann::json::array();
    if (const GridManager* grid = engine.FindObjectOfType<GridManager>(true)) {
        for (const auto& [id, handle] : grid->allGrids) {
            const GridElement* cell = handle.Get();
            if (!cell) continue;
            const MergableController* tool = cell->mergableController.Get();
            // An empty cell has a null tier, which keeps it apart from a cell holding a tool of
            // tier 0.
            cells.push_back({{"id", Id(id)},
                             {"state", std::string(ToString(cell->gridState))},
                             {"tier", tool ? nlohmann::json(tool->Tier()) : nlohmann::json(nullptr)}});
        }
    }
    out["cells"] = std::move(cells);

    // This is the stored layout, which may differ from the cells above. Once a merge of two tier 3
    // tools starts, the target's saved entry is already 4, while the old tools are still playing
    // their animation.
    nlohmann::json saved = nlohmann::json::array();
    if (mergables) {
        for (const auto& [id, tier] : mergables->allMergableSaves) saved.push_back({{"id", Id(id)}, {"tier", tier}});
    }
    out["saved"] = std::move(saved);

    nlohmann::json canvases = nlohmann::json::object();
    const UIManager* ui = engine.FindObjectOfType<UIManager>(true);
    for (CanvasTypes type : kAllCanvasTypes) canvases[std::string(ToString(type))] = ui && ui->IsCanvasOpen(type);
    out["canvases"] = std::move(canvases);
    return out;
}

std::optional<glm::vec2> CellScreenPoint(Engine& engine, const nlohmann::json& target) {
    // Expects the form {"cell": [2, 3]}. The shape is tested before each access, because reading a
    // missing key or index from a const json is undefined behaviour.
    if (!target.is_object() || !target.contains("cell")) return std::nullopt;
    const nlohmann::json& id = target["cell"];
    if (!id.is_array() || id.size() != 2 || !id[0].is_number() || !id[1].is_number()) return std::nullopt;
    const GridManager* grid = engine.FindObjectOfType<GridManager>(true);
    const GridElement* cell = grid ? grid->Find(glm::vec2(id[0].get<float>(), id[1].get<float>())) : nullptr;
    const Camera* camera = Camera::Main();
    if (!cell || !camera || !cell->sceneObject().ActiveInHierarchy()) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(cell->sceneObject().Position());
    // The z of the projected point is its depth; at zero or less the cell is not in front of the
    // camera, and x and y would mark a meaningless spot.
    if (screen.z <= 0.0f) return std::nullopt;
    return glm::vec2(screen);
}

// The callbacks capture nothing and get the engine at each call, so they hold no pointer that
// could outlive it.
void RegisterMergeConsole(ScriptConsole& console) {
    console.RegisterDump("state", [](Engine& engine) { return DumpMergeState(engine); });
    console.AddPointResolver([](Engine& engine, const nlohmann::json& target) { return CellScreenPoint(engine, target); });
}

}  // namespace ww
