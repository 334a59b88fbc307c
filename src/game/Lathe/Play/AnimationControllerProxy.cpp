#include "game/Lathe/Play/AnimationControllerProxy.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace ww {

void AnimationControllerProxy::OnCreate() {
    animator = GetComponent<Animator>();
}

Animator* AnimationControllerProxy::Controller() {
    if (!animator) animator = GetComponent<Animator>();
    return animator.Get();
}

bool AnimationControllerProxy::Play(std::string_view stateName, float& duration) {
    duration = 0.0f;
    Animator* a = Controller();
    if (a == nullptr) {
        LogError("AnimationControllerProxy on '" + sceneObject().Name() + "': no Animator to play \"" +
                 std::string(stateName) + "\"");
        return false;
    }
    if (!a->Play(stateName)) return false;
    // The length of the state asked for, not of whatever the animator reports at this instant:
    // a request may take effect later than the call on some controllers.
    if (const AnimatorController* controller = a->Controller()) {
        const int index = controller->StateIndex(stateName);
        if (index >= 0) {
            const AnimatorStateDef& state = controller->States()[static_cast<std::size_t>(index)];
            const float speed = state.speed * a->speed;
            duration = speed > 0.0f ? state.length / speed : state.length;
        }
    }
    return true;
}

void AnimationControllerProxy::SetEnabled(bool enable) {
    if (Animator* a = Controller()) a->SetEnabled(enable);
}

}  // namespace ww
