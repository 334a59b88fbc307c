/*
 * Rebuilds the arch from the current editor values into a reused buffer, then passes it to the
 * collider if present.
 */
#include "game/Lathe/Geometry/TurningShapeCreator.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/Lathe/Geometry/ArchOutline.h"

namespace ww {

void TurningShapeCreator::OnUpdate() {
    BuildArchOutline(offset, segment, width, height, outline_);
    if (PolygonCollider2D* collider = GetComponent<PolygonCollider2D>()) collider->SetPoints(outline_);
}

}  // namespace ww
