#include "game/MergeBoard/LevelManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Analytics/VexoAnalytics.h"
#include "game/CarvingStage/LevelController.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/NewToolUnlockedPanelParent.h"
#include "game/Periphery/TutorialManager.h"

namespace ww {

void LevelManager::OnCreate() {
    MergableLevel = GameStores::Save().GetInt(SaveKeys::MergableLevel, 1);
    CurrentLevel = GameStores::Save().GetInt(SaveKeys::CurrentLevel, 1);
    _UIManager = engine().FindObjectOfType<UIManager>(true);
}

void LevelManager::OnEnable() { EventManager::SpawnLevel.Add(this, &LevelManager::SpawnLevel); }

void LevelManager::OnDisable() { EventManager::SpawnLevel.Remove(this, &LevelManager::SpawnLevel); }

void LevelManager::SpawnLevel() {
    const int level = CurrentLevel;
    const LevelStage* stage = nullptr;
    if (_levelData) {
        if (const auto it = _levelData->levelData.find(level); it != _levelData->levelData.end()) stage = &it->second;
    }
    if (!stage) {
        LogError("LevelManager: no stage template for level " + std::to_string(level) + "; the level cannot be built");
        return;
    }
    SceneObject* copy = engine().Instantiate(stage->stage, stage->position, stage->stage.rotation);
    _instantiatedLevelController = copy->GetComponentInChildren<LevelController>(true);
}

void LevelManager::StageCompleted() {
    if (LevelController* level = _instantiatedLevelController.Get()) level->StageCompleted();
}

void LevelManager::DestroyCurrentLevel() { StartRoutine(DestroyCurrentLevelCor()); }

Routine LevelManager::DestroyCurrentLevelCor() {
    {
        // The pruned layout, the wipe and the new level number reach the disk as one change.
        const auto levelEnd = GameStores::Action();
        RemoveMinLevel();
        VexoAnalytics::LevelComplete(CurrentLevel, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Level",
                                     "Level", std::nullopt, std::nullopt);
        IncreaseCurrentLevel();
    }
    EventManager::CanvasSetter(CanvasTypes::LoadingCanvas, true);
    if (LevelController* level = _instantiatedLevelController.Get()) engine().Destroy(&level->sceneObject());
    if (GridParent* grid = engine().FindObjectOfType<GridParent>(true)) engine().Destroy(&grid->sceneObject());
    if (MergableManager* mergables = MergableManager::Instance()) mergables->ClearAll();
    if (UIManager* ui = _UIManager.Get()) ui->ChangeChiselImage();
    co_await WaitForSeconds{1.0f};
    if (GameManager* game = GameManager::Instance()) game->InitializeGame(false, false);
}

void LevelManager::RemoveMinLevel() {
    MergableManager* mergables = MergableManager::Instance();
    if (!mergables) return;
    MergableSaves kept;
    for (const auto& [id, tier] : mergables->allMergableSaves) {
        if (tier != CurrentLevel) kept.Add(id, tier);
    }
    mergables->allMergableSaves = std::move(kept);
    // Stored at once: left to the next add or remove, the file would keep the finished tier's
    // tools until the next level's first restore, and for good when none of them remain, so a
    // restart would bring them back.
    mergables->WriteSaves();
}

void LevelManager::IncreaseCurrentLevel() {
    CurrentLevel += 1;
    if (CurrentLevel >= 5) {
        ClearProgress();
        // The wipe must not forget that the tutorial is finished: the next start would take the
        // player for a newcomer and wipe again, and the level just reached would be lost from
        // the file before it is written again (with the sound and vibration settings).
        if (TutorialManager::TutorialState != 0) {
            GameStores::Save().Set(SaveKeys::TutorialState, TutorialManager::TutorialState.Get());
        }
    }
    GameStores::Save().Set(SaveKeys::CurrentLevel, CurrentLevel.Get());
}

void LevelManager::IncreaseMergableLevel(int mergedLevel) {
    if (mergedLevel > 8) return;
    if (MergableLevel > mergedLevel) return;
    MergableLevel += 1;
    GameStores::Save().Set(SaveKeys::MergableLevel, MergableLevel.Get());
    if (NewToolUnlockedPanelParent* panel = NewToolUnlockedPanelParent::Instance()) {
        panel->OpenNewToolPanel(mergedLevel + 1);
    }
}

void LevelManager::ClearProgress() {
    GameStores::Save().DeleteFile();
    GameStores::Preferences().DeleteAll();
}

}  // namespace ww
