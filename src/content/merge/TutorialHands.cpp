#include "content/merge/TutorialHands.h"

#include "content/merge/MergeArt.h"
#include "content/merge/MergeLayout.h"
#include "content/merge/SceneBits.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ww {
namespace {

// Where the fingertip lies in the hand picture (0..1 from its bottom left).
constexpr glm::vec2 kFingertip{0.4f, 0.93f};
constexpr float kHandSize = 190.0f;  // canvas pixels
constexpr float kTapPeriod = 1.2f;   // seconds per tap

SceneObject* UiNode(SceneObject& parent, const char* name) {
    SceneObject* o = parent.engine().CreateObject(name, &parent);
    o->AddComponent<RectTransform>();
    return o;
}

// Press, hold, lift, rest: the hand dips onto the button and the picture squashes a little, as a
// finger does; the ripple starts at the touch and spreads while it fades.
std::shared_ptr<AnimatorController> Tapping() {
    const float press = 0.22f * kTapPeriod, hold = 0.36f * kTapPeriod, lift = 0.56f * kTapPeriod;
    auto dip = [](SceneObject& picture, float y) {
        if (auto* rect = picture.GetComponent<RectTransform>()) rect->anchoredPosition.y = y;
    };
    FloatTrack dipTrack{
        .path = "Picture",
        .curve = FloatCurve({{0.0f, 0.0f}, {press, -16.0f}, {hold, -16.0f}, {lift, 0.0f}, {kTapPeriod, 0.0f}},
                            Interpolation::Smooth),
        .apply = dip};
    TransformTrack squash{.path = "Picture",
                          .property = TransformProperty::LocalScale,
                          .curve = Vec3Curve({{0.0f, glm::vec3(1.0f)},
                                              {press, glm::vec3(0.93f, 0.9f, 1.0f)},
                                              {hold, glm::vec3(0.93f, 0.9f, 1.0f)},
                                              {lift, glm::vec3(1.0f)},
                                              {kTapPeriod, glm::vec3(1.0f)}},
                                             Interpolation::Smooth)};
    TransformTrack spread{.path = "Ripple",
                          .property = TransformProperty::LocalScale,
                          .curve = Vec3Curve({{0.0f, glm::vec3(0.5f)},
                                              {press, glm::vec3(0.5f)},
                                              {lift + 0.3f, glm::vec3(1.2f)},
                                              {kTapPeriod, glm::vec3(1.2f)}})};
    ColorTrack fade{.path = "Ripple",
                    .curve = ColorCurve({{0.0f, glm::vec4(1, 1, 1, 0)},
                                         {press, glm::vec4(1, 1, 1, 0)},
                                         {press + 0.04f, glm::vec4(1, 1, 1, 1)},
                                         {lift, glm::vec4(1, 1, 1, 0.9f)},
                                         {lift + 0.3f, glm::vec4(1, 1, 1, 0)},
                                         {kTapPeriod, glm::vec4(1, 1, 1, 0)}}),
                    .apply = [](SceneObject& ripple, const glm::vec4& c) {
                        if (auto* image = ripple.GetComponent<Image>()) image->color.a = c.a;
                    }};
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({.name = "Tap",
                          .length = kTapPeriod,
                          .loop = true,
                          .transforms = {squash, spread},
                          .floats = {dipTrack},
                          .colors = {fade}});
    return controller;
}

}  // namespace

SceneObject* BuildButtonHand(SceneObject& canvas, const SceneObject& button, const MergeArt& art, const char* name) {
    const RectTransform* target = button.GetComponent<RectTransform>();
    // The button's centre in its anchor frame, then the spot to press: right of the Deal
    // button's tool picture, left of the Drop caption, a little below the middle.
    const glm::vec2 centre = target->anchoredPosition + (glm::vec2(0.5f) - target->pivot) * target->sizeDelta;
    const bool leftButton = target->anchorMin.x < 0.5f;
    const glm::vec2 press = centre + glm::vec2(leftButton ? 5.0f : -60.0f, -18.0f);

    // The root is the fingertip; the hand hangs below it, turned so that it comes in from the
    // lower right and stays on screen.
    SceneObject* hand = UiNode(canvas, name);
    hand->GetComponent<RectTransform>()->Place(target->anchorMin, press, glm::vec2(0.0f));
    hand->SetLocalEulerAngles({0.0f, 0.0f, 22.0f});

    SceneObject* ripple = UiNode(*hand, "Ripple");
    ripple->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {230.0f, 230.0f});
    auto* ring = ripple->AddComponent<Image>();
    ring->sprite = Sprite::Whole(art.softDot);
    ring->color = glm::vec4(1.0f, 0.97f, 0.86f, 0.0f);
    ring->raycastTarget = false;

    SceneObject* picture = UiNode(*hand, "Picture");
    picture->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(kHandSize), kFingertip);
    auto* image = picture->AddComponent<Image>();
    image->sprite = art.hand;
    image->preserveAspect = true;
    image->raycastTarget = false;  // a hint, never in the way of the press it asks for

    hand->AddComponent<Animator>(Tapping());
    hand->SetActive(false);
    return hand;
}

SceneObject* BuildGestureHand(SceneObject& parent, const MergeArt& art) {
    SceneObject* hand = Child(parent, "Hand", {0.0f, 0.0f, -5.0f});
    constexpr float kSize = 0.72f;  // scene units; near the camera it looks half again as large
    // The quad is centred on its object; shift it so that the fingertip lands on the origin
    // (x mirrored: the picture faces a camera that looks along +z).
    const glm::vec2 tipFromCentre = (kFingertip - glm::vec2(0.5f)) * kSize;
    SceneObject* picture = Child(*hand, "Picture", {tipFromCentre.x, -tipFromCentre.y, 0.0f});
    picture->SetLocalRotation(merge_layout::kFaceCamera);
    picture->SetLocalScale(glm::vec3(kSize));
    auto* renderer = picture->AddComponent<MeshRenderer>();
    renderer->mesh = art.quad;
    renderer->material = art.handMaterial;
    hand->SetActive(false);
    return hand;
}

}  // namespace ww
