#pragma once
// The target's transitions between the play steps: plays a named state of the target's animator
// and tells how long it lasts, and freezes the target when switched off.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string_view>

namespace ww {

class Animator;

class AnimationControllerProxy : public Component {
public:
    static constexpr const char* kLayer = "Base Layer";  // the layer the transitions live in

    // Plays `stateName` from its start; `duration` is that state's own length in seconds (0 when
    // the animator has no such state, which the animator has reported). Returns whether it plays.
    bool Play(std::string_view stateName, float& duration);
    // Off freezes the target in the pose it has.
    void SetEnabled(bool enable);

    void OnCreate() override;
    std::string TypeName() const override { return "AnimationControllerProxy"; }

private:
    [[nodiscard]] Animator* Controller();

    Handle<Animator> animator;  // the animator of the same object, taken on creation
};

}  // namespace ww
