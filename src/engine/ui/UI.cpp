/*
 * Finds what the pointer would touch by replaying the tree walk that painting uses, without button
 * animation, and mapping the pixel back into each rectangle. IsPointerOverUI and ButtonAt both
 * rest on Raycast, so they agree on what is topmost. ScreenCenterOf goes the other way, from
 * object to pixel, and Click feeds its result to ClickAt, which runs two engine frames.
 */
#include "engine/ui/UI.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITree.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace ww::UI {
namespace {

// The clip is in screen pixels, so it is tested before the pixel goes through the inverse
// transform. In rectangle space the test also holds for rotated or scaled elements, and the edges
// count as inside.
bool Contains(const UIElement& e, glm::vec2 pixel) {
    if (!InsideClip(e.clip, pixel)) return false;
    const float det = glm::determinant(e.toScreen);
    if (std::abs(det) < 1e-12f) return false;  // scaled to nothing
    const glm::vec2 local = glm::vec2(glm::inverse(e.toScreen) * glm::vec3(pixel, 1.0f));
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= e.size.x && local.y <= e.size.y;
}

}  // namespace

std::optional<RaycastHit> Raycast(Engine& engine, glm::vec2 pixel) {
    const std::vector<Canvas*> canvases = UITree::CanvasesInDrawOrder(engine);
    // The last thing drawn is on top: search canvases from the top, and within a canvas keep
    // the last hit in draw order.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::optional<RaycastHit> hit;
        // The walk is not visual, so hit areas ignore a pressed button's scale and the query
        // leaves its animation where it was.
        UITree::Walk(**it, false, 0.0f, [&](const UIElement& e) {
            if (!Contains(e, pixel)) return;
            for (Graphic* g : e.object->GetComponents<Graphic>()) {
                if (g->Enabled() && g->raycastTarget) hit = RaycastHit{e.object, g};
            }
        });
        if (hit) return hit;
    }
    return std::nullopt;
}

bool IsPointerOverUI(Engine& engine, glm::vec2 pixel) {
    return Raycast(engine, pixel).has_value();
}

bool IsPointerOverUI(Engine& engine) {
    return IsPointerOverUI(engine, engine.input().PointerPosition());
}

Button* ButtonAt(Engine& engine, glm::vec2 pixel) {
    const auto hit = Raycast(engine, pixel);
    if (!hit) return nullptr;
    const Canvas* canvas = UITree::RootCanvasOf(*hit->object);
    for (SceneObject* o = hit->object; o; o = o->Parent()) {
        if (auto* b = o->GetComponent<Button>(); b && b->Enabled()) return b;
        // Tested after the canvas's own object, so a Button there still counts, while one further
        // up does not.
        if (canvas && o == &canvas->sceneObject()) break;
    }
    return nullptr;
}

std::optional<glm::vec2> ScreenCenterOf(Engine& engine, const SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) return std::nullopt;
    if (UITree::RootCanvasOf(object)) {
        const auto e = UITree::Resolve(object);
        if (!e) return std::nullopt;
        return glm::vec2(e->toScreen * glm::vec3(e->size * 0.5f, 1.0f));
    }
    const Camera* camera = Camera::Main(engine);
    if (!camera) return std::nullopt;
    const glm::vec3 p = camera->WorldToScreenPoint(object.Position());
    // Written as a negation so that a NaN depth is rejected too.
    if (!(p.z > 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return glm::vec2(p);
}

void ClickAt(Engine& engine, glm::vec2 pixel, float frameSeconds) {
    engine.input().PushDown(pixel);
    engine.Tick(frameSeconds);
    engine.input().PushUp(pixel);
    engine.Tick(frameSeconds);
}

bool Click(Engine& engine, const SceneObject& object, float frameSeconds) {
    // The spot is fixed before the press: the click may well destroy or move the object.
    const std::optional<glm::vec2> at = ScreenCenterOf(engine, object);
    if (!at) return false;
    ClickAt(engine, *at, frameSeconds);
    return true;
}

}  // namespace ww::UI
