#pragma once
// What the Tweens:: functions return: a weak reference to a running tween with a fluent way to
// set its options. A handle never keeps a tween alive, and every call on a handle whose tween
// has finished, was killed or lost its target does nothing.
//
//   Tweens::Move(hand, to, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetId("Tut1");
//
// Options set in the frame the tween was created take effect before it first moves.

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <utility>

namespace ww {

template <class Self>
class BasicTweenHandle {
public:
    BasicTweenHandle() = default;
    explicit BasicTweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    // Running (or waiting for its delay) and its targets still there.
    [[nodiscard]] bool IsActive() const {
        const auto t = tween_.lock();
        return t && t->IsActive();
    }
    explicit operator bool() const { return IsActive(); }

    Self& SetEase(Ease ease) {
        return Edit([&](Tween& t) { t.settings.ease = ease; });
    }
    Self& SetDelay(float seconds) {
        return Edit([&](Tween& t) { t.settings.delay = seconds; });
    }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Edit([&](Tween& t) {
            t.settings.loops = loops;
            t.settings.loopType = type;
        });
    }
    Self& SetRelative(bool relative = true) {
        return Edit([&](Tween& t) { t.settings.relative = relative; });
    }
    Self& SetUnscaledTime(bool unscaled = true) {
        return Edit([&](Tween& t) { t.settings.unscaledTime = unscaled; });
    }
    Self& SetId(const TweenKey& id) {
        return Edit([&](Tween& t) { t.settings.id = id; });
    }
    Self& SetTag(const TweenKey& tag) {
        return Edit([&](Tween& t) { t.settings.tag = tag; });
    }
    Self& OnUpdate(std::function<void()> callback) {
        return Edit([&](Tween& t) { t.settings.onUpdate = std::move(callback); });
    }
    Self& OnComplete(std::function<void()> callback) {
        return Edit([&](Tween& t) { t.settings.onComplete = std::move(callback); });
    }

    // Stops it; with `complete` it first jumps to its end and runs its callbacks.
    void Kill(bool complete = false) const {
        if (const auto t = tween_.lock()) complete ? t->Complete() : t->Kill();
    }
    void Complete() const { Kill(true); }

    // Seconds of one pass (0 for a handle whose tween is gone).
    [[nodiscard]] float Duration() const {
        const auto t = tween_.lock();
        return t ? t->duration : 0.0f;
    }
    // Seconds played since the delay ended.
    [[nodiscard]] double Elapsed() const {
        const auto t = tween_.lock();
        return t ? t->Elapsed() : 0.0;
    }

    // The tween itself, for sequences and for tests; empty once it is gone.
    [[nodiscard]] std::shared_ptr<Tween> Lock() const { return tween_.lock(); }

protected:
    template <class Fn>
    Self& Edit(Fn&& fn) {
        if (const auto t = tween_.lock(); t && t->IsAlive()) fn(*t);
        return static_cast<Self&>(*this);
    }

    std::weak_ptr<Tween> tween_;
};

class TweenHandle : public BasicTweenHandle<TweenHandle> {
public:
    using BasicTweenHandle::BasicTweenHandle;

    // Plays from the given value to the current one: the value jumps to the given one now (with
    // `relative` set first, to the current value plus the given one). Value, position, scale and
    // rotation-to tweens only; before the tween has started.
    TweenHandle& From();
};

class SequenceHandle : public BasicTweenHandle<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(const std::shared_ptr<Sequence>& sequence)
        : BasicTweenHandle(std::static_pointer_cast<Tween>(sequence)) {}

    // See Sequence.h for the layout rules; a refused step leaves an error line.
    SequenceHandle& Append(const TweenHandle& tween);
    SequenceHandle& Join(const TweenHandle& tween);
    SequenceHandle& Insert(float time, const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float time, std::function<void()> callback);

    // A sequence can be a step of another sequence.
    operator TweenHandle() const { return TweenHandle(tween_); }  // NOLINT: implicit by design

private:
    [[nodiscard]] std::shared_ptr<Sequence> LockSequence() const;
};

}  // namespace ww
