/*
 * Checks where UI rectangles end up on screen: canvas scale, anchors, pivots, nesting, rotation,
 * the projection of world objects and the draw order of canvases. Tests build a scene, set
 * RectTransform fields and query the result straight away, without running a frame, so layout has
 * to be worked out from the current state at each query. Screen centres are in pixels and sizes in
 * reference units; on the 540 x 960 test screen one unit is half a pixel.
 */
#include "engine/ui/UITestScene.h"
#include "engine/ui/UITree.h"

#include "engine/core/Camera.h"

#include <gmock/gmock.h>
#include <glm/gtc/quaternion.hpp>

namespace ww {
namespace {

using test::UIScene;

// Compares x and y separately, each within an absolute tolerance that is itself still accepted.
MATCHER_P2(Near2, expected, tolerance, "") {
    return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance;
}

// A match of 0 uses the width ratio alone and 1 the height ratio alone.
struct ScaleCase {
    glm::vec2 screen;
    float match;
    float expected;
};

TEST(CanvasScale, BlendsWidthAndHeightRatiosLogarithmically) {
    const glm::vec2 ref{1080, 1920};
    // For 1080 x 1080 the ratios are 1 and 0.5625. Blending their logarithms halfway gives sqrt(1
    // * 0.5625) = 0.75, where a plain average would give 0.78125. A zero width has no usable
    // logarithm and yields a scale of 1. The match of 7 is out of range but still gives 0.5, the
    // value of both ratios.
    const ScaleCase cases[] = {
        {{540, 960}, 0.0f, 0.5f},      {{540, 960}, 1.0f, 0.5f},    {{1080, 1080}, 0.0f, 1.0f},
        {{1080, 1080}, 1.0f, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{0, 960}, 0.5f, 1.0f},        {{540, 960}, 7.0f, 0.5f},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, ref, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 centre;  // expected on screen, pixels (canvas 1080 x 1920 at scale 0.5)
    glm::vec2 size;    // expected rectangle size, reference pixels
};

TEST(RectLayout, AnchorsPivotAndSizeOnAScaledCanvas) {
    // In TopRightCorner the pivot lands at (1080 - 20, 1920 - 20) = (1060, 1900). It is the
    // rectangle's own top right corner, so the centre is (960, 1850), or (480, 925) in pixels.
    // With stretched anchors sizeDelta is added to the anchored span: 1080 - 40 = 1040 in
    // StretchWidth. A size that would be negative becomes 0.
    const AnchorCase cases[] = {
        {"Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {270, 480}, {200, 100}},
        {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100}, {480, 925}, {200, 100}},
        {"BottomLeftPivot", {0, 0}, {0, 0}, {0, 0}, {10, 40}, {100, 60}, {30, 35}, {100, 60}},
        {"StretchWidth", {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {-40, 200}, {270, 860}, {1040, 200}},
        {"StretchAll", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {270, 480}, {1080, 1920}},
        {"NegativeSizeClamps", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-50, 10}, {270, 480}, {0, 10}},
    };
    for (const AnchorCase& c : cases) {
        UIScene s;
        // The placement given here is a placeholder; the assignments below overwrite it with the
        // row's values.
        SceneObject* o = s.Box(c.name, {0, 0}, {0, 0}, {0, 0});
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *o), Near2(c.centre, 1e-3f)) << c.name;
        EXPECT_THAT(UITree::Resolve(*o)->size, Near2(c.size, 1e-3f)) << c.name;
    }
}

TEST(RectLayout, ChildrenLayOutInTheirParentsRectangle) {
    UIScene s;
    SceneObject* panel = s.Box("Panel", {0, 0}, {0, 0}, {0, 0});
    panel->GetComponent<RectTransform>()->Stretch(40, 400, 40, 400);  // 1000 x 1120 from (40, 400)
    SceneObject* badge = s.Box("Badge", {1, 1}, {0, 0}, {100, 100}, panel);
    // Puts the badge's own top right corner on the anchor, so it lies wholly inside the panel.
    // With a central pivot three quarters of it would stick out.
    badge->GetComponent<RectTransform>()->pivot = {1, 1};
    // The badge's centre is at panel top right (1040, 1520) minus half its size, in pixels x0.5.
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *badge), Near2(glm::vec2(495, 735), 1e-3f));
    // An object without a RectTransform fills its parent.
    SceneObject* fill = s.engine.CreateObject("Fill", panel);
    EXPECT_THAT(UITree::Resolve(*fill)->size, Near2(glm::vec2(1000, 1120), 1e-3f));
}

