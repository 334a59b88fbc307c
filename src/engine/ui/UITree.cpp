/*
 * Computes where UI objects lie on screen by multiplying transforms from the root canvas
 * downwards. Walk visits a whole canvas depth first, parent before children, which is also the
 * paint order; Resolve follows only the path to one object. Both build elements through
 * CanvasElement, ClipForChildren and ChildElement, so painting and hit tests share one layout,
 * apart from the buttons' press scale and tint, which only a visual walk applies.
 */
#include "engine/ui/UITree.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ww::UITree {
namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Scales first, then turns counter-clockwise; glm matrices are indexed by column, so m[0] and m[1]
// are the images of the x and y axes.
glm::mat3 RotateScale(float angle, glm::vec2 scale) {
    const float c = std::cos(angle), s = std::sin(angle);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

// Rectangle space of `object` -> rectangle space of its parent.
glm::mat3 LocalMatrix(const SceneObject& object, glm::vec2 parentSize, float extraScale, glm::vec2& size) {
    // Without a RectTransform the object fills its parent and turns about the centre.
    glm::vec2 pivotPos = parentSize * 0.5f;
    glm::vec2 pivot{0.5f};
    size = parentSize;
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        const RectTransform::Layout l = rt->Compute(parentSize);
        pivotPos = l.pivotPosition;
        pivot = rt->pivot;
        size = l.size;
    }
    const glm::vec3 axis = object.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(axis.y, axis.x);
    const glm::vec2 scale = glm::vec2(object.LocalScale()) * extraScale;
    // Read from right to left: the pivot moves to the origin, the object is scaled and turned
    // there, then placed in the parent. With size (100, 40), pivot 0.5 and pivotPos (200, 100),
    // the bottom left corner goes to (-50, -20) and, unturned and unscaled, to (150, 80).
    return Translate(pivotPos) * RotateScale(angle, scale) * Translate(-size * pivot);
}

// An upright box around the four transformed corners, so a rotated clipping parent clips to more
// than its own shape.
glm::vec4 ScreenBounds(const glm::mat3& m, glm::vec2 size) {
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (glm::vec2 c : {glm::vec2(0.0f), glm::vec2(size.x, 0.0f), size, glm::vec2(0.0f, size.y)}) {
        const glm::vec2 p = glm::vec2(m * glm::vec3(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool HasCanvasAbove(const SceneObject& object) {
    for (const SceneObject* p = object.Parent(); p; p = p->Parent()) {
        if (p->GetComponent<Canvas>()) return true;
    }
    return false;
}

UIElement CanvasElement(Canvas& canvas) {
    UIElement e;
    e.object = &canvas.sceneObject();
    e.canvas = &canvas;
    e.canvasScale = canvas.ScaleFactor();
    e.size = canvas.Size();
    e.toScreen = glm::mat3(1.0f);
    e.toScreen[0][0] = e.canvasScale;
    e.toScreen[1][1] = e.canvasScale;
    return e;
}

// parent.clip must already include the parent's own clipChildren; both callers run ClipForChildren
// first. A visual call advances the button, so a second visual walk in one frame with the same
// seconds would advance it twice.
UIElement ChildElement(const UIElement& parent, SceneObject& child, bool visual, float seconds) {
    UIElement e;
    e.object = &child;
    e.canvas = parent.canvas;
    e.canvasScale = parent.canvasScale;
    e.tint = parent.tint;
    e.clip = parent.clip;
    float extraScale = 1.0f;
    if (visual) {
        if (auto* button = child.GetComponent<Button>(); button && button->Enabled()) {
            button->AdvanceVisual(seconds);
            extraScale = button->CurrentScale();
            e.tint = e.tint.Then(button->CurrentTint());
        }
    }
    e.toScreen = parent.toScreen * LocalMatrix(child, parent.size, extraScale, e.size);
    return e;
}

glm::vec4 ClipForChildren(const UIElement& e) {
    if (const auto* rt = e.object->GetComponent<RectTransform>(); rt && rt->clipChildren) {
        return IntersectClip(e.clip, ScreenBounds(e.toScreen, e.size));
    }
    return e.clip;
}

void WalkChildren(const UIElement& parent, bool visual, float seconds,
                  const std::function<void(const UIElement&)>& visit) {
    UIElement forChildren = parent;
    forChildren.clip = ClipForChildren(parent);
    for (std::size_t i = 0; i < parent.object->ChildCount(); ++i) {
        SceneObject* child = parent.object->Child(i);
        if (!child->ActiveSelf() || child->IsPendingDestroy()) continue;
        const UIElement e = ChildElement(forChildren, *child, visual, seconds);
        visit(e);
        WalkChildren(e, visual, seconds, visit);
    }
}

}  // namespace

// Nested canvases are left out because the walk of the one above reaches them as plain children.
// Equal sort orders keep the engine's listing order.
std::vector<Canvas*> CanvasesInDrawOrder(Engine& engine) {
    std::vector<Canvas*> out;
    engine.ForEachObjectOfType<Canvas>([&](Canvas& c) {
        if (c.IsActiveAndEnabled() && !HasCanvasAbove(c.sceneObject())) out.push_back(&c);
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// Keeps overwriting root on the way up, so the topmost Canvas wins over nested ones.
Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

void Walk(Canvas& canvas, bool visual, float seconds, const std::function<void(const UIElement&)>& visit) {
    const UIElement root = CanvasElement(canvas);
    visit(root);
    WalkChildren(root, visual, seconds, visit);
}

std::optional<UIElement> Resolve(const SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) return std::nullopt;
    Canvas* canvas = RootCanvasOf(object);
    if (!canvas || !canvas->IsActiveAndEnabled()) return std::nullopt;
    std::vector<SceneObject*> path;
    // Ends because RootCanvasOf found the canvas on this same parent chain; for the canvas's own
    // object the path stays empty.
    for (SceneObject* o = const_cast<SceneObject*>(&object); o != &canvas->sceneObject(); o = o->Parent())
        path.push_back(o);
    UIElement e = CanvasElement(*canvas);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        UIElement parent = e;
        parent.clip = ClipForChildren(e);
        e = ChildElement(parent, **it, false, 0.0f);
    }
    return e;
}

}  // namespace ww::UITree
