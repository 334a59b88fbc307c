#pragma once
// Data asset: the grid holder template of each level, keyed by level number. Each template
// builds a root with a GridParent whose allGrids names the cells it creates.

#include "engine/core/Template.h"

#include <map>

namespace ww {

struct GridData {
    std::map<int, Template> grids;
};

}  // namespace ww
