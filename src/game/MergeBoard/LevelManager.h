#pragma once
// Owns the level number (which selects stage, grid and tool pictures and is the tier of every
// bought tool) and the highest tier unlocked by merging; creates each level's stage and runs
// the level-end routine that tears a level down and starts the next.

#include "engine/core/Routine.h"
#include "game/Foundation/PerRun.h"
#include "game/Foundation/Singleton.h"
#include "game/MergeBoard/LevelData.h"

#include <memory>

namespace ww {

class LevelController;
class UIManager;

class LevelManager : public Singleton<LevelManager> {
public:
    static inline PerRun<int> MergableLevel{1};
    static inline PerRun<int> CurrentLevel{1};

    std::shared_ptr<const LevelData> _levelData;          // editor value
    Handle<LevelController> _instantiatedLevelController;  // the stage being played
    Handle<UIManager> _UIManager;                          // found on creation

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnLevel();
    void StageCompleted();
    // Starts the level-end routine; the continue control of the next-level canvas calls it.
    void DestroyCurrentLevel();
    void RemoveMinLevel();
    void IncreaseCurrentLevel();
    void IncreaseMergableLevel(int mergedLevel);
    // Deletes the save store's file and every preference entry (values in memory stay).
    static void ClearProgress();

    std::string TypeName() const override { return "LevelManager"; }

private:
    Routine DestroyCurrentLevelCor();
};

}  // namespace ww
