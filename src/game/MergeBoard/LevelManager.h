#pragma once
#include "game/Foundation/SaveKeys.h"
// Owns the level number (which selects stage, grid and tool pictures) and the highest tier
// unlocked by merging; creates each level's stage and runs the level-end routine that tears a
// level down and starts the next.
//
// Play goes on past the content's last stage: level n plays stage StageNumber(n, count), the
// stages again in turn, and the Deal button never sells above kTopDealTier, the highest tier
// whose merge still gives a better tool.

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "game/Foundation/Singleton.h"
#include "game/MergeBoard/LevelData.h"
#include "game/MergeBoard/StageLevel.h"

#include <memory>
#include <string>

namespace ww {

class UIManager;

class LevelManager : public Singleton<LevelManager> {
public:
    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        int MergableLevel = 1;
        int CurrentLevel = 1;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // Tier 9 is the top and does not merge; 8 + 8 is the last merge that pays.
    static constexpr int kTopDealTier = 8;
    static constexpr int kTopMergableLevel = SaveKeys::MaxMergableLevel;
    // A stored level above this is taken as damage, not progress (it also keeps + 1 in range).
    static constexpr int kMaxLevel = SaveKeys::MaxCurrentLevel;

    std::shared_ptr<const LevelData> _levelData;      // editor value
    Handle<StageLevel> _instantiatedLevelController;  // the stage being played
    Handle<UIManager> _UIManager;                     // found on creation

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnLevel();
    void StageCompleted();
    // The current level's stage is done: its end was reached before (and not yet continued),
    // or every clamp of the restored log is completed.
    [[nodiscard]] bool IsStageFinished() const;
    // Starts the level-end routine; the continue control of the next-level canvas calls it.
    void DestroyCurrentLevel();
    void RemoveMinLevel();
    void IncreaseCurrentLevel();
    void IncreaseMergableLevel(int mergedLevel);
    // A first start: deletes the save store's file and every preference entry, and puts the
    // values the running game holds from them back to their defaults, so that memory and disk
    // agree on the fresh state (gold, price, levels, layout, settings icons).
    static void ClearProgress();

    // The tier the Deal button sells (and a fresh tool has) at the current level.
    [[nodiscard]] static int DealTier();
    // The levels whose economy is set by hand; past them the curve is the game's own.
    static constexpr int kLastTunedLevel = 10;
    // The tools the current level's end takes off the board: those of the tier on sale, and,
    // from kLastTunedLevel on, the top tier too. With the top tools kept for good a board full
    // of them left nothing to spend gold on, so that gold piled up and every choice stopped
    // mattering; now every later level's board is bought anew.
    [[nodiscard]] static int TopRetiringTier();
    [[nodiscard]] static bool Retires(int tier);
    // Says which tools the current level's end takes off the board ("Tier 3 tools retire.").
    [[nodiscard]] static std::string RetiringToolsCaption();
    // What a dropped tool's advance is divided by: the level number up to kLastTunedLevel; past
    // it kSlowdownPastTuned on the last stage, up to kSlowdownOnEasyStages more on the first,
    // so that a board bought anew takes a handful of drops on every stage as they come round.
    [[nodiscard]] static float ToolSlowdown();
    // What a payout is multiplied by: 1 up to kLastTunedLevel, past it the deal price in units
    // of kPayoutPriceUnit, so that a drop pays for a few tools however far the price has
    // climbed, and a level never for the board many times over.
    [[nodiscard]] static float PayoutFactor();
    static constexpr float kSlowdownPastTuned = 12.0f;
    static constexpr float kSlowdownOnEasyStages = 10.0f;
    static constexpr float kPayoutPriceUnit = 1300.0f;
    // The content key (1 to stageCount) of the stage and board that `level` plays: the level
    // itself up to the last stage, after that the stages again from the first.
    [[nodiscard]] static int StageNumber(int level, int stageCount);

    std::string TypeName() const override { return "LevelManager"; }

private:
    Routine DestroyCurrentLevelCor();
};

}  // namespace ww
