#pragma once
// The events of the lathe's HUD bus. The values are fixed: they are the ids the HUD and the play
// states agree on, and a receiver reads each parameter back with the type noted here.

#include <cstdint>

namespace ww {

enum class GUIEventID : std::int32_t {
    StartLevel = 0,          // play system, at each level start; no parameter
    EnterTurning = 1,        // no parameter
    ExitTurning = 2,         // no parameter
    EnterColorPainting = 3,  // once the colour state's transition has ended; no parameter
    ExitColorPainting = 4,   // no parameter
    EnterDecalPainting = 5,  // no parameter
    ExitDecalPainting = 6,   // no parameter
    StartEvaluating = 7,     // the accuracy, float
    LetTryAgain = 8,         // on a fail; no parameter
    CanRestartOrGoNext = 9,  // on a pass; no parameter
    UpdateMoney = 10,        // the player's money, int
};

}  // namespace ww
