/*
 * Moves its object to the pointer's place in the world each frame, at a fixed z of -5, and fires
 * an animator trigger on a press.
 */
#include "game/CarvingStage/CreativeHand.h"

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"

namespace ww {

void CreativeHand::OnStart() {
    mainCam = Camera::Main();
    anim = GetComponent<Animator>();
}

void CreativeHand::OnUpdate() {
    const Camera* cam = mainCam.Get();
    if (!cam) return;
    const Input& input = engine().input();
    const glm::vec2 mouse = input.PointerPosition();
    // Distance from the camera to the plane z = 0: a camera at z = -10 gives 10.
    const float depth = -cam->sceneObject().Position().z;
    const glm::vec3 world = cam->ScreenToWorldPoint(glm::vec3(mouse, depth));
    sceneObject().SetPosition(glm::vec3(world.x, world.y, -5.0f));
    if (input.GetPointerDown()) {
        if (Animator* a = anim.Get()) a->SetTrigger("Click");
    }
}

}  // namespace ww
