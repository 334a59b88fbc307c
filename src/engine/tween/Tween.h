#pragma once
// A running tween: the timing shared by every kind (delay, passes, loops, callbacks, the target it
// dies with). Subclasses say what a point of the timeline does to their value.
//
// Timeline: after the delay, pass k of `duration` seconds runs from k*duration to (k+1)*duration.
// A tween reads its start value when its delay ends (not when it is created), so a tween that
// waits in a sequence starts from wherever the earlier steps left the object.
//
// Tweens are owned by their TweenSystem (top level) or by their Sequence (nested); user code
// holds TweenHandles. Nothing here is freed while a callback of the tween runs.

#include "engine/core/Object.h"
#include "engine/tween/TweenSettings.h"

#include <cstdint>

namespace ww {

class SceneObject;
class Sequence;
class TweenSystem;

class Tween {
public:
    Tween() = default;
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;  // systems and sequences refer to tweens by address
    Tween& operator=(const Tween&) = delete;

    TweenSettings settings;  // read live; delay and relative are taken when the tween starts
    float duration = 0.0f;   // seconds of one pass; 0 completes on the next update

    // --- state ------------------------------------------------------------------------------
    // Neither finished nor killed. A tween whose target is gone is still "alive" until its next
    // update notices; IsActive() already says no.
    [[nodiscard]] bool IsAlive() const { return alive_; }
    [[nodiscard]] bool IsActive() const { return alive_ && TargetsAlive(); }
    [[nodiscard]] bool HasStarted() const { return begun_; }
    // Inside a sequence: driven (and completed, killed) by that sequence only.
    [[nodiscard]] bool IsNested() const { return parent_ != nullptr; }
    // Once advanced or started, a tween can no longer be put into a sequence.
    [[nodiscard]] bool IsPristine() const { return !touched_ && !begun_; }
    // Seconds of timeline played (delay excluded).
    [[nodiscard]] double Elapsed() const { return position_; }
    // Passes in all (-1: endless).
    [[nodiscard]] int Loops() const;
    // Delay excluded; infinite for endless loops.
    [[nodiscard]] double FullDuration() const;

    // --- the objects it acts on -------------------------------------------------------------
    // The target's pointer while it lives, else nullptr.
    [[nodiscard]] SceneObject* Target() const;
    void SetTarget(SceneObject* target);
    // Whether every object this tween acts on still exists and is not being destroyed.
    [[nodiscard]] virtual bool TargetsAlive() const;
    // Whether it acts on `object` (a sequence: itself or any step).
    [[nodiscard]] virtual bool TouchesTarget(const SceneObject* object) const;

    // --- driving ----------------------------------------------------------------------------
    // One update of a top-level tween by `dt` seconds of its own time.
    void Advance(double dt);
    // Stops at once, without callbacks.
    void Kill() { alive_ = false; }
    // Jumps to the end (an endless tween: to the end of its current pass), runs the update and
    // completion callbacks, and stops. A tween whose target is gone just stops.
    void Complete();
    // Captures the current value as the end and jumps to the given value now (value tweens).
    // False when this kind of tween cannot play backwards from a value.
    virtual bool MakeFrom() { return false; }

    // The system this top-level tween belongs to (set by TweenSystem::Add).
    [[nodiscard]] TweenSystem* System() const { return system_; }

protected:
    // Epsilon for every time comparison: frame times are floats, and 25 frames of 0.02 s must
    // still end a 0.5 s tween on the 25th frame.
    static constexpr double kTimeEpsilon = 1e-5;

    // Reads the start value; called once, when the delay ends.
    virtual void Begin() {}
    // Sets the value for timeline time `time` (delay excluded, 0 .. FullDuration()).
    virtual void Move(double time, bool fireCallbacks) = 0;
    // Puts the value back to where the tween started (the tween has begun).
    virtual void ResetToStart() = 0;
    // Pass index and linear progress (0..1, already mirrored for yoyo) at `time`.
    struct PassPoint {
        std::int64_t pass = 0;
        float t = 0.0f;
    };
    [[nodiscard]] PassPoint PointAt(double time) const;

    // Runs a user callback; the tween may be killed (or its targets destroyed) inside.
    static void Call(const std::function<void()>& callback);
    // Whether the timeline should go on after a callback ran.
    [[nodiscard]] bool StillRunning() const { return alive_ && TargetsAlive(); }

    bool hasTarget_ = false;
    Handle<SceneObject> target_;

private:
    friend class Sequence;
    friend class TweenSystem;

    void StartIfNeeded();
    // Moves the timeline and runs the update and completion callbacks.
    void SeekTo(double time, bool fireCallbacks);
    // Positions a nested tween at `local` seconds from its slot in the sequence (its own delay
    // included; < 0 is "not reached"); skips the work when its state would not change.
    void NestedSeek(double local, bool fireCallbacks);
    [[nodiscard]] double NestedSpan() const;

    TweenSystem* system_ = nullptr;
    Sequence* parent_ = nullptr;
    double waited_ = 0.0;    // delay seconds spent so far
    double position_ = 0.0;  // timeline time
    int loopsOverride_ = 0;  // > 0: an endless tween being completed ends after this many passes
    bool alive_ = true;
    bool begun_ = false;
    bool touched_ = false;
    bool completed_ = false;
    bool completing_ = false;
    bool nestedSet_ = false;
    double nestedPos_ = 0.0;
};

// Whether a scene object is there to be touched: it exists and neither it nor an ancestor is
// waiting for its destruction at the end of the frame.
[[nodiscard]] bool IsUsableTarget(const SceneObject* object);

}  // namespace ww
