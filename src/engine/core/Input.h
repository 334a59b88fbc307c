#pragma once
// Pointer input in pixels, origin at the bottom left of the window. Every source (the window's
// mouse and touch events, the automation console, tests) pushes events; the engine turns them
// into per-frame state at the start of each frame.

#include <glm/vec2.hpp>

#include <vector>

namespace ww {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
};

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    glm::vec2 position{0.0f};
    int fingerId = -1;  // -1 is the mouse; touches carry their finger id
};

class Input {
public:
    void Push(const PointerEvent& event) { queued_.push_back(event); }
    void PushDown(glm::vec2 p, int finger = -1) { Push({PointerEvent::Kind::Down, p, finger}); }
    void PushMove(glm::vec2 p, int finger = -1) { Push({PointerEvent::Kind::Move, p, finger}); }
    void PushUp(glm::vec2 p, int finger = -1) { Push({PointerEvent::Kind::Up, p, finger}); }

    // Applies the queued events; called by the engine once at the start of every frame.
    void BeginFrame();

    // Primary pointer: the mouse's left button, or the first finger on a touch screen.
    [[nodiscard]] bool GetPointerDown() const { return wentDown_; }
    [[nodiscard]] bool GetPointer() const { return held_; }
    [[nodiscard]] bool GetPointerUp() const { return wentUp_; }
    [[nodiscard]] glm::vec2 PointerPosition() const { return position_; }

    [[nodiscard]] const std::vector<Touch>& Touches() const { return touches_; }
    [[nodiscard]] int TouchCount() const { return static_cast<int>(touches_.size()); }

    void SetQuitRequested() { quit_ = true; }
    [[nodiscard]] bool QuitRequested() const { return quit_; }

private:
    void Apply(const PointerEvent& event);

    std::vector<PointerEvent> queued_;
    std::vector<Touch> touches_;
    glm::vec2 position_{0.0f};
    int primaryFinger_ = -2;  // -2: no pointer held; -1: the mouse; >= 0 a finger
    bool wentDown_ = false;
    bool held_ = false;
    bool wentUp_ = false;
    bool quit_ = false;
};

}  // namespace ww
