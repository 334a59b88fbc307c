#pragma once
// The merge scene's event bus, one per engine (Bus()). Components add their handlers when enabled
// and remove them when disabled, so each event holds exactly the handlers of the enabled
// subscribers. Raising an event with no handler does nothing. Nothing ever needs emptying by
// hand: a run's end disables every subscriber, which takes its handlers off.

#include "engine/core/Action.h"
#include "engine/core/Engine.h"
#include "game/Foundation/Enums.h"

namespace ww {

class GridElement;

struct EventManager {
    // The current engine's bus.
    [[nodiscard]] static EventManager& Bus() { return CurrentState<EventManager>(); }

    Action<CanvasTypes, bool> CanvasSetter;   // (canvasType, openOrClose)
    Action<int> GoldTextAmount;               // (goldAmount)
    Action<int> DealTextAmount;               // (goldAmount)
    Action<bool> DropButtonInteractiveState;  // (state)
    Action<> GreyButtonSetActive;
    Action<> MergableDrop;
    Action<bool> BlockTouchState;  // (trueOrFalse)
    // (isMergableDetermined, desiredMergableLevel, determinedGridElement (may be null),
    //  isMergableSpawnedWithDealButton)
    Action<bool, int, GridElement*, bool> SpawnMergable;
    Action<float> SavedMergablesSpawn;  // (spawnTimeInterval)
    Action<> GridSpawn;
    Action<> MakeMergableNull;
    Action<> SpawnLevel;
    // The finished level's stage and board are gone: the initialisation routine builds the next.
    Action<> LevelCleared;
};

}  // namespace ww
