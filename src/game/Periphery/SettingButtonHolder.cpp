/*
 * Runs the settings button and its two toggles. OnCreate brings the icons into line with the
 * stored settings, where a value above 0 means off, and OnStart hooks up the button. Afterwards
 * each toggle swaps its icon pair and stores 1 for off or 0 for on.
 */
#include "game/Periphery/SettingButtonHolder.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/Periphery/AudioManager.h"

namespace ww {
namespace {

void Show(const Handle<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}

bool ActiveInHierarchy(const Handle<SceneObject>& object) {
    const SceneObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

void StopCarve() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopCarveMusic();
}

}  // namespace

void SettingButtonHolder::OnCreate() {
    _animator = GetComponent<Animator>();
    _button = GetComponent<Button>();
    // Only the off state is applied; for a setting that is on, the icons stay as the scene has
    // them.
    if (AudioManager::SoundOnOffCheck() > 0) {
        Show(_soundOn, false);
        Show(_soundOff, true);
        StopCarve();
    }
    if (AudioManager::VibroOnOffCheck() > 0) {
        Show(_vibroOn, false);
        Show(_vibroOff, true);
    }
}

void SettingButtonHolder::OnStart() {
    if (Button* button = _button.Get()) button->onClick.Add(this, &SettingButtonHolder::SettingsButtonState);
}

void SettingButtonHolder::SettingsButtonState() {
    // The flag starts false, so the first press fires "Open" and sets it; the second fires "Close"
    // and clears it.
    if (Animator* animator = _animator.Get()) animator->SetTrigger(_isClosed ? "Close" : "Open");
    _isClosed = !_isClosed;
}

void SettingButtonHolder::SoundOnOff() {
    // The visible icon decides the direction, not the stored value, so the two must agree from
    // OnCreate on. An icon under an inactive parent counts as not shown.
    if (ActiveInHierarchy(_soundOn)) {
        LogInfo("open");
        Show(_soundOn, false);
        Show(_soundOff, true);
        AudioManager::SoundOnOffCheck(1);
        StopCarve();
    } else {
        LogInfo("close");
        Show(_soundOn, true);
        Show(_soundOff, false);
        AudioManager::SoundOnOffCheck(0);
    }
}

void SettingButtonHolder::VibroOnOff() {
    if (ActiveInHierarchy(_vibroOn)) {
        Show(_vibroOn, false);
        Show(_vibroOff, true);
        AudioManager::VibroOnOffCheck(1);
    } else {
        Show(_vibroOn, true);
        Show(_vibroOff, false);
        AudioManager::VibroOnOffCheck(0);
    }
}

}  // namespace ww
