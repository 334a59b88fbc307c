/*
 * Builds a JSON snapshot of the board and the carving stage for the script console, and turns a
 * cell id from such a snapshot into a point on the screen. Scene objects are looked up afresh on
 * each call, and the run values are read directly. When an object is absent its keys remain, with
 * an empty list, zero, null or false, so a reader can rely on the same shape in any scene. An id
 * listed under "cells" can be sent back as the "cell" of a target.
 */
#include "game/MergeGame/MergeStateDump.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptConsole.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/CarvePieceController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/StageController.h"
#include "game/CarvingStage/Wood.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/TutorialManager.h"
#include "game/MergeBoard/UIManager.h"

namespace ww {
namespace {

// Writes the two-number form that CellScreenPoint reads back.
nlohmann::json Id(glm::vec2 id) {
    return nlohmann::json::array({id.x, id.y});
}

// The carving stage of the level being played: its clamps and pieces in section order, the
// log's carve state and the drop flags.
nlohmann::json DumpStage(Engine& engine) {
    // Made an array explicitly: a default json value is null, and a stage without clamps should
    // give [].
    nlohmann::json clamps = nlohmann::json::array();
    if (const auto* controller = engine.FindObjectOfType<ClampElementController>(true)) {
        for (const Handle<ClampElement>& h : controller->clampElements) {
            // A handle that no longer resolves is skipped, so positions in the list can shift:
            // with the second of three clamps gone, the third is listed second.
            if (const ClampElement* clamp = h.Get()) {
                clamps.push_back({{"completed", clamp->isCompleted}, {"y", clamp->sceneObject().LocalPosition().y}});
            }
        }
    }
    nlohmann::json pieces = nlohmann::json::array();
    if (const auto* controller = engine.FindObjectOfType<CarvePieceController>(true)) {
        for (const Handle<CarvePiece>& h : controller->pieces) {
            if (const CarvePiece* piece = h.Get()) {
                // An inactive piece stays in the list with "active" false, which also covers a
                // piece whose parent is switched off.
                pieces.push_back({{"active", piece->sceneObject().ActiveInHierarchy()},
                                  {"scaleY", piece->sceneObject().LocalScale().y}});
            }
        }
    }
    nlohmann::json barkSave = nlohmann::json::object();
    nlohmann::json blendWeights = nlohmann::json::array();
    if (const Wood* wood = engine.FindObjectOfType<Wood>(true)) {
        // JSON object keys must be text, so key 2 becomes "2". The library's default object sorts
        // keys as text, which puts "10" before "2".
        for (const auto& [k, knocked] : wood->barkSave) barkSave[std::to_string(k)] = knocked;
        blendWeights = wood->blendWeightList;
    }
    int dropped = 0;
    // Counts released tools only: three tools with two released give 2.
    for (const MergableDrop* tool : engine.FindObjectsOfType<MergableDrop>(true)) dropped += tool->IsReleased() ? 1 : 0;
    return {{"clamps", std::move(clamps)},
            {"pieces", std::move(pieces)},
            {"barkSave", std::move(barkSave)},
            {"blendWeights", std::move(blendWeights)},
            {"droppedTools", dropped},
            {"onlyOnce", StageController::Run().onlyOnce},
            {"canDrop", MergableDrop::Run().canDrop}};
}

}  // namespace

nlohmann::json DumpMergeState(Engine& engine) {
    nlohmann::json out;
    out["scene"] = engine.ActiveSceneName();
    out["gold"] = GoldManager::Run().currentGold;
    out["dealPrice"] = GoldManager::Run().dealPrice;
    out["level"] = LevelManager::Run().CurrentLevel;
    out["mergableLevel"] = LevelManager::Run().MergableLevel;
    out["tutorialState"] = TutorialManager::Run().TutorialState;

    const MergableManager* mergables = engine.FindObjectOfType<MergableManager>(true);
    // Without a manager this reads GRID with 0 tools, the same as an empty board at rest.
    out["dropState"] = std::string(ToString(mergables ? mergables->dropState : DropState::GRID));
    out["tools"] = mergables ? static_cast<int>(mergables->LiveMergables().size()) : 0;

    nlohmann::json cells = nlohmann::json::array();
    if (const GridManager* grid = engine.FindObjectOfType<GridManager>(true)) {
        for (const auto& [id, handle] : grid->allGrids) {
            // A cell whose object is gone is left out.
            const GridElement* cell = handle.Get();
            if (!cell) continue;
            const MergableController* tool = cell->mergableController.Get();
            // State and tier come from separate fields of the cell, so a disagreement between them
            // shows in the dump. Both branches of the tier are wrapped as json because a number
            // and null share no common type.
            cells.push_back({{"id", Id(id)},
                             {"state", std::string(ToString(cell->gridState))},
                             {"tier", tool ? nlohmann::json(tool->Tier()) : nlohmann::json(nullptr)}});
        }
    }
    out["cells"] = std::move(cells);

    nlohmann::json saved = nlohmann::json::array();
    if (mergables) {
        // This is the layout held for saving, listed apart from the cells so that the two can be
        // compared.
        for (const auto& [id, tier] : mergables->allMergableSaves) saved.push_back({{"id", Id(id)}, {"tier", tier}});
    }
    out["saved"] = std::move(saved);

    nlohmann::json canvases = nlohmann::json::object();
    const UIManager* ui = engine.FindObjectOfType<UIManager>(true);
    // Every listed type gets a key, false when there is no HUD.
    for (CanvasTypes type : kAllCanvasTypes) canvases[std::string(ToString(type))] = ui && ui->IsCanvasOpen(type);
    out["canvases"] = std::move(canvases);
    out["stage"] = DumpStage(engine);
    return out;
}

std::optional<glm::vec2> CellScreenPoint(Engine& engine, const nlohmann::json& target) {
    // The checks run before the reads because looking up a missing key in a const json is not
    // allowed and converting a non-number throws. {"cell":[2,1]} passes and asks for cell (2,1);
    // {"cell":[2]} gives nothing.
    if (!target.is_object() || !target.contains("cell")) return std::nullopt;
    const nlohmann::json& id = target["cell"];
    if (!id.is_array() || id.size() != 2 || !id[0].is_number() || !id[1].is_number()) return std::nullopt;
    const GridManager* grid = engine.FindObjectOfType<GridManager>(true);
    const GridElement* cell = grid ? grid->Find(glm::vec2(id[0].get<float>(), id[1].get<float>())) : nullptr;
    const Camera* camera = Camera::Main();
    if (!cell || !camera || !cell->sceneObject().ActiveInHierarchy()) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(cell->sceneObject().Position());
    // A point behind the camera still projects to some x and y, so depth has to be tested before z
    // is dropped.
    if (screen.z <= 0.0f) return std::nullopt;
    return glm::vec2(screen);
}

void RegisterMergeConsole(ScriptConsole& console) {
    // Neither lambda captures anything; the engine arrives with each call, so a dump after a scene
    // change describes the new scene.
    console.RegisterDump("state", [](Engine& engine) { return DumpMergeState(engine); });
    console.AddPointResolver(
        [](Engine& engine, const nlohmann::json& target) { return CellScreenPoint(engine, target); });
}

}  // namespace ww
