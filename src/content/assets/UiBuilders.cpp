/*
 * Wraps the engine calls that building a HUD repeats. The placing helpers create a child through
 * Node and shape its rectangle through Rect, while the picture and text helpers add one component
 * to an object they are given, so a caller places first and dresses the returned object after. The
 * two animator builders stand apart and return controllers that animate only the local scale.
 */
#include "content/assets/UiBuilders.h"

#include "content/assets/Palette.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ww::ui_build {

SceneObject* Node(SceneObject& parent, std::string name) {
    return parent.engine().CreateObject(std::move(name), &parent);
}

RectTransform* Rect(SceneObject& object) {
    // Reuses a rectangle that is already there, so a second call on the same object does not add
    // another.
    if (auto* r = object.GetComponent<RectTransform>()) return r;
    return object.AddComponent<RectTransform>();
}

SceneObject* Placed(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    glm::vec2 pivot) {
    SceneObject* o = Node(parent, std::move(name));
    Rect(*o)->Place(anchor, position, size, pivot);
    return o;
}

SceneObject* Stretched(SceneObject& parent, std::string name, float inset) {
    SceneObject* o = Node(parent, std::move(name));
    Rect(*o)->Stretch(inset, inset, inset, inset);
    return o;
}

Image* Picture(SceneObject& object, const Sprite& sprite, const glm::vec4& color, bool preserveAspect) {
    auto* image = object.AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->preserveAspect = preserveAspect;
    return image;
}

Image* Sliced(SceneObject& object, const Sprite& sprite, float cornerScale) {
    auto* image = object.AddComponent<Image>();
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    image->pixelsPerUnitMultiplier = cornerScale;
    return image;
}

Text* Label(SceneObject& object, const std::string& text, float size, const glm::vec4& color, float outline) {
    auto* t = object.AddComponent<Text>();
    t->fontSize = size;
    t->color = color;
    t->wordWrap = false;
    t->bestFit = true;
    // Best fit may shrink a long text only to half the asked size: 40 goes no lower than 20.
    t->minFontSize = size * 0.5f;
    t->raycastTarget = false;
    if (outline > 0.0f) {
        t->outlineWidth = outline;
        t->outlineColor = palette::kInk;
        // The drop follows the font size: a label of size 50 gets its shadow 4 units lower.
        t->shadowOffset = {0.0f, -0.08f * size};
        t->shadowColor = palette::Hex(0x2A1A10, 0.45f);
    }
    t->SetText(text);
    return t;
}

namespace {

TransformTrack ScaleTrack(std::initializer_list<Keyframe<glm::vec3>> keys) {
    return {.property = TransformProperty::LocalScale, .curve = Vec3Curve(keys, Interpolation::Smooth)};
}

}  // namespace

// Starts and ends at scale 1, so the loop repeats without a jump. An amount of 0.04 over a period
// of 2 peaks at 1.04 after one second.
std::shared_ptr<AnimatorController> Breathing(float amount, float period) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState(
        {.name = "Loop",
         .loop = true,
         .transforms = {ScaleTrack(
             {{0.0f, glm::vec3(1.0f)}, {0.5f * period, glm::vec3(1.0f + amount)}, {period, glm::vec3(1.0f)}})}});
    return c;
}

// The trigger's name is also the name of the punch state, so it must differ from "Idle". With
// length 0.4 the squash is reached at 0.12, the stretch at 0.26 and rest at 0.4.
std::shared_ptr<AnimatorController> PunchOnTrigger(const char* trigger, float squash, float stretch, float length) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger(trigger);
    c->AddState({.name = "Idle"});
    c->AddState({.name = trigger,
                 .transforms = {ScaleTrack({{0.0f, glm::vec3(1.0f)},
                                            {0.3f * length, glm::vec3(squash)},
                                            {0.65f * length, glm::vec3(stretch)},
                                            {length, glm::vec3(1.0f)}})}});
    // Leaving from any state, the punch itself included, lets a new trigger restart a punch that
    // is still playing.
    c->AddTransition({.from = std::string(AnimatorController::kAnyState),
                      .to = trigger,
                      .conditions = {AnimatorCondition::Trigger(trigger)},
                      .canTransitionToSelf = true});
    c->AddTransition({.from = trigger, .to = "Idle", .exitTime = 1.0f});
    return c;
}

}  // namespace ww::ui_build
