/*
 * Starts an endless rotation tween and stops it again through the tag that both methods build from
 * the object.
 */
#include "game/CarvingStage/BarkRotate.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace ww {

void BarkRotate::OnStart() {
    // Linear easing keeps the speed even across restarts: 360 degrees in 3 seconds is a steady 120
    // per second.
    Tweens::RotateLocal(
        &sceneObject(), rotationVector, rotationDuration, RotateMode::Beyond360,
        {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Restart, .tag = TweenKey::Of(&sceneObject())});
}

void BarkRotate::StopTween() {
    TweenSystem::Of(engine()).KillByTag(TweenKey::Of(&sceneObject()));
}

}  // namespace ww
