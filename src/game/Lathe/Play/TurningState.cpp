/*
 * Runs the cutting step between Enter and Exit: shows the target and pattern displays, owns the
 * chisel and turns the piece. Scene objects are held through handles that are resolved at each
 * use, so one that is absent or already destroyed is skipped. The chisel is not made in Enter but
 * through ReplaceChisel, and it lives until it is replaced or the state is left.
 */
#include "game/Lathe/Play/TurningState.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/Lathe/Geometry/PatternShape.h"
#include "game/Lathe/Geometry/TurningChisel.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/PlaySystem.h"

#include <glm/gtc/quaternion.hpp>

namespace ww {

namespace {

void SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

void ShowMesh(const Handle<SceneObject>& object, const std::shared_ptr<Mesh>& mesh) {
    if (SceneObject* o = object.Get()) {
        if (auto* renderer = o->GetComponent<MeshRenderer>()) renderer->mesh = mesh;
    }
}

}  // namespace

TurningState::TurningState(PlaySystem& owner, SceneObject* targetGo_, SceneObject* chiselSpawnTransform_,
                           SceneObject* targetProjGo_, SceneObject* patternProjGo1, SceneObject* patternProjGo2)
    : PlayState(owner),
      targetGo(targetGo_),
      targetProjGo(targetProjGo_),
      patternProjGo_1(patternProjGo1),
      patternProjGo_2(patternProjGo2),
      chiselSpawnTransform(chiselSpawnTransform_) {}

void TurningState::Enter() {
    SetActive(targetProjGo, true);
    SetActive(patternProjGo_1, true);
    SetActive(patternProjGo_2, true);
    if (SceneObject* proj = targetProjGo.Get(); proj && patternProjGo_2) {
        // The evaluation placed this display opposite the piece; lay it back over the silhouette,
        // flat as the silhouette is.
        patternProjGo_2->SetPosition(proj->Position());
        patternProjGo_2->SetRotation(proj->Rotation());
        patternProjGo_2->SetLocalScale(proj->LocalScale());
    }
    // One mesh for both displays; the one of the level before is released with its last user.
    const std::shared_ptr<Mesh> pattern = PatternShape::BuildMeshFromShape(PatternShape::Run().Current);
    ShowMesh(patternProjGo_1, pattern);
    ShowMesh(patternProjGo_2, pattern);
    // Sent last, so that listeners find the displays already shown and carrying the new pattern.
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::EnterTurning);
}

// Falls back to the world origin when there is no spawn object.
glm::vec3 TurningState::SpawnPoint() const {
    const SceneObject* spawn = chiselSpawnTransform.Get();
    return spawn ? spawn->Position() : glm::vec3(0.0f);
}

void TurningState::ReplaceChisel(const Template& chiselTemplate) {
    SceneObject* old = chiselGo.Get();
    // Chisels are told apart by object name alone, so two templates sharing a name count as the
    // same chisel.
    if (old != nullptr && old->Name() == chiselTemplate.name) return;
    // Read before the old chisel is destroyed, so the new one carries on from the same place.
    const glm::vec3 position = old ? old->Position() : SpawnPoint();
    Engine& engine = system->engine();
    if (old != nullptr) engine.Destroy(old);
    chiselGo = engine.Instantiate(chiselTemplate, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void TurningState::Update() {
    if (spinDegreesPerSecond == 0.0f) return;
    if (SceneObject* target = targetGo.Get()) {
        // At 360 degrees per second, a 0.02 second frame turns the piece by 7.2 degrees. Scaling
        // by the frame time keeps the speed independent of the frame rate.
        const float angle = glm::radians(spinDegreesPerSecond * system->engine().time().deltaTime);
        // Multiplying on the right turns the piece about its own x axis, whatever way it is
        // already facing.
        target->SetLocalRotation(target->LocalRotation() * glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

// Starts the cut again without leaving the state: the current chisel is kept and goes back to the
// start point, and the controller resets the piece.
void TurningState::Reset() {
    if (SceneObject* chisel = chiselGo.Get()) {
        if (auto* turning = chisel->GetComponent<TurningChisel>()) {
            // A chisel that cuts is moved through its own component; the plain SetPosition serves
            // only objects without one.
            turning->ChangePosition(SpawnPoint());
        } else {
            chisel->SetPosition(SpawnPoint());
        }
    }
    if (SceneObject* target = targetGo.Get()) {
        if (auto* controller = target->GetComponent<TurningController>()) controller->ResetState();
    }
}

void TurningState::Exit() {
    if (SceneObject* chisel = chiselGo.Get()) system->engine().Destroy(chisel);
    // Clears the handle at once, so Chisel() returns null from here on and the next ReplaceChisel
    // begins at the spawn point.
    chiselGo.Reset();
    SetActive(targetProjGo, false);
    SetActive(patternProjGo_1, false);
    SetActive(patternProjGo_2, false);
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::ExitTurning);
}

}  // namespace ww
