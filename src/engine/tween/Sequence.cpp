/*
 * Lays out tweens and callbacks on one timeline and plays them as a single tween. The adding
 * methods keep the steps sorted by start time and stretch the duration; once the sequence has
 * started, the layout is frozen. Move turns timeline time into a pass and a position within it,
 * then has PlayPass cover the stretch since the last update, crossing pass boundaries one at a
 * time. PlayPass positions each tween step through NestedSeek and fires the callbacks that were
 * crossed.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ww {
namespace {
// Passes one update may play through; an absurdly long frame skips the rest.
constexpr std::int64_t kMaxPassesPerUpdate = 64;
}  // namespace

Sequence::Sequence() {
    settings.ease = Ease::Linear;
}

bool Sequence::CanEdit(const char* what) const {
    if (HasStarted() || !IsAlive()) {
        LogError(std::string("sequence: ") + what + " refused: steps can only be added before the sequence starts");
        return false;
    }
    return true;
}

// The end only ever grows: a short step inserted inside a longer layout moves neither the next
// Append nor the duration.
void Sequence::Extend(double end) {
    layoutEnd_ = std::max(layoutEnd_, end);
    duration = static_cast<float>(std::max<double>(duration, end));
}

void Sequence::Place(Step step) {
    // upper_bound lands after steps with an equal start, which keeps ties in the order they were
    // added: a new step at 1 among starts 0, 1, 1, 2 goes in at index 3.
    const auto at = std::upper_bound(steps_.begin(), steps_.end(), step.start,
                                     [](double start, const Step& s) { return start < s.start; });
    steps_.insert(at, std::move(step));
}

bool Sequence::Adopt(const std::shared_ptr<Tween>& tween, double at, const char* what) {
    if (!CanEdit(what)) return false;
    std::string refusal;
    if (!tween) {
        refusal = "there is no tween";
    } else if (!tween->IsAlive()) {
        refusal = "the tween was killed or has finished";
    } else if (tween->IsNested()) {
        refusal = "the tween is already in a sequence";
    } else if (!tween->IsPristine()) {
        refusal = "the tween has already started playing";
    } else if (tween->System() && System() && tween->System() != System()) {
        refusal = "the tween belongs to another engine";
    } else {
        // Walks up through the enclosing sequences, so a cycle through several levels is caught as
        // well as a sequence added to itself.
        for (const Tween* p = this; p; p = p->parent_) {
            if (p == tween.get()) refusal = "a sequence cannot contain itself";
        }
    }
    if (!refusal.empty()) {
        LogError(std::string("sequence: ") + what + " refused: " + refusal);
        return false;
    }
    if (tween->settings.loops < 0) {
        LogWarning("sequence: a tween with endless loops would never let the sequence end; it plays once");
        tween->settings.loops = 1;
    }
    tween->parent_ = this;  // its system drops it; the sequence owns it from now on
    Place(Step{at, tween});
    // Only tween steps move this, so a Join after an interval or a callback still lines up with
    // the last tween.
    lastTweenStart_ = at;
    Extend(at + tween->NestedSpan());
    return true;
}

bool Sequence::Append(const std::shared_ptr<Tween>& tween) {
    return Adopt(tween, layoutEnd_, "Append");
}

bool Sequence::Join(const std::shared_ptr<Tween>& tween) {
    return Adopt(tween, lastTweenStart_, "Join");
}

bool Sequence::Insert(float time, const std::shared_ptr<Tween>& tween) {
    return Adopt(tween, std::max(0.0f, time), "Insert");
}

bool Sequence::AppendInterval(float seconds) {
    if (!CanEdit("AppendInterval")) return false;
    // An interval adds no step, only room: with a layout ending at 2 s, an interval of 0.5 makes
    // the next Append start at 2.5. Negative lengths count as 0.
    Extend(layoutEnd_ + std::max(0.0f, seconds));
    return true;
}

bool Sequence::AppendCallback(std::function<void()> callback) {
    if (!CanEdit("AppendCallback")) return false;
    Step step;
    // No Extend is needed, because the duration already reaches the end of the layout.
    step.start = layoutEnd_;
    step.callback = std::move(callback);
    Place(std::move(step));
    return true;
}

bool Sequence::InsertCallback(float time, std::function<void()> callback) {
    if (!CanEdit("InsertCallback")) return false;
    Step step;
    step.start = std::max(0.0f, time);
    step.callback = std::move(callback);
    // Without this, a callback placed after the last tween would lie beyond the end of the pass
    // and not be reached.
    Extend(step.start);
    Place(std::move(step));
    return true;
}

bool Sequence::TargetsAlive() const {
    if (!Tween::TargetsAlive()) return false;
    return std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return !s.tween || s.tween->TargetsAlive(); });
}

bool Sequence::TouchesTarget(const SceneObject* object) const {
    if (Tween::TouchesTarget(object)) return true;
    return std::any_of(steps_.begin(), steps_.end(),
                       [&](const Step& s) { return s.tween && s.tween->TouchesTarget(object); });
}

void Sequence::Begin() {
    // Steps may have been given endless loops after they were added.
    for (Step& s : steps_) {
        if (s.tween && s.tween->settings.loops < 0) {
            LogWarning("sequence: a step was given endless loops after it was added; it plays once");
            s.tween->settings.loops = 1;
        }
        // Delay, loops or duration of a step may have changed since it was added, so its span is
        // measured again. The start times stay as laid out.
        if (s.tween) duration = static_cast<float>(std::max<double>(duration, s.start + s.tween->NestedSpan()));
    }
}

bool Sequence::IsBackwardPass(std::int64_t pass) const {
    return settings.loopType == LoopType::Yoyo && pass % 2 == 1;
}

double Sequence::TimeInPass(std::int64_t pass, double local) const {
    const double d = std::max(0.0f, duration);
    if (d <= kTimeEpsilon) return 0.0;
    const bool backward = IsBackwardPass(pass);
    local = std::clamp(local, 0.0, d);
    // On a backward pass of a 2 s sequence, 0.5 s into the pass is 1.5 s on the timeline.
    if (settings.ease == Ease::Linear) return backward ? d - local : local;  // no float rounding
    const float u = static_cast<float>(local / d);
    // Mirrored before easing, in the same order as PointAt and the ease of a property tween.
    return static_cast<double>(Evaluate(settings.ease, backward ? 1.0f - u : u)) * d;
}

bool Sequence::PlayPass(std::int64_t pass, double fromLocal, double toLocal, bool fireCallbacks) {
    const double from = TimeInPass(pass, fromLocal);
    const double to = TimeInPass(pass, toLocal);
    // Direction on the sequence's own timeline: a yoyo's backward pass runs it from the end.
    const bool localForward = toLocal >= fromLocal;
    // Moving back through a backward pass runs the timeline forward again, hence the comparison of
    // the two flags.
    const int direction = localForward != IsBackwardPass(pass) ? 1 : -1;
    // Stored before any step runs: a callback that completes this sequence enters Move again,
    // which continues from here.
    pass_ = pass;
    local_ = toLocal;

    const auto visit = [&](Step& s) {
        if (s.tween) {
            // Every tween step is positioned on each update, even outside its slot; NestedSeek
            // clamps the time and skips steps whose state stays the same.
            s.tween->NestedSeek(to - s.start, fireCallbacks);
        } else {
            // Both ends are inclusive, so a callback at 0.5 s is crossed by an update ending at
            // 0.5 and by the next one starting there. The pass and direction recorded below let
            // only the first of them run it.
            const bool crossed = direction > 0 ? s.start >= from - kTimeEpsilon && s.start <= to + kTimeEpsilon
                                               : s.start <= from + kTimeEpsilon && s.start >= to - kTimeEpsilon;
            if (crossed && !(s.firedPass == pass && s.firedDirection == direction)) {
                // Marked before the call, so that re-entering from the callback doesn't run it a
                // second time.
                s.firedPass = pass;
                s.firedDirection = direction;
                if (fireCallbacks) Call(s.callback);
            }
        }
        return StillRunning();
    };
    // Indexes, not iterators: steps never change once the sequence has started, but a step's
    // callback may kill this sequence or destroy the objects it moves.
    if (direction > 0) {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            if (!visit(steps_[i])) return false;
        }
    } else {
        for (std::size_t i = steps_.size(); i-- > 0;) {
            if (!visit(steps_[i])) return false;
        }
    }
    return true;
}

void Sequence::Move(double time, bool fireCallbacks) {
    const double d = std::max(0.0f, duration);
    const int loops = Loops();
    std::int64_t newPass = 0;
    double newLocal = 0.0;
    if (d <= kTimeEpsilon) {
        newPass = loops > 0 ? loops - 1 : 0;
        // The exact end belongs to the last pass: three passes of 2 s at time 6 give pass 2 at
        // local 2, not pass 3 at 0.
        newLocal = d;
    } else if (loops > 0 && time >= d * loops - kTimeEpsilon) {
        newPass = loops - 1;
        newLocal = d;
    } else {
        time = std::max(0.0, time);
        newPass = static_cast<std::int64_t>(std::floor((time + kTimeEpsilon) / d));
        // A time just short of a boundary already counts as the next pass, which would make the
        // local time slightly negative without the clamp.
        newLocal = std::clamp(time - static_cast<double>(newPass) * d, 0.0, d);
    }

    if (!played_) {
        played_ = true;
        pass_ = 0;
        local_ = 0.0;
    }
    // Yoyo needs no reset between passes, because each one begins where the previous one ended.
    const bool restart = settings.loopType != LoopType::Yoyo;
    if (newPass == pass_) {
        PlayPass(pass_, local_, newLocal, fireCallbacks);
    } else if (newPass > pass_) {
        if (!PlayPass(pass_, local_, d, fireCallbacks)) return;
        // Jumping from pass 0 to pass 100 finishes pass 0 and resumes at pass 36; passes 1 to 35
        // are skipped along with their callbacks.
        for (std::int64_t p = std::max(pass_ + 1, newPass - kMaxPassesPerUpdate); p <= newPass; ++p) {
            if (restart) Rewind();
            if (!PlayPass(p, 0.0, p == newPass ? newLocal : d, fireCallbacks)) return;
        }
    } else {
        // Backward across passes: only when this sequence is a step of a yoyo sequence.
        if (!PlayPass(pass_, local_, 0.0, fireCallbacks)) return;
        for (std::int64_t p = pass_ - 1; p >= newPass; --p) {
            // When running backward, a restarting pass is entered from its end, so the steps must
            // be there first.
            if (restart) FastForward();
            if (!PlayPass(p, d, p == newPass ? newLocal : 0.0, fireCallbacks)) return;
        }
    }
}

// The order matters when steps share an object. If one moves it from 0 to 1 and the next from 1 to
// 3, undoing the second and then the first gives 1, then 0; the other way round it would stay at
// 1.
void Sequence::Rewind() {
    for (std::size_t i = steps_.size(); i-- > 0;) {
        if (steps_[i].tween) steps_[i].tween->NestedSeek(-1.0, false);
    }
}

// Going in start order lets the later step write last, as in normal forward play.
void Sequence::FastForward() {
    for (Step& s : steps_) {
        if (s.tween) s.tween->NestedSeek(s.tween->NestedSpan(), false);
    }
}

void Sequence::ResetToStart() {
    Rewind();
    for (Step& s : steps_) {
        // No pass has index -1, so every callback may fire again when an enclosing sequence
        // replays this one.
        s.firedPass = -1;
        s.firedDirection = 0;
    }
    played_ = false;
    pass_ = 0;
    local_ = 0.0;
}

}  // namespace ww
