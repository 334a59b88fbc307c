#include "game/Lathe/Play/BackgroundFitCamera.h"

#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"

#include <glm/trigonometric.hpp>

#include <cmath>

namespace ww {

bool BackgroundFitCamera::Fit() {
    Camera* camera = Camera::Main();
    if (!camera) return false;
    const float d = distanceToCamera;
    const float h = 2.0f * d * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float w = h * camera->Aspect();
    const SceneObject& eye = camera->sceneObject();
    SceneObject& self = sceneObject();
    self.SetPosition(eye.Position() + eye.Forward() * d);
    // Turned as the camera is, the quad's face (+z) looks back at it.
    self.SetRotation(eye.Rotation());
    self.SetLocalScale({w, h, 1.0f});
    return true;
}

}  // namespace ww
