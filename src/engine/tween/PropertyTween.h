#pragma once
// A tween that drives one value: each point of the timeline maps to a pass and a linear progress,
// and the subclass turns that into its value.

#include "engine/tween/Tween.h"

#include <cstdint>

namespace ww {

class PropertyTween : public Tween {
protected:
    // Sets the value at linear progress t (0..1, yoyo already mirrored). `pass` counts the passes
    // played before this one for incremental loops, and is 0 otherwise.
    virtual void ApplyAt(float t, std::int64_t pass) = 0;

    void Move(double time, bool /*fireCallbacks*/) override {
        const PassPoint p = PointAt(time);
        ApplyAt(p.t, settings.loopType == LoopType::Incremental ? p.pass : 0);
    }
    void ResetToStart() override { ApplyAt(0.0f, 0); }
};

}  // namespace ww
