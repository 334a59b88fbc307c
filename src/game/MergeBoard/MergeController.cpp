#include "game/MergeBoard/MergeController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/Tweens.h"
#include "game/Analytics/VexoAnalytics.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/TutorialManager.h"

#include <algorithm>
#include <memory>

namespace ww {
namespace {

void SetCellCollider(const Handle<GridElement>& cell, bool on) {
    if (GridElement* c = cell.Get()) {
        if (Collider* collider = c->GetComponent<Collider>()) collider->SetEnabled(on);
    }
}

void PlayEffect(const Handle<SceneObject>& effect) {
    if (SceneObject* e = effect.Get()) {
        if (ParticleEffect* fx = e->GetComponentInChildren<ParticleEffect>()) fx->Play();
    }
}

// Removes a merged-away tool: its place in the list and its scene object.
//
// Its saved entry is already gone: the layout takes the merge's outcome when the merge starts
// (see Merge), so the tool's cell may belong to another tool by now, one bought into it or moved
// onto it while the merge played, and that tool's entry must stay.
void RemoveTool(const Handle<MergableController>& tool) {
    MergableController* m = tool.Get();
    if (!m) return;
    if (MergableManager* manager = MergableManager::Instance()) manager->Unregister(m);
    m->engine().Destroy(&m->sceneObject());
}

void DestroyEffect(const Handle<SceneObject>& effect) {
    if (SceneObject* e = effect.Get()) e->engine().Destroy(e);
}

// What one merge still owes once its tools are gone.
struct MergeRun {
    bool tailStarted = false;  // the merged tool was created and the closing steps are under way
    bool finished = false;     // the Drop button was handed back and the effects destroyed
};

}  // namespace

void MergeController::Merge(MergableController* offgrid, MergableController* ongrid, GridElement* gridElement) {
    if (!offgrid || !ongrid || !gridElement) return;

    // Everything the merge stores is stored now, as one change: the tutorial's end, the tier it
    // unlocks, and the layout as it will be once the merge has played (the two tools gone, the
    // merged one on the target cell). Were the layout left until the tools vanish, a crash
    // during the animation would bring both back, and the dragged tool's entry would hold the
    // cell it left while other tools are bought into it or moved onto it.
    const auto action = GameStores::Action();
    if (TutorialManager::Run().TutorialState == 0) {
        if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->EndFirstStage();
    }

    const Handle<GridElement> cell(gridElement);
    SetCellCollider(cell, false);
    EventManager::Bus().DropButtonInteractiveState(false);

    const glm::vec3 at = gridElement->sceneObject().Position();
    Handle<SceneObject> first, second;
    if (_firstVFX) first = engine().Instantiate(_firstVFX, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (_secondVFX) second = engine().Instantiate(_secondVFX, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    const int m = ongrid->Tier();
    if (LevelManager* level = LevelManager::Instance()) level->IncreaseMergableLevel(m);
    if (MergableManager* manager = MergableManager::Instance()) {
        manager->RemoveFromMergableList(ongrid->posID);
        manager->RemoveFromMergableList(offgrid->posID);
        manager->AddToAllMergableList(gridElement->gridID, m + 1);
    }

    // The Drop button stays locked while any merge plays: with two merges overlapping, the first
    // one's end must not free it under the second. A merge whose tools are destroyed before its
    // end (the level torn down under it) still hands the button back and removes its effects.
    ++_mergesInProgress;
    const auto run = std::make_shared<MergeRun>();
    const Handle<MergeController> merger(this);
    auto finish = [merger, run, first, second] {
        if (run->finished) return;
        run->finished = true;
        MergeController* self = merger.Get();
        if (self) self->_mergesInProgress = std::max(0, self->_mergesInProgress - 1);
        if (!self || self->_mergesInProgress == 0) EventManager::Bus().DropButtonInteractiveState(true);
        DestroyEffect(first);
        DestroyEffect(second);
    };

    const float s = _desiredStretchTime;
    const float c = _desiredClosureTime;
    const glm::quat q = sceneObject().Rotation();
    const Handle<MergableController> b(offgrid), a(ongrid);

    SceneObject* bObject = &offgrid->sceneObject();
    const glm::vec3 bStart = bObject->Position();
    Tweens::Sequence(bObject)
        .Append(Tweens::MoveX(bObject, bStart.x - 0.6f, s, {.ease = easeType}))
        .Join(Tweens::RotateBy(bObject, glm::vec3(q.x, q.y, -360.0f), 1.2f * s))
        .Append(Tweens::Move(bObject, bStart, c))
        .AppendCallback([b] { RemoveTool(b); });
    PlayEffect(first);

    SceneObject* aObject = &ongrid->sceneObject();
    const glm::vec3 aStart = aObject->Position();
    Tweens::Sequence(aObject)
        .Append(Tweens::MoveX(aObject, aStart.x + 0.6f, s, {.ease = easeType}))
        .Join(Tweens::RotateBy(aObject, glm::vec3(q.x, q.y, 360.0f), 1.2f * s))
        .Append(Tweens::Move(aObject, aStart, c))
        .AppendCallback([a, cell, m, second, run, merger, finish] {
            run->tailStarted = true;
            RemoveTool(a);
            EventManager::Bus().SpawnMergable(true, m + 1, cell.Get(), false);
            SetCellCollider(cell, true);
            // The rest of the merge outlives the tools it started from, so it runs on a timeline
            // of its own (a sequence dies with the objects its steps move).
            MergeController* self = merger.Get();
            Tweens::Sequence(self ? &self->sceneObject() : nullptr)
                .AppendInterval(0.3f)
                .AppendCallback([second] {
                    EventManager::Bus().GreyButtonSetActive();
                    PlayEffect(second);
                })
                .AppendInterval(0.4f)
                .AppendCallback(finish);
        });
    // Runs when the Drop button would come back; only acts if the dragged tool's sequence died
    // before its end, so that no merged tool was made.
    Tweens::Sequence(&sceneObject()).AppendInterval(MergeDuration() + 0.7f).AppendCallback([run, cell, finish] {
        if (run->tailStarted) return;
        SetCellCollider(cell, true);
        finish();
    });

    VexoAnalytics::MissionCompleted(false, "Merge", "MergeCompleted", std::to_string(LevelManager::Run().CurrentLevel),
                                    LevelManager::Run().MergableLevel);
}

}  // namespace ww
