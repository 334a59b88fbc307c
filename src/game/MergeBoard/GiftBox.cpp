#include "game/MergeBoard/GiftBox.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/LevelManager.h"

namespace ww {

void GiftBox::GoToGrid() {
    _canTouch = true;
    GridManager* grid = GridManager::Instance();
    GridElement* cell = grid ? grid->ReturnAnEmptyGrid() : nullptr;
    if (!cell) return;
    Tweens::Move(&sceneObject(), cell->sceneObject().Position(), _moveToGridTime);
    _currentGridElement = cell;
    cell->gridState = GridState::OCCUPIED;
}

void GiftBox::OnPress() {
    // A box gives one tool: a second press while it shrinks would put a second tool on the
    // same cell.
    if (!_canTouch || opened_) return;
    // The press comes from a ray through the scene, which knows nothing of the UI: a panel or
    // the loading screen over the box takes the touch itself.
    if (UI::IsPointerOverUI(engine(), engine().input().PointerPosition())) return;
    DestroyItselfAndGiveMergable();
}

void GiftBox::DestroyItselfAndGiveMergable() {
    opened_ = true;
    Tweens::Scale(&sceneObject(), 0.0f, _scaleTime);
    if (_destroyedParticle) {
        engine().Instantiate(_destroyedParticle, sceneObject().Position(), _destroyedParticle.rotation);
    }
    const int tier = engine().random().Range(1, LevelManager::Run().MergableLevel + 1);
    EventManager::Bus().SpawnMergable(true, tier, _currentGridElement.Get(), false);
}

}  // namespace ww
