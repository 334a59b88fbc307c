#pragma once
// A pointer hand that follows the mouse in front of the scene and taps when the button goes down.

#include "engine/core/Component.h"

namespace ww {

class Animator;
class Camera;

class CreativeHand : public Component {
public:
    Handle<Camera> mainCam;  // found on the first frame
    Handle<Animator> anim;   // found on the first frame; trigger "Click"

    void OnStart() override;
    void OnUpdate() override;

    std::string TypeName() const override { return "CreativeHand"; }
};

}  // namespace ww
