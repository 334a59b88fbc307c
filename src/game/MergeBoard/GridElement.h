#pragma once
// One cell of the merge board. Its scene object carries a collider on layer 3, the layer the
// pointer ray of RaycastManager tests, so that a finger finds the cell under it.

#include "engine/core/Component.h"
#include "game/Foundation/Enums.h"

#include <glm/vec2.hpp>

namespace ww {

class MergableController;

class GridElement : public Component {
public:
    static constexpr int kLayer = 3;

    GridState gridState = GridState::EMPTY;
    // The cell's identifier; equal to its key in the holder's allGrids. Only ever copied and
    // compared exactly, never computed.
    glm::vec2 gridID{0.0f};
    // The tool resting on the cell, or none (also none while a gift box reserves the cell).
    Handle<MergableController> mergableController;

    void Init(GridState state, glm::vec2 id);

    std::string TypeName() const override { return "GridElement"; }
    void Report(nlohmann::json& out) const override;
};

}  // namespace ww
