#pragma once
// Data asset: the stage of each level, keyed by level number. A stage template builds a root
// carrying a LevelController; `position` is where the template places its copy.

#include "engine/core/Template.h"

#include <glm/vec3.hpp>

#include <map>

namespace ww {

struct LevelStage {
    Template stage;
    glm::vec3 position{0.0f};
};

struct LevelData {
    std::map<int, LevelStage> levelData;
};

}  // namespace ww
