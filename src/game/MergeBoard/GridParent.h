#pragma once
// The holder of one level's cells. The cells are its children; allGrids names them by id, so a
// copy of the holder's template carries a registry of the copy's own cells.

#include "engine/core/Component.h"
#include "engine/store/OrderedMap.h"
#include "game/MergeBoard/GridElement.h"

#include <glm/vec2.hpp>

namespace ww {

using GridRegistry = OrderedMap<glm::vec2, Handle<GridElement>>;

class GridParent : public Component {
public:
    GridRegistry allGrids;  // editor value: filled by the holder's template builder

    std::string TypeName() const override { return "GridParent"; }
};

}  // namespace ww
