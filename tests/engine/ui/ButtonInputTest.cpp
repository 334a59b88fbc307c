/*
 * Tests how pointer input becomes button clicks: press, slide and release, cancelled presses,
 * overlapping buttons and canvases, clipping, and handlers that destroy their button. The fixture
 * places one button whose clicks are counted in clicks, and tests feed it pointer positions in
 * screen pixels through the scene helpers or the engine's input. A click needs a press and a
 * release that both belong to the same button, so most cases change something between those two
 * steps and then check the counter.
 */
#include "engine/ui/UITestScene.h"

namespace ww {
namespace {

using test::UIScene;

// A 200 x 100 (reference) button in the middle of the screen: pixels 220..320 x 455..505.
class ButtonInput : public ::testing::Test {
protected:
    // The button is made in the constructor body, once scene and clicks exist, and counts into
    // clicks for the rest of the test.
    ButtonInput() { button = scene.MakeButton("DealButton", {0.5f, 0.5f}, {0, 0}, {200, 100}, &clicks); }

    UIScene scene;
    int clicks = 0;
    Button* button = nullptr;
    const glm::vec2 inside{270, 480};
    // Two pixels inside the right and top edges, 320 and 505. The point named outside lies
    // straight above the button, as y grows upwards.
    const glm::vec2 nearEdge{318, 503};
    const glm::vec2 outside{270, 600};
};

TEST_F(ButtonInput, ClicksOnReleaseOverTheSameButton) {
    scene.Down(inside);
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(scene.ui.PressedButton(), button);
    // The release point may differ from the press point, as long as both are on the button.
    scene.Up(nearEdge);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    scene.engine.RunFrames(3);
    EXPECT_EQ(clicks, 1) << "one click per release";
}

TEST_F(ButtonInput, ReleaseElsewhereDoesNotClick) {
    scene.Down(inside);
    scene.Move(outside);
    // The button keeps the press while the pointer is elsewhere, which is what allows a slide back
    // onto it to click.
    EXPECT_TRUE(button->IsPressed());
    EXPECT_FALSE(button->IsPressedVisual()) << "the pressed look follows the pointer";
    scene.Up(outside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonInput, SlidingOffAndBackStillClicks) {
    scene.Down(inside);
    scene.Move(outside);
    scene.Move(inside);
    EXPECT_TRUE(button->IsPressedVisual());
    scene.Up(inside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonInput, PressStartedElsewhereDoesNotClick) {
    // The press decides which button can click. It lands on no button here, so arriving over one
    // later changes nothing.
    scene.Down(outside);
    scene.Move(inside);
    scene.Up(inside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonInput, PressAndReleaseInOneFrameClicks) {
    // Both events are queued before the single Tick, so they have to be handled one by one.
    // Looking only at the pointer's final state would miss the press.
    scene.engine.input().PushDown(inside);
    scene.engine.input().PushUp(inside);
    scene.engine.Tick(0.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonInput, NotInteractableTakesNoClickButStillCoversWhatIsBelow) {
    // The flag blocks the click but not the hit test, so a tap here does not fall through to
    // something underneath.
    button->interactable = false;
    scene.Tap(inside);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(UI::IsPointerOverUI(scene.engine, inside));
    button->Click();
    EXPECT_EQ(clicks, 0) << "a programmatic click respects the flag too";
    button->interactable = true;
    scene.Tap(inside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonInput, LosingInteractableOrActivityWhileHeldCancels) {
    scene.Down(inside);
    button->interactable = false;
    // The pointer moves while the flag is off, which ends the press for good: switching the flag
    // on again before the release does not revive it.
    scene.Move(inside);
    button->interactable = true;
    scene.Up(inside);
    EXPECT_EQ(clicks, 0) << "switched off while held";

    scene.Down(inside);
    button->sceneObject().SetActive(false);
    scene.Move(inside);
    button->sceneObject().SetActive(true);
    scene.Up(inside);
    EXPECT_EQ(clicks, 0) << "hidden while held";
}

TEST_F(ButtonInput, InactiveCanvasTakesNoInput) {
    // Deactivating the canvas object removes its button from the hit test as well as from
    // clicking, and reactivating it restores both without further setup.
    scene.canvasObject->SetActive(false);
    EXPECT_FALSE(UI::IsPointerOverUI(scene.engine, inside));
    scene.Tap(inside);
    EXPECT_EQ(clicks, 0);
    scene.canvasObject->SetActive(true);
    EXPECT_TRUE(UI::IsPointerOverUI(scene.engine, inside));
    scene.Tap(inside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonInput, ChildrenOfTheButtonPressIt) {
    // A label (no raycast target) and an icon (raycast target) on the button both lead to it.
    SceneObject* label = scene.engine.CreateObject("Label", &button->sceneObject());
    label->AddComponent<Text>()->SetText("Deal");
    // The icon's centre is 40 units, or 20 px, from the button's left edge at 220. It spans x
    // 225..255 and so leaves the point at x 270, used for the label check, uncovered.
    SceneObject* icon = scene.Box("Icon", {0, 0.5f}, {40, 0}, {60, 60}, &button->sceneObject());
    ASSERT_EQ(UI::Raycast(scene.engine, inside)->object, &button->sceneObject()) << "texts let the press through";
    const glm::vec2 onIcon = *UI::ScreenCenterOf(scene.engine, *icon);
    EXPECT_EQ(UI::Raycast(scene.engine, onIcon)->object, icon);
    scene.Tap(onIcon);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonInput, TheTopmostButtonTakesThePress) {
    int coverClicks = 0;
    // A later sibling draws over the button.
    Button* cover = scene.MakeButton("Cover", {0.5f, 0.5f}, {50, 0}, {200, 100}, &coverClicks);
    // The cover is shifted by 50 units, or 25 px, and spans x 245..345. At 300 the two buttons
    // overlap, while 230 is left of the cover.
    scene.Tap({300, 480});
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks, 0);
    scene.Tap({230, 480});  // only the button is there
    EXPECT_EQ(clicks, 1);

    // A canvas with a higher sort order lies above, whatever the creation order.
    cover->sceneObject().SetActive(false);
    SceneObject* popupCanvas = scene.engine.CreateObject("Popup");
    popupCanvas->AddComponent<Canvas>()->sortOrder = 5;
    int popupClicks = 0;
    scene.MakeButton("PopupButton", {0.5f, 0.5f}, {0, 0}, {100, 100}, &popupClicks, popupCanvas);
    // The popup covers the tapped point in both taps, so only the sort orders decide: first 10
    // against 5, then 0 against 5.
    scene.canvas->sortOrder = 10;
    scene.Tap(inside);
    EXPECT_EQ(clicks, 2) << "sort order 10 is above 5";
    EXPECT_EQ(popupClicks, 0);
    scene.canvas->sortOrder = 0;
    scene.Tap(inside);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonInput, ButtonsWithoutARaycastTargetCannotBePressed) {
    // The button is hit through its Image, so clearing that image's flag or disabling the
    // component takes the button out of the hit test.
    button->GetComponent<Image>()->raycastTarget = false;
    EXPECT_FALSE(UI::IsPointerOverUI(scene.engine, inside));
    scene.Tap(inside);
    EXPECT_EQ(clicks, 0);
    button->GetComponent<Image>()->raycastTarget = true;
    button->GetComponent<Image>()->SetEnabled(false);
    EXPECT_FALSE(UI::IsPointerOverUI(scene.engine, inside)) << "a disabled image takes no input";
}

TEST_F(ButtonInput, ClipsChildrenToTheirParent) {
    SceneObject* viewport = scene.Box("Viewport", {0.5f, 0.2f}, {0, 0}, {400, 200});
    viewport->GetComponent<RectTransform>()->clipChildren = true;
    int inner = 0;
    Button* item = scene.MakeButton("Item", {0.5f, 0.5f}, {0, 150}, {100, 200}, &inner, viewport);
    viewport->GetComponent<Image>()->raycastTarget = false;
    // This centre is 150 units above the viewport's centre and so already clipped. Moving 30 px
    // down gives 90, inside the limit of 100; moving 20 px up gives 190, which is still on the
    // item but outside the viewport.
    const glm::vec2 c = *UI::ScreenCenterOf(scene.engine, item->sceneObject());
    // The item spans 50 .. 250 above the viewport's centre; the viewport ends at 100.
    scene.Tap(c + glm::vec2(0, -30));  // 30 px = 60 units above: inside the viewport
    EXPECT_EQ(inner, 1);
    scene.Tap(c + glm::vec2(0, 20));  // beyond the viewport's top
    EXPECT_EQ(inner, 1);
}

TEST_F(ButtonInput, ConsoleClickPressesAndReleasesAtTheScreenCentre) {
    const auto centre = UI::ScreenCenterOf(scene.engine, button->sceneObject());
    ASSERT_TRUE(centre);
    EXPECT_FLOAT_EQ(centre->x, 270.0f);
    EXPECT_FLOAT_EQ(centre->y, 480.0f);
    const auto frames = scene.engine.time().frameCount;
    // The handler destroys the button: the release still lands where the press was.
    button->AddListener([this] { scene.engine.Destroy(&button->sceneObject()); });
    // UI::Click runs its two frames itself, so no Tick is needed here. The button pointer must not
    // be used after this call, because the listener destroys the object.
    EXPECT_TRUE(UI::Click(scene.engine, button->sceneObject()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene.engine.time().frameCount, frames + 2) << "press and release in frames of their own";
    EXPECT_FALSE(scene.engine.input().GetPointer());

    SceneObject* hidden = scene.Box("Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden->SetActive(false);
    // An inactive object has no screen position to press, so the call returns false before
    // touching the input.
    EXPECT_FALSE(UI::Click(scene.engine, *hidden));
    EXPECT_EQ(scene.engine.time().frameCount, frames + 2) << "nothing to click: no frame runs";
}

TEST_F(ButtonInput, TouchesDriveButtonsLikeTheMouse) {
    // Down and up carry the same second argument, and each gets a Tick of its own.
    scene.engine.input().PushDown(inside, 3);
    scene.engine.Tick(0.0f);
    scene.engine.input().PushUp(inside, 3);
    scene.engine.Tick(0.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonInput, HandlersMayDestroyTheButton) {
    // This listener runs in addition to the counting one, so the click is counted although the
    // button goes away in the same dispatch. After the tap the test uses only screen positions and
    // the counter, not button.
    button->AddListener([this] { scene.engine.Destroy(&button->sceneObject()); });
    scene.Tap(inside);
    EXPECT_EQ(clicks, 1);
    scene.engine.RunFrames(2);
    EXPECT_FALSE(UI::IsPointerOverUI(scene.engine, inside));
    scene.Tap(inside);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ww
