#include "game/MergeGame/GameManager.h"

#include "game/CarvingStage/LevelController.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/TutorialManager.h"

namespace ww {

int GameManager::TargetFrameRateFor(int refreshRate) {
    return refreshRate >= 60 ? refreshRate : 60;
}

void GameManager::OnStart() {
    Time& time = engine().time();
    time.vSyncCount = 0;
    time.targetFrameRate = TargetFrameRateFor(engine().screen().refreshRate);
    InitializeGame(false, false);
}

void GameManager::OnEnable() {
    EventManager::Bus().LevelCleared.Add(this, &GameManager::NextLevel);
}

void GameManager::OnDisable() {
    EventManager::Bus().LevelCleared.Remove(this, &GameManager::NextLevel);
}

void GameManager::InitializeGame(bool spawn, bool b) {
    StartRoutine(InitializeGameCor(spawn, b));
}

Routine GameManager::InitializeGameCor(bool spawn, bool /*b*/) {
    // 1. Stage and grid of the current level; the stage reports itself when it is enabled.
    EventManager::Bus().SpawnLevel();
    EventManager::Bus().GridSpawn();
    co_await WaitUntil{[] { return static_cast<bool>(LevelController::Run().isSpawned); }};

    // 2.
    co_await WaitForSeconds{2.0f};

    // 3. Fill the board.
    MergableManager* mergables = MergableManager::Instance();
    const bool hasTools = mergables && !mergables->mergables.empty();
    if (spawn) {
        if (GridManager* grid = GridManager::Instance()) grid->ResetGrids();
        EventManager::Bus().SpawnMergable(false, 1, nullptr, true);
    } else if (TutorialManager::Run().TutorialState != 0 || hasTools) {
        EventManager::Bus().SavedMergablesSpawn(0.0f);
        // Past the tenth level every board is bought anew: an empty board and too little gold
        // for a tool would leave nothing to play with.
        const bool stranded = LevelManager::Run().CurrentLevel > LevelManager::kLastTunedLevel && mergables &&
                              mergables->allMergableSaves.Count() == 0 &&
                              GoldManager::Run().currentGold < GoldManager::Run().dealPrice;
        if (stranded) EventManager::Bus().SpawnMergable(false, 1, nullptr, true);
    } else {
        EventManager::Bus().SpawnMergable(false, 1, nullptr, true);
    }
    co_await WaitForSeconds{1.0f};
    // The rebuild puts one tool a frame: on a slow device a full board outlasts the second above.
    // The loading screen stays until it is done, so that the first touches meet the whole board.
    const double restoreUntil = engine().time().time + kRestoreWaitLimit;
    co_await WaitUntil{[this, restoreUntil] {
        const MergableSpawner* spawner = engine().FindObjectOfType<MergableSpawner>(true);
        return !spawner || !spawner->IsRestoring() || engine().time().time >= restoreUntil;
    }};

    // 4. Open the HUD. Drop starts pressable: the finishing drop of the last level locked it
    // and nothing of that level is left to unlock it. A level that was finished before a
    // restart goes on to its end instead: the buttons stay away and the level-end panel comes.
    LevelManager* levels = LevelManager::Instance();
    const bool finished = levels && levels->IsStageFinished();
    EventManager::Bus().DropButtonInteractiveState(true);
    EventManager::Bus().GreyButtonSetActive();
    EventManager::Bus().CanvasSetter(CanvasTypes::LoadingCanvas, false);
    EventManager::Bus().CanvasSetter(CanvasTypes::ButtonCanvas, !finished);
    EventManager::Bus().CanvasSetter(CanvasTypes::MoneyCanvas, true);
    EventManager::Bus().CanvasSetter(CanvasTypes::NextLevelCanvas, false);
    EventManager::Bus().CanvasSetter(CanvasTypes::SettingsCanvas, true);
    if (finished) levels->StageCompleted();
}

}  // namespace ww
