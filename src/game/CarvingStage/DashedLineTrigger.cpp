/*
 * Hides the marker's renderer when a collider whose object carries a CarvePiece enters the
 * trigger, and shows it again when one leaves; other colliders are ignored, and without a
 * MeshRenderer on the object neither event changes the scene.
 */
#include "game/CarvingStage/DashedLineTrigger.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/CarvingStage/CarvePiece.h"

namespace ww {

void DashedLineTrigger::OnCreate() {
    _renderer = GetComponent<MeshRenderer>();
}

void DashedLineTrigger::OnTriggerEnter(Collider& other) {
    if (!other.sceneObject().GetComponent<CarvePiece>()) return;
    LogDebug("ENTER");
    if (MeshRenderer* r = _renderer.Get()) r->SetEnabled(false);
}

void DashedLineTrigger::OnTriggerExit(Collider& other) {
    if (!other.sceneObject().GetComponent<CarvePiece>()) return;
    LogDebug("EXİT");
    if (MeshRenderer* r = _renderer.Get()) r->SetEnabled(true);
}

}  // namespace ww
