#pragma once
// The settings button of the HUD: opens and closes its panel, and holds the sound and
// vibration toggles with their on/off icons.

#include "engine/core/Component.h"

namespace ww {

class Animator;
class Button;

class SettingButtonHolder : public Component {
public:
    Handle<Animator> _animator;  // on its own object; triggers "Open" and "Close"
    bool _isClosed = false;
    Handle<Button> _button;                   // on its own object
    Handle<SceneObject> _soundOn, _soundOff;  // editor values
    Handle<SceneObject> _vibroOn, _vibroOff;  // editor values

    void OnCreate() override;
    void OnStart() override;

    void SettingsButtonState();
    // Bound to the toggle buttons.
    void SoundOnOff();
    void VibroOnOff();

    std::string TypeName() const override { return "SettingButtonHolder"; }
};

}  // namespace ww
