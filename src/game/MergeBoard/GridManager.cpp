/*
 * Answers which board cells can take a new tool by walking a registry of handles to cells, and
 * skips handles that no longer resolve. The random pick and the full-board check share one test,
 * IsFreeForNewTool, so they agree on what counts as free. That test joins the cell's own state
 * with the saved layout kept by MergableManager.
 */
#include "game/MergeBoard/GridManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/MergeBoard/MergableManager.h"

#include <limits>

namespace ww {

GridElement* GridManager::ReturnAnEmptyGrid() {
    // Every empty cell draws a key in [0, 1]; the lowest key wins, so each is equally likely.
    GridElement* best = nullptr;
    float bestKey = std::numeric_limits<float>::infinity();
    for (const auto& [id, handle] : allGrids) {
        GridElement* cell = handle.Get();
        if (!cell || !IsFreeForNewTool(*cell)) continue;
        const float key = engine().random().Value();
        // Any finite key beats the starting infinity, so one free cell is enough for a result.
        // Keys 0.7, 0.2, 0.5 pick the second cell.
        if (key < bestKey) {
            bestKey = key;
            best = cell;
        }
    }
    return best;
}

bool GridManager::AllGridOccupiedCheck() const {
    for (const auto& [id, handle] : allGrids) {
        const GridElement* cell = handle.Get();
        if (cell && IsFreeForNewTool(*cell)) return false;
    }
    return true;
}

bool GridManager::IsFreeForNewTool(const GridElement& cell) const {
    // Tested first, so the object search below runs just for EMPTY cells.
    if (cell.gridState != GridState::EMPTY) return false;
    // Looked up, not made: a board without its tool registry has no saved tools to keep out.
    const MergableManager* mergables = engine().FindObjectOfType<MergableManager>(true);
    return !mergables || !mergables->allMergableSaves.Contains(cell.gridID);
}

// Clears the cells but not the saved layout: a cell whose id still has a saved entry stays closed
// to new tools.
void GridManager::ResetGrids() {
    for (const auto& [id, handle] : allGrids) {
        if (GridElement* cell = handle.Get()) {
            cell->gridState = GridState::EMPTY;
            cell->mergableController.Reset();
        }
    }
}

void GridManager::AddToAllGridList(glm::vec2 vectorID, GridElement* gridElement) {
    if (!allGrids.Add(vectorID, Handle<GridElement>(gridElement))) {
        LogError("GridManager: a cell with id (" + std::to_string(vectorID.x) + ", " + std::to_string(vectorID.y) +
                 ") is already registered; the second one is ignored");
    }
}

GridElement* GridManager::Find(glm::vec2 id) const {
    const Handle<GridElement>* found = allGrids.Find(id);
    return found ? found->Get() : nullptr;
}

}  // namespace ww
