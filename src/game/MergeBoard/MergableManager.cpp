#include "game/MergeBoard/MergableManager.h"

#include "engine/core/Engine.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableMovement.h"
#include "game/Periphery/AudioManager.h"

#include <algorithm>

namespace ww {

void MergableManager::OnStart() {
    allMergableSaves = GameStores::Save().Get(SaveKeys::AllMergablesList, allMergableSaves);
}

void MergableManager::WriteSaves() { GameStores::Save().Set(SaveKeys::AllMergablesList, allMergableSaves); }

void MergableManager::AddToAllMergableList(glm::vec2 ID, int mergableLevel) {
    allMergableSaves.Add(ID, mergableLevel);
    WriteSaves();
}

void MergableManager::RemoveFromMergableList(glm::vec2 ID) {
    allMergableSaves.Remove(ID);
    WriteSaves();
}

void MergableManager::Carve() {
    if (dropState != DropState::DROP) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCarveMusic();
    dropState = DropState::GRID;
}

void MergableManager::ClearAll() {
    for (MergableController* m : LiveMergables()) engine().Destroy(&m->sceneObject());
    mergables.clear();
}

void MergableManager::MakeMergablesUntouchable() {
    MergableMovement::canTouch = false;
    for (MergableController* m : LiveMergables()) m->BlockTouchState(false);
}

void MergableManager::Register(MergableController* mergable) { mergables.emplace_back(mergable); }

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
