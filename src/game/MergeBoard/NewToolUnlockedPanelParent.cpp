/*
 * Runs the new-tool panel as a timed routine that any press can cut short. The routine switches
 * dragging off, waits 0.2 s, fills and shows the panel, and after 2 s more hides it and switches
 * dragging on again. A press does those last two steps at once.
 */
#include "game/MergeBoard/NewToolUnlockedPanelParent.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/Periphery/AudioManager.h"

namespace ww {

std::string NewToolUnlockedPanelParent::TierCaption(int key) {
    return "TIER <color=#FF6464>" + std::to_string(key) + "</color> TOOL";
}

void NewToolUnlockedPanelParent::OpenNewToolPanel(int key) {
    StartRoutine(NewToolPanelCor(key));
}

void NewToolUnlockedPanelParent::SetPanelActive(bool active) {
    if (SceneObject* panel = _newToolPanel.Get()) panel->SetActive(active);
}

Routine NewToolUnlockedPanelParent::NewToolPanelCor(int key) {
    MergableMovement::Run().canTouch = false;
    co_await WaitForSeconds{0.2f};

    if (AudioManager* audio = AudioManager::Instance()) audio->Play(AudioManager::AudioEnums::NewToolUnlocked, 0.5f);
    if (Image* image = _image.Get(); image && _chiselSpriteData) image->SetSprite(_chiselSpriteData->Get(key));
    if (Text* text = _tierText.Get()) text->SetText(TierCaption(key));
    SetPanelActive(true);
    co_await WaitForSeconds{2.0f};

    MergableMovement::Run().canTouch = true;
    SetPanelActive(false);
}

void NewToolUnlockedPanelParent::OnUpdate() {
    if (!engine().input().GetPointerDown()) return;
    // Must come before the panel is hidden for good: a routine still in its 0.2 s delay would
    // otherwise open the panel after the press.
    StopAllRoutines();
    MergableMovement::Run().canTouch = true;
    SetPanelActive(false);
}

}  // namespace ww
