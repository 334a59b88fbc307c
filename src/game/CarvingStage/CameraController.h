#pragma once
// Moves the main camera between the board and the carving stage, shifting the lens of the
// camera that shows the target mesh along with it.

#include "engine/core/Routine.h"
#include "game/Foundation/Singleton.h"

namespace ww {

class Camera;

class CameraController : public Singleton<CameraController> {
public:
    Handle<Camera> _mainCamera;        // editor value
    Handle<Camera> _targetMeshCamera;  // editor value; may be empty

    // A move up or down is under way.
    [[nodiscard]] bool IsMoving() const;
    float _mainCameraFirstY = 0.0f;  // the main camera's world height, taken on creation
    float _cameraMoveTimer = 0.75f;  // seconds per move

    void OnCreate() override;

    // Down to the stage (height -4), starting 0.15 s from now.
    void ShiftCameraDown();
    // Back up to the board, at once.
    void ShiftCameraUp();

    std::string TypeName() const override { return "CameraController"; }

private:
    Routine ShiftCameraDownCor();
    void Move(float height, float lensFrom, float lensTo);
};

}  // namespace ww
