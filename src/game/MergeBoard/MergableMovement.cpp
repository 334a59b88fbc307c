/*
 * Turns a drag into tool movement in three steps, which share the handles taken on enable and the
 * distance measured at the start. The start shows the laser, lifts the picture and brings the tool
 * under the pointer; the drag steps follow the pointer; the end undoes the lift before the tool's
 * release behaviour runs. None of the steps acts while dragging is switched off.
 */
#include "game/MergeBoard/MergableMovement.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/MergeBoard/MergableController.h"
#include "game/Periphery/AudioManager.h"

#include <glm/geometric.hpp>

namespace ww {

void MergableMovement::OnEnable() {
    _camera = Camera::Main();
    _mergableController = GetComponent<MergableController>();
    _collider = GetComponent<Collider>();
}

void MergableMovement::OnDragStart() {
    if (!Run().canTouch) return;
    MergableController* mergable = _mergableController.Get();
    if (mergable) {
        if (SceneObject* laser = mergable->laser.Get()) laser->SetActive(true);
        mergable->OnMouseDownBehaviour();
        Lift(true);
    }
    const Camera* camera = _camera.Get();
    const Camera* main = Camera::Main();
    // Measured before the tool is moved: the next line and OnDrag both go this far along the
    // pointer's ray.
    if (camera) _distance = glm::distance(sceneObject().Position(), camera->sceneObject().Position());
    if (main) sceneObject().SetPosition(main->ScreenPointToRay(engine().input().PointerPosition()).GetPoint(_distance));
    if (AudioManager* audio = AudioManager::Instance()) audio->Play(AudioManager::AudioEnums::Tap, 0.5f);
}

void MergableMovement::OnDrag() {
    if (!Run().canTouch) return;
    const Camera* camera = _camera.Get();
    if (!camera) return;
    const glm::vec3 p = camera->ScreenPointToRay(engine().input().PointerPosition()).GetPoint(_distance);
    sceneObject().SetPosition(glm::vec3(p.x, p.y, -2.0f));
}

void MergableMovement::OnDragEnd() {
    if (!Run().canTouch) return;
    MergableController* mergable = _mergableController.Get();
    if (!mergable) return;
    if (SceneObject* laser = mergable->laser.Get()) laser->SetActive(false);
    Lift(false);
    mergable->OnMouseUpBehaviour();
}

void MergableMovement::Lift(bool lifted) {
    MergableController* mergable = _mergableController.Get();
    // The resting layer is recorded only on a real change of state. A second lift in a row would
    // otherwise store the dragged layer, 12, as the one to return to.
    if (!mergable || lifted == lifted_) return;
    SceneObject* mesh = mergable->_chiselMesh.Get();
    SceneObject* badge = mergable->textObject.Get();
    if (lifted) restingLayer_ = mesh ? mesh->Layer() : 0;
    const int layer = lifted ? kDraggedLayer : restingLayer_;
    if (mesh) mesh->SetLayerRecursively(layer);
    if (badge) badge->SetLayerRecursively(layer);
    lifted_ = lifted;
}

}  // namespace ww
