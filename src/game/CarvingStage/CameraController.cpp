#include "game/CarvingStage/CameraController.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace ww {

void CameraController::OnCreate() {
    if (const Camera* main = _mainCamera.Get()) _mainCameraFirstY = main->sceneObject().Position().y;
    // The target picture belongs to the stage: over the board its lens shift leaves it at the
    // bottom edge, across the log, so it shows only from a move down until the move back up ends.
    if (Camera* target = _targetMeshCamera.Get()) target->SetEnabled(false);
}

void CameraController::ShiftCameraDown() {
    StartRoutine(ShiftCameraDownCor());
}

Routine CameraController::ShiftCameraDownCor() {
    co_await WaitForSeconds{0.15f};
    Move(-4.0f, 0.96f, 0.3f);
}

bool CameraController::IsMoving() const {
    return TweenSystem::Of(engine()).IsTweening(TweenKey::Of(&sceneObject()));
}

void CameraController::ShiftCameraUp() {
    Move(_mainCameraFirstY, 0.3f, 0.96f);
}

void CameraController::Move(float height, float lensFrom, float lensTo) {
    Camera* main = _mainCamera.Get();
    if (!main) return;
    // Each move starts from wherever the camera is: a move still under way gives way to it.
    const TweenKey tag = TweenKey::Of(&sceneObject());
    TweenSystem::Of(engine()).KillByTag(tag);
    Tweens::MoveY(&main->sceneObject(), height, _cameraMoveTimer, {.ease = Ease::OutSine, .tag = tag});
    const Handle<Camera> target = _targetMeshCamera;
    const bool toStage = lensTo < lensFrom;
    if (Camera* camera = target.Get(); camera && toStage) camera->SetEnabled(true);
    Tweens::Value(&main->sceneObject(), lensFrom, lensTo, _cameraMoveTimer,
                  [target](float value) {
                      if (Camera* camera = target.Get()) camera->lensShift = glm::vec2(0.0f, value);
                  },
                  {.ease = Ease::OutSine, .tag = tag})
        .OnComplete([target, toStage] {
            if (Camera* camera = target.Get(); camera && !toStage) camera->SetEnabled(false);
        });
}

}  // namespace ww
