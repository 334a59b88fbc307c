#include "game/MergeBoard/MergableController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/Tweens.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/RaycastManager.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergeController.h"
#include "game/Periphery/AudioManager.h"

#include <nlohmann/json.hpp>

namespace ww {

void MergableController::OnEnable() {
    EventManager::Bus().BlockTouchState.Add(this, &MergableController::BlockTouchState);
}

void MergableController::OnDisable() {
    EventManager::Bus().BlockTouchState.Remove(this, &MergableController::BlockTouchState);
}

Collider* MergableController::OwnCollider() const {
    return GetComponent<Collider>();
}

// A null cell leaves posID as it was. The cell's own state and handle are not set here; the caller
// does that.
void MergableController::Init(GridElement* cell, MergableItemState state, bool isExcange) {
    if (!isExcange) ScaleInTween();
    currentGridElement = cell;
    mergableItemState = state;
    if (cell) posID = cell->gridID;
}

// Grows the mesh to _desiredMeshScale on all axes (0.375 by default), then punches it. The mesh is
// held by handle because it may be destroyed before the tween ends.
void MergableController::ScaleInTween() {
    SceneObject* mesh = _chiselMesh.Get();
    if (!mesh) return;
    Handle<SceneObject> meshHandle(mesh);
    Tweens::Scale(mesh, glm::vec3(1.0f) * _desiredMeshScale, _desiredScaleAnimTime).OnComplete([meshHandle] {
        if (SceneObject* m = meshHandle.Get()) Tweens::PunchScale(m, glm::vec3(-0.3f, 0.25f, 0.0f), 0.45f, 10, 1.0f);
    });
}

// True turns the collider on and false turns it off, whatever the name suggests.
void MergableController::BlockTouchState(bool trueOrFalse) {
    if (Collider* collider = OwnCollider()) collider->SetEnabled(trueOrFalse);
}

// Acts on every live tool of this tier, this one included: width 2 at the press, 0 at the release.
void MergableController::ChangeOutlineWidth(int outlineWidth) {
    MergableManager* manager = MergableManager::Instance();
    if (!manager) return;
    for (MergableController* m : manager->LiveMergables()) {
        if (m->mergableItemLevel != mergableItemLevel) continue;
        if (Outline* o = m->outline.Get()) o->width = static_cast<float>(outlineWidth);
    }
}

void MergableController::SpawnedParticle() {
    if (ParticleEffect* fx = _spawnFX.Get()) fx->Play();
}

void MergableController::OnMouseDownBehaviour() {
    if (GridElement* cell = currentGridElement.Get()) {
        // Freed at the press, so a release over this same cell finds it EMPTY and takes the plain
        // move path. currentGridElement is kept, because a refused release goes back through it.
        cell->mergableController.Reset();
        cell->gridState = GridState::EMPTY;
    }
    ChangeOutlineWidth(2);
}

void MergableController::MoveToCell(GridElement& cell) {
    const Handle<MergableController> self(this);
    Tweens::Move(&sceneObject(), cell.sceneObject().Position(), _desiredMoveBackTime).OnComplete([self] {
        if (MergableController* m = self.Get()) m->BlockTouchState(true);
    });
}

void MergableController::OnMouseUpBehaviour() {
    // A move rewrites two layout entries and a swap four: they reach the disk as one change.
    const auto action = GameStores::Action();
    ChangeOutlineWidth(0);
    GridElement* target = RaycastManager::SendRayFromCameraToMousePos<GridElement>();
    GridElement* own = currentGridElement.Get();
    MergableManager* manager = MergableManager::Instance();

    // Back to the cell the drag started from: no cell under the finger, or a refused target.
    auto goBack = [&] {
        if (!own) return;
        MoveToCell(*own);
        own->mergableController = this;
        own->gridState = GridState::OCCUPIED;
    };

    if (!target) {
        goBack();
        return;
    }
    BlockTouchState(false);

    if (target->gridState == GridState::EMPTY) {
        // An empty cell whose saved tool is still to come back to it (a restore under way, or
        // a tool left off the board by a refused release) is that tool's: refused like a
        // taken cell, or the two would share it and its one saved entry.
        if (manager && target->gridID != posID && manager->allMergableSaves.Contains(target->gridID)) {
            goBack();
            return;
        }
        MoveToCell(*target);
        currentGridElement = target;
        target->mergableController = this;
        target->gridState = GridState::OCCUPIED;
        if (manager) {
            manager->RemoveFromMergableList(posID);
            manager->AddToAllMergableList(target->gridID, Tier());
        }
        posID = target->gridID;
        return;
    }

    MergableController* other = target->mergableController.Get();
    if (!other || other == this || !own) {
        // A cell reserved without a tool (a gift box on its way) takes nothing.
        goBack();
        return;
    }
    if (other->mergableItemLevel != mergableItemLevel) {
        Swap(*own, *target, *other);
        return;
    }
    if (mergableItemLevel >= MergableItemLevel::NINE) {
        // Tier 9 is the top tier and does not merge. Tier 10, which the Deal button sells from
        // level 10 on, has nothing above it either: merging two would leave one tool of the same
        // tier and lose the other.
        goBack();
        return;
    }

    other->BlockTouchState(false);
    const Handle<MergableController> a(this), b(other);
    const Handle<GridElement> t(target);
    Tweens::Move(&sceneObject(), target->sceneObject().Position(), 0.0f).OnComplete([a, b, t] {
        if (MergeController* merge = MergeController::Instance()) merge->Merge(b.Get(), a.Get(), t.Get());
    });
}

// Example: a tier 3 tool dragged from cell A onto a tier 5 tool at B leaves B saved with 3 and A
// with 5. Each key is removed before it is added, since adding would keep the old tier.
void MergableController::Swap(GridElement& from, GridElement& to, MergableController& other) {
    if (AudioManager* audio = AudioManager::Instance()) audio->Play(AudioManager::AudioEnums::Swoosh, 0.5f);
    MergableManager* manager = MergableManager::Instance();

    MoveToCell(to);
    ScaleInTween();
    currentGridElement = &to;
    mergableItemState = MergableItemState::ONGRID;
    posID = to.gridID;
    to.gridState = GridState::OCCUPIED;
    to.mergableController = this;
    if (manager) {
        manager->RemoveFromMergableList(to.gridID);
        manager->AddToAllMergableList(to.gridID, Tier());
    }

    const Handle<MergableController> self(this);
    Tweens::Move(&other.sceneObject(), from.sceneObject().Position(), _desiredMoveBackTime).OnComplete([self] {
        if (MergableController* m = self.Get()) m->BlockTouchState(true);
    });
    other.ScaleInTween();
    other.currentGridElement = &from;
    other.mergableItemState = MergableItemState::ONGRID;
    other.posID = from.gridID;
    from.gridState = GridState::OCCUPIED;
    from.mergableController = &other;
    if (manager) {
        manager->RemoveFromMergableList(from.gridID);
        manager->AddToAllMergableList(from.gridID, other.Tier());
    }
}

void MergableController::Report(nlohmann::json& out) const {
    out["tier"] = Tier();
    out["posID"] = {posID.x, posID.y};
}

}  // namespace ww
