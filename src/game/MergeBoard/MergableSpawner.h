#pragma once
// Creates tool items on request: fresh ones, merge results and the whole saved layout.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/MergableData.h"

#include <memory>

namespace ww {

class GridElement;
class MergableManager;

class MergableSpawner : public Component {
public:
    std::shared_ptr<const MergableData> _mergableData;  // editor value

    void OnEnable() override;
    void OnDisable() override;

    // A fresh tool always has the current level's tier; a determined one the tier asked for.
    // Nothing is created when there is no cell. The last argument has no effect.
    void SpawnMergables(bool isMergableDetermined, int desiredMergableLevel, GridElement* determinedGridElement,
                        bool isMergableSpawnedWithDealButton);
    // Rebuilds the saved layout, one tool per interval (at least one frame apart).
    void SavedMergablesSpawn(float spawnTimeInterval);
    // True while a rebuild of the saved layout is still placing tools (Drop waits for it).
    [[nodiscard]] bool IsRestoring() const { return _restoresRunning > 0; }

    std::string TypeName() const override { return "MergableSpawner"; }

private:
    Routine SavedMergablesSpawnCor(float spawnTimeInterval);
    static void DropUnplaceableSaves(MergableManager& manager, const GridRegistry& cells);

    int _restoresRunning = 0;
};

}  // namespace ww
