#pragma once
// A timeline of tweens and callbacks that plays as one tween: it has its own delay, loops, ease
// (Linear by default), id, tag and callbacks.
//
// Layout, built before the sequence starts:
//   Append(t)          t starts when everything placed so far has ended
//   Join(t)            t starts together with the last tween placed by Append/Join/Insert
//   Insert(at, t)      t starts at `at` seconds
//   AppendInterval(s)  the next appended step starts s seconds later
//   AppendCallback(f)  f runs when everything placed so far has ended
//   InsertCallback(at, f)
// Steps run in the order of their start times (ties: in the order they were added), and every
// callback runs exactly once per pass: forward passes in time order, the backward passes of a
// yoyo loop in reverse time order. A restarting loop first puts every step back to its start.
//
// Steps run on the sequence's clock: their own unscaledTime is ignored, their delay offsets them.
// A sequence dies silently as soon as its own target or the target of any of its steps is gone.

#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ww {

class Sequence final : public Tween {
public:
    Sequence();

    // Each returns false (with an error line naming the reason) when the step is refused: the
    // sequence has started, or the tween is gone, already playing, or in another sequence.
    bool Append(const std::shared_ptr<Tween>& tween);
    bool Join(const std::shared_ptr<Tween>& tween);
    bool Insert(float time, const std::shared_ptr<Tween>& tween);
    bool AppendInterval(float seconds);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(float time, std::function<void()> callback);

    [[nodiscard]] std::size_t StepCount() const { return steps_.size(); }

    [[nodiscard]] bool TargetsAlive() const override;
    [[nodiscard]] bool TouchesTarget(const SceneObject* object) const override;

protected:
    void Begin() override;
    void Move(double time, bool fireCallbacks) override;
    void ResetToStart() override;

private:
    struct Step {
        double start = 0.0;
        std::shared_ptr<Tween> tween;    // a tween step, or
        std::function<void()> callback;  // a callback step
        std::int64_t firedPass = -1;     // the pass and direction it last ran in
        int firedDirection = 0;
    };

    [[nodiscard]] bool CanEdit(const char* what) const;
    bool Adopt(const std::shared_ptr<Tween>& tween, double at, const char* what);
    void Place(Step step);
    void Extend(double end);
    // Plays pass `pass` from `fromLocal` to `toLocal` seconds into it; false once stopped.
    bool PlayPass(std::int64_t pass, double fromLocal, double toLocal, bool fireCallbacks);
    // Sequence time at `local` seconds into pass `pass` (mirrored on yoyo's backward passes).
    [[nodiscard]] double TimeInPass(std::int64_t pass, double local) const;
    [[nodiscard]] bool IsBackwardPass(std::int64_t pass) const;
    void Rewind();       // every step back to its start, last first, silently
    void FastForward();  // every step to its end, first first, silently

    std::vector<Step> steps_;  // ordered by start, stable
    double layoutEnd_ = 0.0;   // where the next Append goes
    double lastTweenStart_ = 0.0;
    std::int64_t pass_ = 0;
    double local_ = 0.0;
    bool played_ = false;
};

}  // namespace ww
