/*
 * Forwards chained calls on a handle to the tween or sequence behind it. Each call locks the weak
 * reference only while it runs, does nothing if the object is gone, and returns the handle either
 * way, so a refusal shows only in the log.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"

namespace ww {

TweenHandle& TweenHandle::From() {
    const auto t = tween_.lock();
    if (!t || !t->IsActive()) return *this;
    if (!t->MakeFrom()) LogWarning("tween: From() needs a value, move, scale or rotate-to tween that has not started");
    return *this;
}

// The unchecked cast relies on the constructor accepting nothing but a Sequence. An expired handle
// gives null, which the callers test.
std::shared_ptr<Sequence> SequenceHandle::LockSequence() const {
    return std::static_pointer_cast<Sequence>(tween_.lock());
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    // An expired step handle is passed on as null, which the sequence refuses with an error line.
    if (const auto s = LockSequence()) s->Append(tween.Lock());
    return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
    if (const auto s = LockSequence()) s->Join(tween.Lock());
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float time, const TweenHandle& tween) {
    if (const auto s = LockSequence()) s->Insert(time, tween.Lock());
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (const auto s = LockSequence()) s->AppendInterval(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    if (const auto s = LockSequence()) s->AppendCallback(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float time, std::function<void()> callback) {
    if (const auto s = LockSequence()) s->InsertCallback(time, std::move(callback));
    return *this;
}

}  // namespace ww
