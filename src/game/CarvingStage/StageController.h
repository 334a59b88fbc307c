#pragma once
// The stage's watcher. This class holds the shared drop flag; the watch that brings the board
// back once every dropped tool has shattered comes with the carving stage.

#include "game/Foundation/PerRun.h"
#include "game/Foundation/Singleton.h"

namespace ww {

class StageController : public Singleton<StageController> {
public:
    // True when idle; the Drop press clears it, the return to the board sets it again.
    static inline PerRun<bool> onlyOnce{true};

    std::string TypeName() const override { return "StageController"; }
};

}  // namespace ww