TEST(RectLayout, FollowsTheScreenSize) {
    UIScene s;
    s.canvas->matchWidthOrHeight = 0.0f;  // match width: a taller screen gets more room
    SceneObject* top = s.Box("Top", {0.5f, 1}, {0, -50}, {100, 100});
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *top), Near2(glm::vec2(270, 935), 1e-3f));
    // The scale goes from 540 / 1080 = 0.5 to 1080 / 1080 = 1, and the canvas becomes 2340 units
    // tall. The box stays 50 units below the top: (1920 - 50) * 0.5 = 935 before and 2340 - 50 =
    // 2290 after.
    s.engine.screen().width = 1080;
    s.engine.screen().height = 2340;
    EXPECT_NEAR(s.canvas->ScaleFactor(), 1.0f, 1e-6f);
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *top), Near2(glm::vec2(540, 2290), 1e-3f));
}

TEST(RectLayout, ScaleAndRotationApplyAroundThePivotAndReachChildren) {
    UIScene s;
    // Half the width is 200 units, or 100 px, so the right edge is at 270 + 100 = 370. Doubling
    // the scale moves it to 470, and a quarter turn carries the same 100 px upwards to y 580.
    SceneObject* parent = s.Box("Parent", {0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject* child = s.Box("Child", {1, 0.5f}, {0, 0}, {50, 50}, parent);  // on the parent's right edge
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *child), Near2(glm::vec2(370, 480), 1e-3f));
    parent->SetLocalScale({2, 2, 1});
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *child), Near2(glm::vec2(470, 480), 1e-3f));
    // The scale is reset first so that the next check sees the rotation alone.
    parent->SetLocalScale({1, 1, 1});
    parent->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the right edge goes up
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *child), Near2(glm::vec2(270, 580), 1e-3f));
    EXPECT_TRUE(UI::IsPointerOverUI(s.engine, {270, 580}));
    EXPECT_FALSE(UI::IsPointerOverUI(s.engine, {370, 480})) << "the unrotated spot is empty now";
}

TEST(ScreenCenter, NothingForInactiveObjectsOrHiddenCanvases) {
    UIScene s;
    SceneObject* box = s.Box("Box", {0.5f, 0.5f}, {0, 0}, {10, 10});
    ASSERT_TRUE(UI::ScreenCenterOf(s.engine, *box));
    // Each cause is undone before the next is tried, so the inactive object, the inactive canvas
    // object and the disabled canvas component are each shown to be enough alone.
    box->SetActive(false);
    EXPECT_FALSE(UI::ScreenCenterOf(s.engine, *box));
    box->SetActive(true);
    s.canvasObject->SetActive(false);
    EXPECT_FALSE(UI::ScreenCenterOf(s.engine, *box));
    s.canvasObject->SetActive(true);
    s.canvas->SetEnabled(false);
    EXPECT_FALSE(UI::ScreenCenterOf(s.engine, *box));
}

TEST(ScreenCenter, WorldObjectsProjectThroughTheMainCamera) {
    UIScene s;
    SceneObject* cube = s.engine.CreateObject("Cube");
    cube->SetPosition({0, 0, -10});
    EXPECT_FALSE(UI::ScreenCenterOf(s.engine, *cube)) << "no camera";

    SceneObject* camObject = s.engine.CreateObject("Main Camera");
    // The camera keeps its default pose at the origin, looking along -z. The cube at z -10 is
    // therefore straight ahead and lands in the middle of the screen, while z 10 is behind.
    camObject->AddComponent<Camera>();
    EXPECT_THAT(*UI::ScreenCenterOf(s.engine, *cube), Near2(glm::vec2(270, 480), 1e-2f));
    cube->SetPosition({0, 0, 10});
    EXPECT_FALSE(UI::ScreenCenterOf(s.engine, *cube)) << "behind the camera";
    cube->SetPosition({1, 0, -10});
    const auto right = UI::ScreenCenterOf(s.engine, *cube);
    ASSERT_TRUE(right);
    // Only the direction is checked, so the test does not depend on the camera's field of view.
    EXPECT_GT(right->x, 270.0f);
    EXPECT_NEAR(right->y, 480.0f, 1e-2f);
}

TEST(RectLayout, CanvasesDrawBySortOrderThenSceneOrder) {
    UIScene s;  // its canvas: sort order 0, created first
    SceneObject* bObj = s.engine.CreateObject("B");
    auto* b = bObj->AddComponent<Canvas>();
    // B is created second but has the lowest order, so it must come first. The other two roots tie
    // at 0 and keep the order of their creation.
    b->sortOrder = -1;
    SceneObject* cObj = s.engine.CreateObject("C");
    cObj->AddComponent<Canvas>();
    SceneObject* nested = s.engine.CreateObject("Nested", s.canvasObject);
    nested->AddComponent<Canvas>()->sortOrder = 99;  // part of its parent canvas, not a root
    const std::vector<Canvas*> order = UITree::CanvasesInDrawOrder(s.engine);
    // Three entries rather than four show that the nested canvas is left out. The assertion stops
    // the test on a mismatch, since the lines below index the vector.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(&order[0]->sceneObject(), bObj);
    EXPECT_EQ(&order[1]->sceneObject(), s.canvasObject);
    EXPECT_EQ(&order[2]->sceneObject(), cObj);
}

}  // namespace
}  // namespace ww
