/*
 * Gives a board cell its state, id and collision layer, and reports the state, the id and whether
 * a tool rests on it.
 */
#include "game/MergeBoard/GridElement.h"

#include "engine/core/SceneObject.h"
#include "game/MergeBoard/MergableController.h"

#include <nlohmann/json.hpp>

namespace ww {

void GridElement::Init(GridState state, glm::vec2 id) {
    gridState = state;
    gridID = id;
    sceneObject().SetLayer(kLayer);
}

void GridElement::Report(nlohmann::json& out) const {
    out["gridState"] = ToString(gridState);
    out["gridID"] = {gridID.x, gridID.y};
    out["hasMergable"] = static_cast<bool>(mergableController);
}

}  // namespace ww
