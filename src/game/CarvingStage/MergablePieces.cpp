/*
 * Swaps a tool's whole look for flying debris: the handle is hidden, sparks play, and each piece
 * is activated and pushed by a blast, a steady-direction force and a random spin.
 */
#include "game/CarvingStage/MergablePieces.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEffect.h"

#include <glm/geometric.hpp>

namespace ww {

// Draws points in the enclosing cube and keeps the first inside the sphere, which leaves the
// result uniform. About half the draws pass, so the fallback to the centre after 32 misses is very
// rare.
glm::vec3 MergablePieces::InsideUnitSphere(Random& random) {
    for (int attempt = 0; attempt < 32; ++attempt) {
        const glm::vec3 p(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
    return glm::vec3(0.0f);
}

void MergablePieces::ShatterAnim(const glm::vec3& explosionPos) {
    if (SceneObject* handle = _handle.Get()) handle->SetActive(false);
    if (ParticleEffect* sparks = _sparkParticle.Get()) {
        sparks->sceneObject().SetActive(true);
        sparks->Play();
    }
    Random& random = engine().random();
    for (const Handle<Rigidbody>& h : rigidbodies) {
        Rigidbody* body = h.Get();
        if (!body) continue;
        // Pieces wait inactive, so each is switched on before any force is applied to it.
        body->sceneObject().SetActive(true);
        body->AddExplosionForce(static_cast<float>(random.Range(5, 10)), explosionPos,
                                static_cast<float>(random.Range(2, 5)), 1.0f, ForceMode::Impulse);
        body->AddForce(explosionPos - kWorldForward * 200.0f, ForceMode::Force);
        body->AddTorque(InsideUnitSphere(random) * static_cast<float>(random.Range(30, 500)), ForceMode::Force);
    }
}

}  // namespace ww
