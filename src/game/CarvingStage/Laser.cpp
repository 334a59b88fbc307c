/*
 * Redraws a two-point world-space line each frame, from the object straight up to the first thing
 * a ray meets on the masked layers. EndPoint holds the geometry apart from the ray and the
 * renderer.
 */
#include "game/CarvingStage/Laser.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

#include <limits>

namespace ww {

void Laser::OnCreate() {
    _lineRenderer = GetComponent<LineRenderer>();
    if (LineRenderer* line = _lineRenderer.Get()) {
        line->useWorldSpace = true;
        line->SetPositionCount(2);
    }
}

// A miss gives a point 25 units above p, with no inset. A hit from p.x = 4.5 ends at x = 4.3, so
// the line leans slightly inward; from p.x = 4 the hit point is returned unchanged.
glm::vec3 Laser::EndPoint(const glm::vec3& p, const glm::vec3* hitPoint) {
    if (!hitPoint) return p + glm::vec3(0.0f, kMissLength, 0.0f);
    glm::vec3 e = *hitPoint;
    if (p.x > kEdgeX) {
        e.x -= kEdgeInset;
    } else if (p.x < -kEdgeX) {
        e.x += kEdgeInset;
    }
    return e;
}

void Laser::OnUpdate() {
    LineRenderer* line = _lineRenderer.Get();
    if (!line) return;
    const glm::vec3 p = sceneObject().Position();
    RaycastHit hit;
    const bool didHit =
        Physics::Raycast(p, glm::vec3(0.0f, 1.0f, 0.0f), hit, std::numeric_limits<float>::max(), _layerMask);
    const glm::vec3 e = EndPoint(p, didHit ? &hit.point : nullptr);
    line->SetPosition(0, p);
    line->SetPosition(1, e);
}

}  // namespace ww
