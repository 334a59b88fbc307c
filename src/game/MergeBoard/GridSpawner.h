#pragma once
// Builds the current level's grid holder from its template at a fixed anchor and hands its
// cells to the registry.

#include "engine/core/Component.h"
#include "game/MergeBoard/GridData.h"

#include <memory>

namespace ww {

class GridManager;

class GridSpawner : public Component {
public:
    Handle<SceneObject> _firstGridSpawnPos;     // editor value: anchor of every level's holder
    std::shared_ptr<const GridData> _gridData;  // editor value
    Handle<GridManager> _gridManager;           // found on creation

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void GridSpawn();

    std::string TypeName() const override { return "GridSpawner"; }
};

}  // namespace ww
