#pragma once
// The merge scene's templates with their editor values: a tool for every tier, a board for
// every level, a stage for every level, and the merge and spawn effects.

#include "engine/core/Template.h"
#include "game/MergeBoard/GridData.h"
#include "game/MergeBoard/LevelData.h"
#include "game/MergeBoard/MergableData.h"

#include <memory>

namespace ww {

struct MergeArt;

inline constexpr int kMergeLevels = 10;

// The tool of `tier`: MergableController (with its tier and timings), its touch box, the drag
// component, the stage component with a kinematic body, an outline, the tier badge, a soft
// shadow, the mesh that scales in, the aiming line and a spawn sparkle.
[[nodiscard]] Template MakeToolTemplate(int tier, std::shared_ptr<const MergeArt> art);
[[nodiscard]] std::shared_ptr<MergableData> MakeToolTable(std::shared_ptr<const MergeArt> art);

// The board of `level`: a tray and 15 cells (3 x 5, ids (x, y)) named in its GridParent.
[[nodiscard]] Template MakeGridTemplate(int level, std::shared_ptr<const MergeArt> art);
[[nodiscard]] std::shared_ptr<GridData> MakeGridTable(std::shared_ptr<const MergeArt> art);

// The carving stage of `level` (see StageTemplates.h).
[[nodiscard]] LevelStage MakeStageTemplate(int level, std::shared_ptr<const MergeArt> art);
[[nodiscard]] std::shared_ptr<LevelData> MakeLevelTable(std::shared_ptr<const MergeArt> art);

// The merge's two effects: a golden sparkle burst, then a ring of soft pastel puffs.
[[nodiscard]] Template MakeMergeBurstTemplate(std::shared_ptr<const MergeArt> art);
[[nodiscard]] Template MakeMergeRingTemplate(std::shared_ptr<const MergeArt> art);

}  // namespace ww
