#include "game/MergeBoard/MergeController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/Tweens.h"
#include "game/Analytics/VexoAnalytics.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/Periphery/TutorialManager.h"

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

// Removes a merged-away tool: its saved entry, its place in the list, its scene object.
void RemoveTool(const Handle<MergableController>& tool) {
    MergableController* m = tool.Get();
    if (!m) return;
    if (MergableManager* manager = MergableManager::Instance()) {
        manager->RemoveFromMergableList(m->posID);
        manager->Unregister(m);
    }
    m->engine().Destroy(&m->sceneObject());
}

}  // namespace

void MergeController::Merge(MergableController* offgrid, MergableController* ongrid, GridElement* gridElement) {
    if (!offgrid || !ongrid || !gridElement) return;

    if (TutorialManager::TutorialState == 0) {
        if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->EndFirstStage();
    }

    const Handle<GridElement> cell(gridElement);
    SetCellCollider(cell, false);
    EventManager::DropButtonInteractiveState(false);

    const glm::vec3 at = gridElement->sceneObject().Position();
    Handle<SceneObject> first, second;
    if (_firstVFX) first = engine().Instantiate(_firstVFX, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (_secondVFX) second = engine().Instantiate(_secondVFX, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    const int m = ongrid->Tier();
    if (LevelManager* level = LevelManager::Instance()) level->IncreaseMergableLevel(m);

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
    const Handle<SceneObject> self(&sceneObject());
    Tweens::Sequence(aObject)
        .Append(Tweens::MoveX(aObject, aStart.x + 0.6f, s, {.ease = easeType}))
        .Join(Tweens::RotateBy(aObject, glm::vec3(q.x, q.y, 360.0f), 1.2f * s))
        .Append(Tweens::Move(aObject, aStart, c))
        .AppendCallback([a, cell, m, first, second, self] {
            RemoveTool(a);
            EventManager::SpawnMergable(true, m + 1, cell.Get(), false);
            SetCellCollider(cell, true);
            // The rest of the merge outlives the tools it started from, so it runs on a timeline
            // of its own (a sequence dies with the objects its steps move).
            Tweens::Sequence(self.Get())
                .AppendInterval(0.3f)
                .AppendCallback([second] {
                    EventManager::GreyButtonSetActive();
                    PlayEffect(second);
                })
                .AppendInterval(0.4f)
                .AppendCallback([first, second] {
                    EventManager::DropButtonInteractiveState(true);
                    if (SceneObject* e = first.Get()) e->engine().Destroy(e);
                    if (SceneObject* e = second.Get()) e->engine().Destroy(e);
                });
        });

    VexoAnalytics::MissionCompleted(false, "Merge", "MergeCompleted", std::to_string(LevelManager::CurrentLevel.Get()),
                                    LevelManager::MergableLevel.Get());
}

}  // namespace ww
