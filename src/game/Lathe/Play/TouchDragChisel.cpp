/*
 * Steps the chisel towards the finger once per frame. The head is first tested against the wood,
 * and a change of contact swaps the speed limit, so the movement that follows runs at the limit
 * for where the chisel stood when the frame began. The pointer is then projected onto the chisel's
 * plane, and the anchor taken at the press is added, which keeps a grab from making the chisel
 * jump.
 */
#include "game/Lathe/Play/TouchDragChisel.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "game/Lathe/Geometry/BoundingBox.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/TurningController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void TouchDragChisel::OnCreate() {
    maxDragSpeed = maxDragSpeedNormal;
    subject = engine().FindObjectOfType<TurningController>();
}

std::optional<glm::vec2> TouchDragChisel::PointerOnPlane() const {
    const Camera* camera = Camera::Main();
    if (camera == nullptr) return std::nullopt;
    const glm::vec2 pixel = engine().input().PointerPosition();
    if (!Finite(pixel)) return std::nullopt;
    const Ray ray = camera->ScreenPointToRay(pixel);
    const float planeZ = sceneObject().Position().z;
    if (std::abs(ray.direction.z) < 1e-6f) return std::nullopt;
    const float distance = (planeZ - ray.origin.z) / ray.direction.z;
    // Written as a negation so that a NaN distance is refused along with a plane behind the
    // camera.
    if (!(distance > 0.0f)) return std::nullopt;
    const glm::vec3 hit = ray.GetPoint(distance);
    const glm::vec2 point{hit.x, hit.y};
    if (!Finite(point)) return std::nullopt;
    return point;
}

// In each range x is the lower and y the upper end; std::clamp requires the lower not to exceed
// the upper.
glm::vec2 TouchDragChisel::Clamp(glm::vec2 p) const {
    return {std::clamp(p.x, clampPositionX.x, clampPositionX.y), std::clamp(p.y, clampPositionY.x, clampPositionY.y)};
}

// Tests the box around the shape's points, not their exact outline. The begin and end calls run
// only when the result differs from the last one.
void TouchDragChisel::UpdateContact() {
    const TurningController* profile = subject.Get();
    const ChiselShape* shape = GetComponent<ChiselShape>();
    bool contact = false;
    if (profile != nullptr && shape != nullptr && !shape->points.empty()) {
        const glm::vec3 p = sceneObject().Position();
        const glm::vec2 at = glm::vec2(p.x, p.y) + shape->offset;
        // Starting from a real point keeps the chisel's origin out of the box unless the points
        // reach it.
        glm::vec2 lo = at + shape->points.front();
        glm::vec2 hi = lo;
        for (const glm::vec2& q : shape->points) {
            lo = glm::min(lo, at + q);
            hi = glm::max(hi, at + q);
        }
        // A hair of slack, so that resting on the surface counts as touching it.
        constexpr float kSlack = 0.02f;
        contact = profile->OverlapChisel(BoundingBox(lo - kSlack, hi + kSlack));
    }
    if (contact == inContact_) return;
    inContact_ = contact;
    if (contact) {
        OnChiselContactBegin();
    } else {
        OnChiselContactEnd();
    }
}

void TouchDragChisel::OnUpdate() {
    if (!subject) subject = engine().FindObjectOfType<TurningController>();
    UpdateContact();

    const Input& input = engine().input();
    if (input.GetPointerDown() && !UI::IsPointerOverUI(engine(), input.PointerPosition())) {
        if (const auto finger = PointerOnPlane()) {
            const glm::vec3 p = sceneObject().Position();
            anchor_ = glm::vec2(p.x, p.y) - *finger;
            dragging_ = true;
        }
    }
    if (!input.GetPointer()) {
        dragging_ = false;
        return;
    }
    if (!dragging_) return;
    const auto finger = PointerOnPlane();
    // The drag survives a frame without a usable point; the chisel just stands still.
    if (!finger) return;

    const glm::vec3 p3 = sceneObject().Position();
    const glm::vec2 position{p3.x, p3.y};
    const glm::vec2 wanted = Clamp(*finger + anchor_);
    const glm::vec2 toWanted = wanted - position;
    const float distance = glm::length(toWanted);
    // Equal points would make the division below zero by zero.
    if (!(distance > 0.0f)) return;
    // With the default values this is 0.25 * 10 = 2.5 units per second in the air, so a 0.02
    // second frame moves at most 0.05; in contact it is 0.8 and 0.016.
    const float limit = std::max(0.0f, maxDragSpeed * speed) * engine().time().deltaTime;
    const float step = std::min(distance, limit);
    const glm::vec2 direction = toWanted / distance;
    const glm::vec2 next = Clamp(position + direction * step);
    sceneObject().SetPosition({next.x, next.y, p3.z});

    // The finger may run ahead by dragRadius at most; beyond that it slips.
    const float behind = distance - step;
    // With distance 0.5 and step 0.05 the chisel is 0.45 behind, more than 0.1, so the anchor is
    // rewritten to put the wanted point 0.1 ahead of the new position.
    if (behind > dragRadius) anchor_ = (next + direction * dragRadius) - *finger;
}

void TouchDragChisel::Report(nlohmann::json& out) const {
    out["dragging"] = dragging_;
    out["contact"] = inContact_;
    out["maxDragSpeed"] = maxDragSpeed;
}

}  // namespace ww
