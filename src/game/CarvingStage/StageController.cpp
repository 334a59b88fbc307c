#include "game/CarvingStage/StageController.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/CarvingStage/CameraController.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/Wood.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/TutorialManager.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/AudioManager.h"

namespace ww {

void StageController::OnEnable() {
    EventManager::Bus().MergableDrop.Add(this, &StageController::DropStarted);
}

void StageController::OnDisable() {
    EventManager::Bus().MergableDrop.Remove(this, &StageController::DropStarted);
    Run().returning_ = false;
}

void StageController::DropStarted() {
    // The clamps hold the log against the falling tools, the camera follows them down, and the
    // watch for the last tool leaving begins.
    for (ClampElement* clamp : engine().FindObjectsOfType<ClampElement>()) clamp->EnableCollider(true);
    if (CameraController* camera = CameraController::Instance()) camera->ShiftCameraDown();
    Run().onlyOnce = false;
    MergableDrop::Run().canDrop = true;
}

void StageController::OnUpdate() {
    if (!Run().onlyOnce) AllShatteredCheck();
}

void StageController::AllShatteredCheck() {
    const MergableManager* mergables = MergableManager::Instance();
    if (mergables && !mergables->LiveMergables().empty()) return;
    StartRoutine(ReturnToGridCor());
}

Routine StageController::ReturnToGridCor() {
    if (Run().onlyOnce) co_return;
    Run().onlyOnce = true;
    Run().returning_ = true;
    co_await WaitForSeconds{0.2f};

    MergableManager* mergables = MergableManager::Instance();
    if (mergables) mergables->dropState = DropState::GRID;
    GoldManager::FlushPayouts();  // the drop's gold is on disk once the board is back
    if (AudioManager* audio = AudioManager::Instance()) audio->StopCarveMusic();
    EventManager::Bus().DropButtonInteractiveState(false);
    EventManager::Bus().MakeMergableNull();
    MergableDrop::Run().canDrop = false;
    if (Wood* wood = engine().FindObjectOfType<Wood>()) wood->SaveList();
    co_await WaitForSeconds{0.1f};

    EventManager::Bus().BlockTouchState(false);
    co_await WaitForSeconds{0.3f};

    const ClampElementController* clamps = engine().FindObjectOfType<ClampElementController>();
    const bool levelDone = clamps && clamps->AllCompletedCheck();
    if (GridParent* grid = engine().FindObjectOfType<GridParent>(true)) grid->sceneObject().SetActive(true);
    EventManager::Bus().SavedMergablesSpawn(0.01f);
    if (CameraController* camera = CameraController::Instance()) camera->ShiftCameraUp();
    if (!levelDone) {
        EventManager::Bus().BlockTouchState(true);
        EventManager::Bus().DropButtonInteractiveState(true);
    }
    co_await WaitForSeconds{0.3f};
    // On a slow frame rate the restore (one tool per 0.01 s, at most one a frame) can outlast
    // the wait above: the buttons come back only once every saved tool is on its cell.
    const double restoreUntil = engine().time().time + kRestoreWaitLimit;
    co_await WaitUntil{[this, restoreUntil] {
        const MergableManager* m = MergableManager::Instance();
        return !m || m->LiveMergables().size() >= m->allMergableSaves.Count() || engine().time().time >= restoreUntil;
    }};

    if (levelDone) {
        // The finishing drop: the buttons stay hidden, so nothing can start a drop or buy a tool
        // in the level end.
        Run().returning_ = false;
        if (LevelManager* levels = LevelManager::Instance()) levels->StageCompleted();
        co_return;
    }
    // The buttons come back once the camera is back at the board: still on its way up, the
    // stage's log and target card would show behind them.
    co_await WaitUntil{[] {
        const CameraController* camera = CameraController::Instance();
        return !camera || !camera->IsMoving();
    }};
    EventManager::Bus().GreyButtonSetActive();
    EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, true);
    if (TutorialManager::Run().TutorialState == 0) {
        if (UIManager* ui = engine().FindObjectOfType<UIManager>(true)) {
            if (SceneObject* deal = ui->DealButtonObject()) deal->SetActive(true);
            if (SceneObject* drop = ui->DropButtonObject()) drop->SetActive(false);
        }
        if (TutorialManager* tutorial = TutorialManager::Instance()) {
            if (SceneObject* hand = tutorial->handDealButton.Get()) hand->SetActive(true);
        }
    }
    Run().returning_ = false;
}

}  // namespace ww
