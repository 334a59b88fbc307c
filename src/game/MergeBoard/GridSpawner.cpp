/*
 * On the GridSpawn event, picks the grid template for the current level, instantiates it at the
 * anchor and copies the new holder's registry into GridManager. Until that last step the manager
 * keeps its previous registry, and a missing template is reported before anything is built.
 */
#include "game/MergeBoard/GridSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"

namespace ww {

void GridSpawner::OnCreate() {
    _gridManager = engine().FindObjectOfType<GridManager>(true);
}

void GridSpawner::OnEnable() {
    EventManager::Bus().GridSpawn.Add(this, &GridSpawner::GridSpawn);
}

void GridSpawner::OnDisable() {
    EventManager::Bus().GridSpawn.Remove(this, &GridSpawner::GridSpawn);
}

void GridSpawner::GridSpawn() {
    // The last key serves as the stage count, so levels past it go round again: with a last key of
    // 10, level 13 gives (13 - 1) % 10 + 1 = 3. Without grids the level stays as it is and the
    // lookup below fails.
    const int level =
        _gridData && !_gridData->grids.empty()
            ? LevelManager::StageNumber(LevelManager::Run().CurrentLevel, _gridData->grids.rbegin()->first)
            : LevelManager::Run().CurrentLevel;
    const Template* found = nullptr;
    if (_gridData) {
        if (const auto it = _gridData->grids.find(level); it != _gridData->grids.end()) found = &it->second;
    }
    if (!found) {
        LogError("GridSpawner: no grid template for level " + std::to_string(level) + "; the board cannot be built");
        return;
    }
    const Template& tpl = *found;
    const glm::vec3 anchor = _firstGridSpawnPos ? _firstGridSpawnPos->Position() : glm::vec3(0.0f);
    SceneObject* copy = engine().Instantiate(tpl, anchor, tpl.rotation);
    GridParent* parent = copy->GetComponent<GridParent>();
    // Second chance for the lookup, in case OnCreate found no manager.
    if (!_gridManager) _gridManager = engine().FindObjectOfType<GridManager>(true);
    if (!parent || !_gridManager) {
        LogError("GridSpawner: the grid template of level " + std::to_string(level) +
                 " has no GridParent, or the scene has no GridManager");
        return;
    }
    // Replaces the whole registry, so ids of the previous level's cells do not linger. The handles
    // are copied; the cells stay with their holder.
    _gridManager->allGrids = parent->allGrids;
}

}  // namespace ww
