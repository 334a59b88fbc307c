#pragma once
// The stage's watcher: once every dropped tool has left the registry it runs the return to the
// board (the board comes back with every saved tool rebuilt, the camera goes up, the buttons
// return), and, when every clamp of the level is completed, it hands over to the level end.

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "game/Foundation/Singleton.h"

namespace ww {

class StageController : public Singleton<StageController> {
public:
    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        // True when idle; the Drop press clears it, the return to the board sets it again.
        bool onlyOnce = true;
        bool returning_ = false;  // the return to the board is under way
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }
    // Longest wait for the board's restore before the buttons come back anyway (seconds).
    static constexpr float kRestoreWaitLimit = 5.0f;

    void OnUpdate() override;
    void OnEnable() override;
    // A return cut short (the scene unloads) is not under way any more.
    void OnDisable() override;

    // Starts the return to the board when no tool is left in the registry.
    void AllShatteredCheck();

    // True from the start of a return to the board until the board is whole again and its
    // buttons are back (or the level end has taken over). Drop must not be pressed meanwhile.
    [[nodiscard]] static bool IsReturning() { return Run().returning_; }

    std::string TypeName() const override { return "StageController"; }

private:
    // The Drop press, heard on the event bus: the board below cannot reach the stage itself.
    void DropStarted();
    Routine ReturnToGridCor();
};

}  // namespace ww
