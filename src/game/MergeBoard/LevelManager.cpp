#include "game/MergeBoard/LevelManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Analytics/VexoAnalytics.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/NewToolUnlockedPanelParent.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/SettingButtonHolder.h"

#include <algorithm>

namespace ww {
namespace {

void ShowIf(const Handle<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void LevelManager::OnCreate() {
    // The store brings a number outside what play can reach back into range, with one line
    // naming the file and the key.
    Run().MergableLevel = GameStores::Save().GetInt(SaveKeys::MergableLevel, 1);
    Run().CurrentLevel = GameStores::Save().GetInt(SaveKeys::CurrentLevel, 1);
    _UIManager = engine().FindObjectOfType<UIManager>(true);
}

int LevelManager::DealTier() {
    return std::min(Run().CurrentLevel, kTopDealTier);
}

int LevelManager::TopRetiringTier() {
    return Run().CurrentLevel >= kLastTunedLevel ? kTopMergableLevel : DealTier();
}

float LevelManager::ToolSlowdown() {
    if (Run().CurrentLevel <= kLastTunedLevel) return static_cast<float>(std::max(1, Run().CurrentLevel));
    // The stages come round again: the first ones, with fewest sections and the softest wood,
    // slow the tools most, so that each stage takes a handful of drops.
    const int stage = StageNumber(Run().CurrentLevel, kLastTunedLevel);
    return kSlowdownPastTuned + kSlowdownOnEasyStages * static_cast<float>(kLastTunedLevel - stage) /
                                    static_cast<float>(kLastTunedLevel - 1);
}

float LevelManager::PayoutFactor() {
    if (Run().CurrentLevel <= kLastTunedLevel) return 1.0f;
    return static_cast<float>(GoldManager::Run().dealPrice) / kPayoutPriceUnit;
}

bool LevelManager::Retires(int tier) {
    return tier >= DealTier() && tier <= TopRetiringTier();
}

std::string LevelManager::RetiringToolsCaption() {
    const int low = DealTier(), high = TopRetiringTier();
    if (low == high) return "Tier " + std::to_string(low) + " tools retire.";
    return "Tier " + std::to_string(low) + " and " + std::to_string(high) + " tools retire.";
}

int LevelManager::StageNumber(int level, int stageCount) {
    if (stageCount <= 0 || level <= stageCount) return level;
    return (level - 1) % stageCount + 1;
}

void LevelManager::OnEnable() {
    EventManager::Bus().SpawnLevel.Add(this, &LevelManager::SpawnLevel);
}

void LevelManager::OnDisable() {
    EventManager::Bus().SpawnLevel.Remove(this, &LevelManager::SpawnLevel);
}

void LevelManager::SpawnLevel() {
    const int level = _levelData && !_levelData->levelData.empty()
                          ? StageNumber(Run().CurrentLevel, _levelData->levelData.rbegin()->first)
                          : Run().CurrentLevel;
    const LevelStage* stage = nullptr;
    if (_levelData) {
        if (const auto it = _levelData->levelData.find(level); it != _levelData->levelData.end()) stage = &it->second;
    }
    if (!stage) {
        LogError("LevelManager: no stage template for level " + std::to_string(level) + "; the level cannot be built");
        return;
    }
    SceneObject* copy = engine().Instantiate(stage->stage, stage->position, stage->stage.rotation);
    _instantiatedLevelController = copy->GetComponentInChildren<StageLevel>(true);
}

void LevelManager::StageCompleted() {
    // Kept until the level is continued: a restart on the level-end panel ends the level again
    // instead of giving it back unplayed.
    if (GameStores::Save().GetInt(SaveKeys::FinishedLevel, 0) != Run().CurrentLevel)
        GameStores::Save().Set(SaveKeys::FinishedLevel, Run().CurrentLevel);
    if (StageLevel* level = _instantiatedLevelController.Get()) level->StageCompleted();
}

bool LevelManager::IsStageFinished() const {
    if (GameStores::Save().GetInt(SaveKeys::FinishedLevel, 0) == Run().CurrentLevel) return true;
    const StageLevel* level = _instantiatedLevelController.Get();
    return level && level->IsCarvedThrough();
}

void LevelManager::DestroyCurrentLevel() {
    StartRoutine(DestroyCurrentLevelCor());
}

Routine LevelManager::DestroyCurrentLevelCor() {
    {
        // The pruned layout and the new level number reach the disk as one change.
        const auto levelEnd = GameStores::Action();
        RemoveMinLevel();
        VexoAnalytics::LevelComplete(Run().CurrentLevel, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     "Level", "Level", std::nullopt, std::nullopt);
        IncreaseCurrentLevel();
    }
    EventManager::Bus().CanvasSetter(CanvasTypes::LoadingCanvas, true);
    if (StageLevel* level = _instantiatedLevelController.Get()) engine().Destroy(&level->sceneObject());
    if (GridParent* grid = engine().FindObjectOfType<GridParent>(true)) engine().Destroy(&grid->sceneObject());
    if (MergableManager* mergables = MergableManager::Instance()) mergables->ClearAll();
    if (UIManager* ui = _UIManager.Get()) ui->ChangeChiselImage();
    co_await WaitForSeconds{1.0f};
    // The start-up routine above the board hears this and builds the next level.
    EventManager::Bus().LevelCleared();
}

void LevelManager::RemoveMinLevel() {
    MergableManager* mergables = MergableManager::Instance();
    if (!mergables) return;
    // The tier that was on sale goes; what was merged above it carries on to the next level
    // (past the tenth, the top tier goes with it).
    MergableSaves kept;
    for (const auto& [id, tier] : mergables->allMergableSaves) {
        if (!Retires(tier)) kept.Add(id, tier);
    }
    mergables->allMergableSaves = std::move(kept);
    // Stored at once: left to the next add or remove, the file would keep the finished tier's
    // tools until the next level's first restore, and for good when none of them remain, so a
    // restart would bring them back.
    mergables->WriteSaves();
}

void LevelManager::IncreaseCurrentLevel() {
    // Progress is kept on a level change: gold, price, unlocked tier, layout and settings stay on
    // disk as the running game holds them. What belongs to the finished stage alone (its carve
    // state) is the stage's own to clear.
    Run().CurrentLevel = std::min(Run().CurrentLevel + 1, kMaxLevel);
    GameStores::Save().Set(SaveKeys::CurrentLevel, Run().CurrentLevel);
}

void LevelManager::IncreaseMergableLevel(int mergedLevel) {
    if (mergedLevel > 8) return;
    if (Run().MergableLevel > mergedLevel) return;
    Run().MergableLevel += 1;
    GameStores::Save().Set(SaveKeys::MergableLevel, Run().MergableLevel);
    if (NewToolUnlockedPanelParent* panel = NewToolUnlockedPanelParent::Instance()) {
        panel->OpenNewToolPanel(mergedLevel + 1);
    }
}

void LevelManager::ClearProgress() {
    GameStores::Save().DeleteFile();
    GameStores::Preferences().DeleteAll();

    // Managers that read the stores before the wipe must not write those values back later.
    GoldManager::Run().currentGold = GoldManager::RunValues{}.currentGold;
    GoldManager::Run().dealPrice = GoldManager::RunValues{}.dealPrice;
    Run().CurrentLevel = RunValues{}.CurrentLevel;
    Run().MergableLevel = RunValues{}.MergableLevel;
    Engine* engine = Engine::Current();
    if (!engine) return;
    if (MergableManager* mergables = engine->FindObjectOfType<MergableManager>(true))
        mergables->allMergableSaves.Clear();
    // Sound and vibration are on again; the toggles show it.
    for (SettingButtonHolder* holder : engine->FindObjectsOfType<SettingButtonHolder>(true)) {
        ShowIf(holder->_soundOn, true);
        ShowIf(holder->_soundOff, false);
        ShowIf(holder->_vibroOn, true);
        ShowIf(holder->_vibroOff, false);
    }
    EventManager::Bus().GoldTextAmount(GoldManager::Run().currentGold);
    EventManager::Bus().DealTextAmount(GoldManager::Run().dealPrice);
    if (UIManager* ui = engine->FindObjectOfType<UIManager>(true)) ui->ChangeChiselImage();
}

}  // namespace ww
