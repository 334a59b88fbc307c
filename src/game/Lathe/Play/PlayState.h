#pragma once
// One step of the lathe's play cycle. The play system makes a new state for every step, calls
// Enter when it becomes current, Update once per frame while it is, Reset when the player resets
// the step and Exit when it is replaced; a state that has been left is dropped.

#include <string_view>

namespace ww {

class PlaySystem;

class PlayState {
public:
    explicit PlayState(PlaySystem& owner) : system(&owner) {}
    virtual ~PlayState() = default;
    PlayState(const PlayState&) = delete;
    PlayState& operator=(const PlayState&) = delete;

    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Update() = 0;
    virtual void Reset() = 0;

    // The state's name as the console reports it ("Turning", "ColorPainting", ...).
    [[nodiscard]] virtual std::string_view Name() const = 0;
    // False while the step is busy (a transition animation, the evaluation): next and reset
    // wait until it is over.
    [[nodiscard]] virtual bool AcceptsSteps() const { return true; }

protected:
    PlaySystem* system;  // the owner; outlives its states
};

}  // namespace ww
