#include "game/CarvingStage/MergableDrop.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/MergableController.h"

namespace ww {

void MergableDrop::OnEnable() {
    _mergableController = GetComponent<MergableController>();
    _rigidbody = GetComponent<Rigidbody>();
    EventManager::MergableDrop.Add(this, &MergableDrop::MergableDropState);
}

void MergableDrop::OnDisable() { EventManager::MergableDrop.Remove(this, &MergableDrop::MergableDropState); }

void MergableDrop::MergableDropState() {
    if (Rigidbody* body = _rigidbody.Get()) {
        body->useGravity = true;
        body->isKinematic = false;
    }
    EventManager::BlockTouchState(false);
    sceneObject().SetLayerRecursively(kDroppedLayer);
}

}  // namespace ww
