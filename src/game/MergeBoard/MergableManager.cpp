/*
 * Keeps two records of the board's tools: the saved layout, which maps cell ids to tiers and is
 * written to the store on each add or remove, and a list of handles to the tools now in the scene.
 * The two are changed separately, so destroying the tools leaves the layout for the next level to
 * restore from. OnStart loads and checks the layout.
 */
#include "game/MergeBoard/MergableManager.h"

#include "engine/core/Engine.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/Periphery/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ww {

void MergableManager::OnStart() {
    const MergableSaves stored = GameStores::Save().Get(SaveKeys::AllMergablesList, allMergableSaves);
    // Each entry is checked as it is read: a cell id must be a real position and a tier one
    // that a tool can have. The damaged ones are left out, and the first one is reported.
    MergableSaves kept;
    std::string problem;
    for (const auto& [id, tier] : stored) {
        // Counts kept entries, so damaged ones use up no room. A layout of exactly the maximum
        // passes; one more entry ends the loop, and this message replaces any earlier one.
        if (kept.Count() >= static_cast<std::size_t>(SaveKeys::MaxLayoutEntries)) {
            problem = "holds " + std::to_string(stored.Count()) +
                      " tools, more than any board has room for; keeping the first " +
                      std::to_string(SaveKeys::MaxLayoutEntries);
            break;
        }
        // A NaN coordinate does not even equal itself, so such an id could not be relied on to
        // match a cell.
        const bool finite = std::isfinite(id.x) && std::isfinite(id.y);
        if (finite && tier >= SaveKeys::MinTier && tier <= SaveKeys::MaxTier) {
            kept.Add(id, tier);
        } else if (problem.empty()) {
            problem = "holds a tool of tier " + std::to_string(tier) + " at (" + std::to_string(id.x) + ", " +
                      std::to_string(id.y) + "), which cannot be; leaving it out (tiers are " +
                      std::to_string(SaveKeys::MinTier) + " to " + std::to_string(SaveKeys::MaxTier) + ")";
        }
    }
    allMergableSaves = std::move(kept);
    if (!problem.empty()) {
        GameStores::Save().ReportDamagedEntry(SaveKeys::AllMergablesList, problem);
        WriteSaves();  // the next start meets the mended layout
    }
}

void MergableManager::WriteSaves() {
    GameStores::Save().Set(SaveKeys::AllMergablesList, allMergableSaves);
}

// Writes at once, like the removal below. A caller that pairs the two, as a tool's move or swap
// does, groups them with GameStores::Action.
void MergableManager::AddToAllMergableList(glm::vec2 ID, int mergableLevel) {
    allMergableSaves.Add(ID, mergableLevel);
    WriteSaves();
}

void MergableManager::RemoveFromMergableList(glm::vec2 ID) {
    allMergableSaves.Remove(ID);
    WriteSaves();
}

// Leaving DROP here makes a repeated call do nothing until the state is DROP again, so the carve
// music is started once per drop.
void MergableManager::Carve() {
    if (dropState != DropState::DROP) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCarveMusic();
    dropState = DropState::GRID;
}

void MergableManager::ClearAll() {
    // Walks a copy of the list, so a tool that unregisters while being destroyed cannot upset the
    // loop.
    for (MergableController* m : LiveMergables()) engine().Destroy(&m->sceneObject());
    mergables.clear();
}

// Disabled colliders alone would not last: a tool still gliding to its cell enables its own again
// on arrival, while the shared flag stays false.
void MergableManager::MakeMergablesUntouchable() {
    MergableMovement::Run().canTouch = false;
    for (MergableController* m : LiveMergables()) m->BlockTouchState(false);
}

void MergableManager::Register(MergableController* mergable) {
    mergables.emplace_back(mergable);
}

// Matches by id without resolving the handles. The pointer must not be null; a tool that is not
// listed is ignored.
void MergableManager::Unregister(const MergableController* mergable) {
    const auto it = std::find_if(mergables.begin(), mergables.end(),
                                 [&](const Handle<MergableController>& h) { return h.Id() == mergable->Id(); });
    if (it != mergables.end()) mergables.erase(it);
}

std::vector<MergableController*> MergableManager::LiveMergables() const {
    std::vector<MergableController*> out;
    for (const auto& h : mergables) {
        if (MergableController* m = h.Get()) out.push_back(m);
    }
    return out;
}

}  // namespace ww
