#pragma once
// The controller on the root of a level's stage as the level cycle sees it. The stage is built
// above the board, so the level manager that spawns it, ends its level and destroys it knows it
// by this face only; the carving stage's LevelController is the one there is.

#include "engine/core/Component.h"

namespace ww {

class StageLevel : public Component {
public:
    // Starts the stage-completed routine (once per level: a level ends once).
    virtual void StageCompleted() = 0;
    // The stage has clamps and every one is completed (a log restored fully carved).
    [[nodiscard]] virtual bool IsCarvedThrough() const = 0;
};

}  // namespace ww
