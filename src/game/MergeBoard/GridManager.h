#pragma once
// The registry of the current board's cells, answering the board's questions: a random empty
// cell, whether every cell is taken, and emptying them all.

#include "game/Foundation/Singleton.h"
#include "game/MergeBoard/GridParent.h"

namespace ww {

class GridManager : public Singleton<GridManager> {
public:
    // Replaced by the grid builder with the registry of the holder it creates.
    GridRegistry allGrids;

    // A uniformly random cell free for a new tool, or null when there is none.
    [[nodiscard]] GridElement* ReturnAnEmptyGrid();
    // True when no cell is free for a new tool; true also for an empty registry.
    [[nodiscard]] bool AllGridOccupiedCheck() const;
    // EMPTY, and no tool of the saved layout is kept there. An EMPTY cell still belongs to its
    // saved tool while that tool is off it: held by the finger, left where a refused release
    // dropped it, or not yet rebuilt by a restore. A new tool put there would share the cell and
    // its one saved entry with that tool, and one of the two would be gone after a restart.
    [[nodiscard]] bool IsFreeForNewTool(const GridElement& cell) const;
    void ResetGrids();
    // An id that is already present is a caller error: it is refused and reported.
    void AddToAllGridList(glm::vec2 vectorID, GridElement* gridElement);
    // The live cell with this id in the registry, or null.
    [[nodiscard]] GridElement* Find(glm::vec2 id) const;

    std::string TypeName() const override { return "GridManager"; }
};

}  // namespace ww
