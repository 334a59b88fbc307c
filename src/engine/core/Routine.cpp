/*
 * Translates each co_await in a routine into a wait record on its promise. The await_transform
 * overloads store the kind of wait, the current frame and either a deadline or a predicate, then
 * suspend unconditionally. Nothing here resumes a routine: the scheduler reads the record and
 * decides when the wait is over.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace ww {
namespace {

// The engine running the routine; one made outside any (a test driving it by hand) uses the
// current engine.
const Engine* EngineOf(const Routine::promise_type& p) {
    return p.engine ? p.engine : Engine::Current();
}

void MarkSuspended(Routine::promise_type& p, Routine::WaitKind kind) {
    p.wait = kind;
    p.pendingWait = true;
    const Engine* engine = EngineOf(p);
    p.suspendedFrame = engine ? engine->time().frameCount : 0;
}

}  // namespace

// Rethrows the exception in flight to learn its type. Swallowing it ends this routine at its final
// suspend point instead of throwing into whoever resumed it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        LogError("routine stopped by an unknown exception");
    }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    MarkSuspended(*this, WaitKind::Frame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    MarkSuspended(*this, WaitKind::Seconds);
    const Engine* engine = EngineOf(*this);
    // Counted from the moment of the co_await: at time 10.0, a wait of 2 seconds gives 12.0.
    resumeAt = (engine ? engine->time().time : 0.0) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    MarkSuspended(*this, WaitKind::SecondsRealtime);
    const Engine* engine = EngineOf(*this);
    resumeAt = (engine ? engine->time().unscaledTime : 0.0) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    MarkSuspended(*this, WaitKind::Until);
    // Moved into the promise because the parameter dies when this function returns. The predicate
    // is not tested here, so one that is already true still suspends.
    predicate = std::move(w.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    MarkSuspended(*this, WaitKind::While);
    predicate = std::move(w.predicate);
    return {};
}

}  // namespace ww
