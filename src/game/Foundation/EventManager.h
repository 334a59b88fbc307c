#pragma once
// The merge scene's static event bus. Components add their handlers when enabled and remove
// them when disabled, so each event holds exactly the handlers of the enabled subscribers.
// Raising an event with no handler does nothing. Nothing ever needs emptying by hand: a run's
// end disables every subscriber, which takes its handlers off.

#include "engine/core/Action.h"
#include "game/Foundation/Enums.h"

namespace ww {

class GridElement;

struct EventManager {
    static inline Action<CanvasTypes, bool> CanvasSetter;         // (canvasType, openOrClose)
    static inline Action<int> GoldTextAmount;                     // (goldAmount)
    static inline Action<int> DealTextAmount;                     // (goldAmount)
    static inline Action<bool> DropButtonInteractiveState;        // (state)
    static inline Action<> GreyButtonSetActive;
    static inline Action<> MergableDrop;
    static inline Action<bool> BlockTouchState;                   // (trueOrFalse)
    // (isMergableDetermined, desiredMergableLevel, determinedGridElement (may be null),
    //  isMergableSpawnedWithDealButton)
    static inline Action<bool, int, GridElement*, bool> SpawnMergable;
    static inline Action<float> SavedMergablesSpawn;              // (spawnTimeInterval)
    static inline Action<> GridSpawn;
    static inline Action<> MakeMergableNull;
    static inline Action<> SpawnLevel;
    // The finished level's stage and board are gone: the initialisation routine builds the next.
    static inline Action<> LevelCleared;
};

}  // namespace ww
