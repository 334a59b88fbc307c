/*
 * Answers two bus events by putting tools on cells. One places a single tool: it settles the cell
 * and tier, copies that tier's template, initialises the copy, then records it with the manager
 * and in the cell. The other starts a routine that first drops saved entries without a cell, then
 * sends the remaining ones through that same placement, pausing after each. The component listens
 * from OnEnable to OnDisable.
 */
#include "game/MergeBoard/MergableSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"

#include <algorithm>

namespace ww {

void MergableSpawner::OnEnable() {
    EventManager::Bus().SpawnMergable.Add(this, &MergableSpawner::SpawnMergables);
    EventManager::Bus().SavedMergablesSpawn.Add(this, &MergableSpawner::SavedMergablesSpawn);
}

void MergableSpawner::OnDisable() {
    EventManager::Bus().SpawnMergable.Remove(this, &MergableSpawner::SpawnMergables);
    EventManager::Bus().SavedMergablesSpawn.Remove(this, &MergableSpawner::SavedMergablesSpawn);
}

void MergableSpawner::SpawnMergables(bool isMergableDetermined, int desiredMergableLevel,
                                     GridElement* determinedGridElement, bool /*isMergableSpawnedWithDealButton*/) {
    LogDebug("MAXLEVE2L");
    GridElement* cell = determinedGridElement;
    if (!isMergableDetermined) {
        GridManager* grid = GridManager::Instance();
        cell = grid ? grid->ReturnAnEmptyGrid() : nullptr;
    }
    LogDebug("MAXLEVE3L");
    // Null here means that the grid offered no empty cell, or that the caller's cell no longer
    // exists, as can happen to a merge that asks for its tool after the animation.
    if (!cell) return;

    LogDebug("MAXLEVE4L");
    const int currentLevel = LevelManager::DealTier();
    LogDebug("MAXLEVE5L");
    LogDebug("MAXLEVE6L");
    int tier = isMergableDetermined ? desiredMergableLevel : currentLevel;
    LogDebug("MAXLEVE7L");
    // Holds the tier to 0..10 before the template lookup: a request for 11 builds tier 10, and one
    // for -1 builds tier 0.
    tier = std::max(std::min(tier, 10), 0);

    const Template* tpl = nullptr;
    if (_mergableData) {
        if (const auto it = _mergableData->mergableItems.find(tier); it != _mergableData->mergableItems.end()) {
            tpl = &it->second;
        }
    }
    LogDebug("MAXLEVE8L");
    if (!tpl) {
        LogError("MergableSpawner: no tool template for tier " + std::to_string(tier) + "; nothing is created");
        return;
    }

    SceneObject* copy = engine().Instantiate(*tpl, cell->sceneObject().Position(), tpl->rotation);
    MergableController* mergable = copy->GetComponent<MergableController>();
    LogDebug("MAXLEVE9L");
    // Checked before the manager or the cell learns of the copy, so destroying it leaves no saved
    // entry and no occupied cell behind.
    if (!mergable) {
        LogError("MergableSpawner: the tool template of tier " + std::to_string(tier) + " has no MergableController");
        engine().Destroy(copy);
        return;
    }

    mergable->Init(cell, MergableItemState::ONGRID, false);
    LogDebug("MAXLEVE10L");
    MergableManager* manager = MergableManager::Instance();
    // A restored or merged tool normally finds its cell's entry already there, and the entry stays
    // as it is: Merge saves tier m + 1 for the cell before it asks for the tool. A freshly dealt
    // tool gets its entry here.
    if (manager) manager->AddToAllMergableList(cell->gridID, mergable->Tier());
    LogDebug("MAXLEVE10+L");
    if (manager) manager->Register(mergable);
    LogDebug("MAXLEVE11L");
    cell->gridState = GridState::OCCUPIED;
    LogDebug("MAXLEVE12L");
    cell->mergableController = mergable;
    LogDebug("MAXLEVE13L");
}

void MergableSpawner::SavedMergablesSpawn(float spawnTimeInterval) {
    StartRoutine(SavedMergablesSpawnCor(spawnTimeInterval));
}

void MergableSpawner::DropUnplaceableSaves(MergableManager& manager, const GridRegistry& cells) {
    // Every level's board has the same cells, so a saved tool on a cell that is not there came
    // from a damaged file: it can never be placed, and kept it would be met again at every start.
    // Reported once, dropped from the layout in one write.
    std::vector<glm::vec2> unplaceable;
    // The ids are gathered first and removed afterwards, because a removal changes the very layout
    // this loop walks.
    for (const auto& [id, tier] : manager.allMergableSaves) {
        if (cells.Find(id) == nullptr) unplaceable.push_back(id);
    }
    if (unplaceable.empty()) return;
    const glm::vec2 first = unplaceable.front();
    GameStores::Save().ReportDamagedEntry(
        SaveKeys::AllMergablesList,
        "holds " + std::to_string(unplaceable.size()) + " tools on cells this board does not have (the first at (" +
            std::to_string(first.x) + ", " + std::to_string(first.y) + ")); leaving them out");
    // Held until the function returns, so that the removals, each of which writes the whole
    // layout, are stored as one change.
    const auto action = GameStores::Action();
    for (const glm::vec2& id : unplaceable) manager.RemoveFromMergableList(id);
}

Routine MergableSpawner::SavedMergablesSpawnCor(float spawnTimeInterval) {
    // Counted from the first step to the end however the routine ends (finished, stopped, or its
    // object destroyed).
    struct Running {
        // A handle rather than a plain pointer: the routine may be torn down along with its
        // spawner, and the destructor must then leave the counter alone.
        Handle<MergableSpawner> spawner;
        explicit Running(MergableSpawner* s) : spawner(s) { ++s->_restoresRunning; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running() {
            if (MergableSpawner* s = spawner.Get()) --s->_restoresRunning;
        }
    } running(this);
    // Both dictionaries are taken as they are now and kept for the whole routine.
    MergableManager* manager = MergableManager::Instance();
    GridManager* grid = GridManager::Instance();
    if (!manager || !grid) co_return;
    const GridRegistry cells = grid->allGrids;
    DropUnplaceableSaves(*manager, cells);
    // Copied after the drop, so each id left has an entry in cells; the loop relies on this when
    // it dereferences Find's result unchecked. Being a copy, it also stays steady while placed
    // tools are moved or merged.
    const MergableSaves saves = manager->allMergableSaves;

    for (std::size_t i = 0; i < saves.Count(); ++i) {
        const auto& [id, tier] = saves.EntryAt(i);
        GridElement* cell = cells.Find(id)->Get();
        if (!cell) co_return;  // the board it was rebuilding is gone (the level was torn down)
        SpawnMergables(true, tier, cell, false);
        // The wait follows the last tool too. Three tools at 0.1 s appear at about 0, 0.1 and 0.2
        // s, and IsRestoring stays true until about 0.3 s.
        if (spawnTimeInterval > 0.0f) {
            co_await WaitForSeconds{spawnTimeInterval};
        } else {
            co_await NextFrame{};
        }
    }
}

}  // namespace ww
