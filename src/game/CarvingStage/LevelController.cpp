/*
 * Marks the run as having a stage and plays the level end. StageCompleted lets one routine start,
 * which quiets the tools and the log, hides the buttons, kills the stage's tweens, shows the
 * confetti and then opens the next-level canvas, about 2.7 seconds after the call.
 */
#include "game/CarvingStage/LevelController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "game/CarvingStage/BarkRotate.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/Periphery/AudioManager.h"

namespace ww {

void LevelController::OnEnable() {
    Run().isSpawned = true;
}

// A stage with no clamp controller, or with an empty clamp list, counts as not carved through.
bool LevelController::IsCarvedThrough() const {
    const ClampElementController* clamps = sceneObject().GetComponentInChildren<ClampElementController>(true);
    return clamps && !clamps->clampElements.empty() && clamps->AllCompletedCheck();
}

// completing_ is not reset here, so repeat calls are ignored.
void LevelController::StageCompleted() {
    if (completing_) return;
    completing_ = true;
    StartRoutine(StageCompletedCor());
}

Routine LevelController::StageCompletedCor() {
    if (SceneObject* sprite = _fakeSprite.Get()) sprite->SetActive(false);
    if (MergableManager* mergables = MergableManager::Instance()) mergables->MakeMergablesUntouchable();
    if (BarkRotate* rotate = _rotate.Get()) rotate->StopTween();
    co_await WaitForSeconds{0.2f};

    EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, false);
    if (Animator* fake = _fakeMesh.Get()) fake->SetTrigger("Trigger");
    if (AudioManager* audio = AudioManager::Instance()) audio->Play(AudioManager::AudioEnums::LevelEnd, 0.5f);
    EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, false);
    // Wood tags its endless spin with the level's root, so this kill stops the log too.
    TweenSystem::Of(engine()).KillByTag(TweenKey::Of(&sceneObject()));
    for (const Handle<SceneObject>& confetti : _confettis) {
        if (SceneObject* c = confetti.Get()) c->SetActive(true);
    }
    co_await WaitForSeconds{2.5f};

    EventManager::Bus().CanvasSetter(CanvasTypes::NextLevelCanvas, true);
}

}  // namespace ww
