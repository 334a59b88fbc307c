// The two painting steps share how they read the finger and turn the piece.
#include "game/Lathe/Play/ColorPaintingState.h"
#include "game/Lathe/Play/DecalPaintingState.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderTexture.h"
#include "game/Lathe/Play/AnimationControllerProxy.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TouchUtility.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace ww {

namespace {

constexpr float kPaintingSpinDegreesPerSecond = 80.0f;

void Spin(const Handle<SceneObject>& object, float deltaTime) {
    if (SceneObject* o = object.Get()) {
        const float angle = glm::radians(kPaintingSpinDegreesPerSecond * deltaTime);
        // The turn is multiplied on the right, so it goes round the piece's own x axis however the
        // piece is facing; on the left it would go round the parent's axis.
        o->SetLocalRotation(o->LocalRotation() * glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

}  // namespace

// --- colour ----------------------------------------------------------------------------------

ColorPaintingState::ColorPaintingState(PlaySystem& owner, PaintingController* target_, Painter* painter_,
                                       SceneObject* targetTransform_)
    : PlayState(owner), target(target_), painter(painter_), targetTransform(targetTransform_) {}

ColorPaintingState::~ColorPaintingState() {
    // The routine lives on the play system but reads this state.
    if (routine_ != 0 && Engine::Current() != nullptr) system->StopRoutine(routine_);
}

void ColorPaintingState::Enter() {
    if (Painter* p = painter.Get()) p->SetEnabled(false);
    routine_ = system->StartRoutine(Transition());
}

// Runs over several frames: plays the animation, waits it out, then enables the painter and lets
// Update paint. Exit can stop it during the wait, and then no enter event is sent.
Routine ColorPaintingState::Transition() {
    AnimationControllerProxy* proxy =
        targetTransform ? targetTransform->GetComponent<AnimationControllerProxy>() : nullptr;
    float duration = 0.0f;
    if (proxy != nullptr) {
        proxy->SetEnabled(true);
        proxy->Play(kTransition, duration);
    }
    // Without an animation proxy duration stays 0 and the wait is 0.25 seconds; a duration of 1.5
    // gives 1.75.
    co_await WaitForSeconds{duration + 0.25f};
    // The piece may go away during the wait, and proxy is a raw pointer taken from it, so the
    // handle is asked again before the pointer is used.
    if (proxy != nullptr && targetTransform) proxy->SetEnabled(false);
    if (Painter* p = painter.Get()) {
        p->SetEnabled(true);
        p->subject = target;
    }
    entered_ = true;
    routine_ = 0;
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::EnterColorPainting);
}

// The piece keeps turning during the transition, but painting waits for entered_. The touch's
// phase is not checked, so a held finger paints on every frame.
void ColorPaintingState::Update() {
    if (entered_) {
        if (const auto touch = TouchUtility::FirstTouchOffUI(); touch && painter) painter->PaintAt(touch->position);
    }
    Spin(targetTransform, system->engine().time().deltaTime);
}

void ColorPaintingState::Reset() {
    if (PaintingController* t = target.Get()) t->ResetState();
}

void ColorPaintingState::Exit() {
    if (routine_ != 0) system->StopRoutine(routine_);
    routine_ = 0;
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::ExitColorPainting);
}

void ColorPaintingState::ChangePainterColor(const glm::vec4& color) {
    if (Painter* p = painter.Get()) p->color = color;
}

// --- decals ----------------------------------------------------------------------------------

DecalPaintingState::DecalPaintingState(PlaySystem& owner, PaintingController* target_, Painter* painter_,
                                       SceneObject* targetTransform_)
    : PlayState(owner), target(target_), painter(painter_), targetTransform(targetTransform_) {}

DecalPaintingState::~DecalPaintingState() {
    ReleaseColorTexture();
}

void DecalPaintingState::Enter() {
    if (Painter* p = painter.Get()) {
        p->SetEnabled(true);
        p->color = glm::vec4(1.0f);
        p->subject = target;
    }
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::EnterDecalPainting);
    // The copy is taken before the first stamp, so it holds the piece as the colour step left it,
    // and that is what Reset goes back to.
    if (PaintingController* t = target.Get()) colorTexture = t->GetCopyTexture();
}

void DecalPaintingState::Update() {
    // One stamp per tap: only a touch's first frame stamps.
    if (const auto touch = TouchUtility::FirstTouchOffUI(); touch && touch->phase == TouchPhase::Began && painter) {
        painter->PaintAt(touch->position);
    }
    Spin(targetTransform, system->engine().time().deltaTime);
}

void DecalPaintingState::Reset() {
    PaintingController* t = target.Get();
    if (t == nullptr || !colorTexture) return;
    t->SetTexture(std::move(colorTexture));  // the controller owns it from here on
    // A fresh copy is needed for the next reset: with none held, the check above would return
    // early and later stamps would stay.
    colorTexture = t->GetCopyTexture();
}

void DecalPaintingState::Exit() {
    ReleaseColorTexture();
    if (Painter* p = painter.Get()) p->sceneObject().SetActive(false);
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::ExitDecalPainting);
}

// The brush stays on the painter after this state is gone; PlaySystem::StartLevel puts the level's
// own texture back.
void DecalPaintingState::ChangeDecalTexture(std::shared_ptr<Texture> texture) {
    if (Painter* p = painter.Get()) p->brushTexture = std::move(texture);
}

// Both Exit and the destructor come here; after the first call colorTexture is empty and the
// second does nothing. The destructor's call matters when the state is dropped without an Exit, as
// PlaySystem::OnDestroy does.
void DecalPaintingState::ReleaseColorTexture() {
    if (colorTexture && colorTexture->IsCreated()) colorTexture->Release();
    colorTexture.reset();
}

}  // namespace ww
