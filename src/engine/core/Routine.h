#pragma once
// Timed routines as C++20 coroutines. A routine is started on a component, runs at once up to
// its first wait, and is then resumed by the engine once per frame (after the frame callbacks)
// when its wait is over. Every wait lasts at least until the next frame.
//
//   Routine MyComponent::Blink() {
//       co_await WaitForSeconds{2.0f};
//       co_await NextFrame{};
//       co_await WaitUntil{[this] { return ready; }};
//   }
//
// A routine stops when its component's object is destroyed or deactivated, and on
// StopAllRoutines. Write routines as member or free functions: a capturing lambda's captures do
// not live in the coroutine frame.

#include <cstdint>
#include <functional>
#include <utility>
#include "engine/core/Compat.h"  // <coroutine>

namespace ww {

class Engine;

struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0.0f;  // scaled time
};
struct WaitForSecondsRealtime {
    float seconds = 0.0f;  // unscaled time
};
struct WaitUntil {
    std::function<bool()> predicate;  // tested once per frame
};
struct WaitWhile {
    std::function<bool()> predicate;
};

class Routine {
public:
    enum class WaitKind { None, Frame, Seconds, SecondsRealtime, Until, While };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;
        std::int64_t suspendedFrame = 0;
        std::function<bool()> predicate;
        bool pendingWait = false;        // set by an awaiter, read by the scheduler
        const Engine* engine = nullptr;  // the engine that runs it, set when it is started

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;  // a coroutine frame has one owner
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }
    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

}  // namespace ww
