#pragma once
// Brings the merge scene into a playable state: on its first frame it fixes the frame rate and
// runs the initialisation routine (stage and grid, then the tools, then the HUD). The same
// routine runs again after every completed level.

#include "engine/core/Routine.h"
#include "game/Foundation/Singleton.h"

namespace ww {

class GameManager : public Singleton<GameManager> {
public:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts the initialisation routine; `b` is accepted and ignored.
    void InitializeGame(bool spawn, bool b);
    // The frame rate the game asks for on a display of this refresh rate (Hz, 0 if unknown).
    [[nodiscard]] static int TargetFrameRateFor(int refreshRate);

    // How long the HUD waits for the saved board's rebuild at most: the rebuild always ends,
    // this only keeps a fault in it from leaving the loading screen up for good.
    static constexpr float kRestoreWaitLimit = 5.0f;

    std::string TypeName() const override { return "GameManager"; }

private:
    // A level's end has cleared its stage and board (heard on the event bus).
    void NextLevel() { InitializeGame(false, false); }
    Routine InitializeGameCor(bool spawn, bool b);
};

}  // namespace ww
