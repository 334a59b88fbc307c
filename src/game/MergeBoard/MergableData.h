#pragma once
// Data asset: the tool template of each tier (0 to 10). Each template builds a root carrying a
// MergableController (with its tier), MergableMovement, MergableDrop, a collider and an outline.

#include "engine/core/Template.h"

#include <map>

namespace ww {

struct MergableData {
    std::map<int, Template> mergableItems;
};

}  // namespace ww
