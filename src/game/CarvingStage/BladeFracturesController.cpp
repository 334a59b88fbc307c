/*
 * Activates one randomly chosen fragment and drives it away with an explosion, a force and a
 * random torque, all applied in the same call.
 */
#include "game/CarvingStage/BladeFracturesController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/CarvingStage/MergablePieces.h"

namespace ww {

int BladeFracturesController::PickOneAndThrow(const glm::vec3& startPos) {
    // The last fragment is the blade's own remainder and stays.
    if (fractures.size() < 2) return -1;
    Random& random = engine().random();
    // The upper bound is exclusive, which keeps the last fragment out: with five fragments k runs
    // from 0 to 3.
    const int k = random.Range(0, static_cast<int>(fractures.size()) - 1);
    Rigidbody* body = fractures[static_cast<std::size_t>(k)].Get();
    // A destroyed fragment still yields its index, though nothing is thrown.
    if (!body) return k;
    body->sceneObject().SetActive(true);
    body->AddExplosionForce(static_cast<float>(random.Range(5, 20)), startPos, static_cast<float>(random.Range(2, 10)),
                            1.0f, ForceMode::Impulse);
    body->AddForce(startPos - MergablePieces::kWorldForward * 500.0f, ForceMode::Force);
    body->AddTorque(MergablePieces::InsideUnitSphere(random) * static_cast<float>(random.Range(30, 500)),
                    ForceMode::Force);
    return k;
}

}  // namespace ww
