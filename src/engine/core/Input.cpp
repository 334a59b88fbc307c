/*
 * Turns the events queued since the last frame into state that holds still for one frame.
 * BeginFrame clears the one-frame flags, ages the touch list, then passes the queued events in
 * arrival order to Apply. Apply updates the per-finger list and, separately, the single primary
 * pointer.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace ww {

void Input::BeginFrame() {
    wentDown_ = false;
    wentUp_ = false;
    // Finished touches leave the list; the rest rest until they move again.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches_.end());
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    std::vector<PointerEvent> events;
    // Swapping empties the queue before anything is applied, so no event is applied again next
    // frame.
    events.swap(queued_);
    for (const PointerEvent& e : events) Apply(e);
}

void Input::Apply(const PointerEvent& e) {
    if (e.fingerId >= 0) {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (it == touches_.end()) touches_.push_back({e.fingerId, TouchPhase::Began, e.position});
                break;
            case PointerEvent::Kind::Move:
                if (it != touches_.end()) {
                    it->position = e.position;
                    // A touch that lands and moves within one frame stays Began, so its start is
                    // not hidden by the move.
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case PointerEvent::Kind::Up:
                if (it != touches_.end()) {
                    it->position = e.position;
                    it->phase = TouchPhase::Ended;
                }
                break;
        }
    }

    // The primary pointer follows whichever source first went down, until it goes up.
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            // A second finger pressed meanwhile changes nothing here. After finger 0 down, finger
            // 1 down, finger 0 up, no pointer is held until another Down.
            if (primaryFinger_ == -2) {
                primaryFinger_ = e.fingerId;
                position_ = e.position;
                wentDown_ = true;
                held_ = true;
            }
            break;
        case PointerEvent::Kind::Move:
            // With nothing held, the mouse still moves the position, while a finger does not.
            if (primaryFinger_ == e.fingerId || (primaryFinger_ == -2 && e.fingerId == -1)) position_ = e.position;
            break;
        case PointerEvent::Kind::Up:
            if (primaryFinger_ == e.fingerId) {
                position_ = e.position;
                primaryFinger_ = -2;
                held_ = false;
                wentUp_ = true;
            }
            break;
    }
}

}  // namespace ww
