/*
 * Spins its object about local y at a constant rate, keeping the starting x and z angles.
 */
#include "game/CarvingStage/Rotate.h"

#include "engine/core/Engine.h"

namespace ww {

void Rotate::OnStart() {
    angle = sceneObject().LocalEulerAngles();
}

void Rotate::OnUpdate() {
    angle.y += engine().time().deltaTime * kDegreesPerSecond;
    sceneObject().SetLocalEulerAngles(angle);
}

}  // namespace ww
