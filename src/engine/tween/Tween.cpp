/*
 * Keeps the clock for every kind of tween: delay, passes, completion and the check that targets
 * still exist. A top-level tween is driven by Advance, a nested one by its sequence through
 * NestedSeek; both start it with StartIfNeeded and then go through SeekTo, which calls the
 * subclass's Move and runs the callbacks. Callbacks can kill the tween or destroy its target, so
 * StillRunning is checked again before more work is done.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ww {

bool IsUsableTarget(const SceneObject* object) {
    if (!object) return false;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o->IsPendingDestroy()) return false;
    }
    return true;
}

int Tween::Loops() const {
    // Takes precedence over the endless setting, which gives Complete a finite end to seek to.
    if (loopsOverride_ > 0) return loopsOverride_;
    if (settings.loops < 0) return -1;
    return std::max(1, settings.loops);
}

double Tween::FullDuration() const {
    const int loops = Loops();
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(std::max(0.0f, duration)) * loops;
}

SceneObject* Tween::Target() const {
    return hasTarget_ ? target_.Get() : nullptr;
}

void Tween::SetTarget(SceneObject* target) {
    // Remembered separately from the handle: a tween that never had a target counts as alive,
    // while one whose target has vanished does not.
    hasTarget_ = target != nullptr;
    target_ = Handle<SceneObject>(target);
}

bool Tween::TargetsAlive() const {
    return !hasTarget_ || IsUsableTarget(target_.Get());
}

bool Tween::TouchesTarget(const SceneObject* object) const {
    return object && hasTarget_ && target_.Get() == object;
}

// With yoyo, two passes of 0.5 s at time 0.6 give pass 1 at 0.2, mirrored to 0.8. At time 1.0 the
// point is the end of pass 1, mirrored to 0.
Tween::PassPoint Tween::PointAt(double time) const {
    const double d = std::max(0.0f, duration);
    const int loops = Loops();
    PassPoint p;
    if (d <= kTimeEpsilon) {
        p.pass = loops > 0 ? loops - 1 : 0;
        p.t = 1.0f;
    } else if (loops > 0 && time >= d * loops - kTimeEpsilon) {
        p.pass = loops - 1;
        p.t = 1.0f;
    } else {
        // A pass boundary reached up to the epsilon early counts as reached, as the end does.
        time = std::max(0.0, time);
        p.pass = static_cast<std::int64_t>(std::floor((time + kTimeEpsilon) / d));
        p.t = static_cast<float>(std::clamp((time - static_cast<double>(p.pass) * d) / d, 0.0, 1.0));
    }
    if (settings.loopType == LoopType::Yoyo && p.pass % 2 == 1) p.t = 1.0f - p.t;
    return p;
}

void Tween::Call(const std::function<void()>& callback) {
    if (!callback) return;
    // A copy, so that a callback may replace or clear itself while it runs.
    std::function<void()> call = callback;
    call();
}

void Tween::StartIfNeeded() {
    if (begun_) return;
    // Set before Begin, so the start value is captured only once.
    begun_ = true;
    if (duration <= kTimeEpsilon && settings.loops < 0) {
        LogWarning("tween: endless loops of a zero-length tween would never end; it plays once");
        settings.loops = 1;
    }
    Begin();
}

void Tween::SeekTo(double time, bool fireCallbacks) {
    const int loops = Loops();
    // Settled before Move, since callbacks run by a sequence's Move can change the live settings.
    const bool reached = loops > 0 && (duration <= kTimeEpsilon || time >= FullDuration() - kTimeEpsilon);
    Move(time, fireCallbacks);
    position_ = time;
    if (!StillRunning()) return;
    if (fireCallbacks) {
        Call(settings.onUpdate);
        if (!StillRunning()) return;
    }
    if (!reached) {
        // Moving back below the end re-arms onComplete, so a nested tween can complete again when
        // its sequence loops.
        completed_ = false;
        return;
    }
    if (completed_) return;
    completed_ = true;
    if (fireCallbacks) Call(settings.onComplete);
}

void Tween::Advance(double dt) {
    if (!alive_) return;
    // Waiting out the delay counts too: from the first update on, the tween can't be put into a
    // sequence.
    touched_ = true;
    if (!TargetsAlive()) {
        alive_ = false;  // dies silently with its target
        return;
    }
    double step = std::max(0.0, dt);
    if (!begun_) {
        waited_ += step;
        const double delay = std::max(0.0f, settings.delay);
        if (waited_ < delay - kTimeEpsilon) return;
        // Time beyond the delay goes to the timeline: a 0.1 s delay with 0.04 s updates ends on
        // the third, which plays 0.02 s.
        step = std::max(0.0, waited_ - delay);
        StartIfNeeded();
        if (!StillRunning()) return;
    }
    SeekTo(position_ + step, true);
    if (completed_) alive_ = false;
}

void Tween::Complete() {
    if (!alive_ || completing_) return;
    if (parent_) {
        LogWarning("tween: a tween inside a sequence ends with its sequence; complete the sequence instead");
        return;
    }
    if (!TargetsAlive()) {
        alive_ = false;
        return;
    }
    // Makes a Complete called from one of the callbacks below return without effect.
    completing_ = true;
    touched_ = true;
    // Whatever is left of the delay is skipped.
    StartIfNeeded();
    if (StillRunning()) {
        // An endless tween ends at the end of the pass it is in.
        if (Loops() < 0)
            loopsOverride_ = static_cast<int>(std::min<std::int64_t>(PointAt(position_).pass + 1, 1 << 30));
        // An endless tween with 2 s passes at 5 s is in pass 2, so the override of 3 passes puts
        // the end at 6 s.
        SeekTo(FullDuration(), true);
    }
    completing_ = false;
    alive_ = false;
}

double Tween::NestedSpan() const {
    const double full = FullDuration();
    // An endless tween has no usable length, so only its delay counts.
    return std::max(0.0f, settings.delay) + (std::isfinite(full) ? full : 0.0);
}

void Tween::NestedSeek(double local, bool fireCallbacks) {
    const double span = NestedSpan();
    // Every time before the slot becomes -1 and every time past the end becomes the span, so the
    // check below sees no change while the step stays outside its slot.
    const double clamped = local < 0.0 ? -1.0 : (local >= span - kTimeEpsilon ? span : local);
    // This also keeps a finished step from overwriting a later step that moves the same object.
    if (nestedSet_ && clamped == nestedPos_) return;
    nestedSet_ = true;
    nestedPos_ = clamped;
    const double time = clamped - std::max(0.0f, settings.delay);
    // Time within the step's own delay counts as not reached: with a 0.5 s delay, local 0.2 gives
    // -0.3. A step that had begun is put back to its start.
    if (clamped < 0.0 || time < -kTimeEpsilon) {
        if (begun_) {
            ResetToStart();
            position_ = 0.0;
            completed_ = false;
        }
        return;
    }
    StartIfNeeded();
    if (!StillRunning()) return;
    SeekTo(std::max(0.0, time), fireCallbacks);
}

}  // namespace ww
