#pragma once
// The options every tween and sequence shares, as a definition struct with defaults:
//   Tweens::Move(hand, target, 1.0f, {.ease = Ease::Linear, .loops = -1,
//                                     .loopType = LoopType::Yoyo, .id = "Tut1"});
// The same options can be set afterwards through the returned handle (SetEase, SetLoops, ...).

#include "engine/tween/Ease.h"
#include "engine/tween/TweenKey.h"

#include <functional>

namespace ww {

enum class LoopType {
    Restart,      // every pass runs from the start value to the end value
    Yoyo,         // every second pass runs back from the end value to the start value
    Incremental,  // every pass starts where the last one ended (sequences: as Restart)
};

struct TweenSettings {
    Ease ease = Ease::OutQuad;
    float delay = 0.0f;  // seconds before the tween starts (and reads its start value)
    int loops = 1;       // passes in all; -1 loops forever; 0 counts as 1
    LoopType loopType = LoopType::Restart;
    bool relative = false;             // the end value is an offset from the start value ("by", not "to")
    bool unscaledTime = false;         // advance with real time, ignoring the engine's time scale
    TweenKey id;                       // for Kill / IsTweening
    TweenKey tag;                      // for KillByTag
    std::function<void()> onUpdate;    // after every step that moved the value
    std::function<void()> onComplete;  // once, when the last pass ends (or on a completing kill)
};

}  // namespace ww
