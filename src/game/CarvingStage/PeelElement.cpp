/*
 * Peels one bark skin. ChangeMaterial marks it peeled and starts a tween that writes the fade into
 * the renderer's property block; a flat skin is switched off when the fade ends after 1.5 seconds,
 * while a curved one is then released to physics and switched off 3 seconds later, 4.5 in all.
 */
#include "game/CarvingStage/PeelElement.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/Periphery/AudioManager.h"

namespace ww {

namespace {
const PropertyId kPeeling{"_Peeling"};
}  // namespace

void PeelElement::OnCreate() {
    _renderer = GetComponent<MeshRenderer>();
    // Starts from the renderer's own block, so later writes keep its other properties.
    if (MeshRenderer* renderer = _renderer.Get()) renderer->GetPropertyBlock(mbpPeel);
}

void PeelElement::WritePeeling(float value) {
    mbpPeel.SetFloat(kPeeling, value);
    if (MeshRenderer* renderer = _renderer.Get()) renderer->SetPropertyBlock(mbpPeel);
}

void PeelElement::ChangeMaterial(bool isCurve) {
    if (isPeeled) return;
    // Set at the start of the fade, not at its end, so a save made meanwhile already counts the
    // section as peeled.
    isPeeled = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOncePerFrame(AudioManager::AudioEnums::Peel, 0.5f);
    SceneObject* self = &sceneObject();
    TweenSystem::Of(engine()).KillByTag(TweenKey::Of(self));

    const Handle<PeelElement> me(this);
    TweenHandle fade = Tweens::Value(self, 0.0f, 1.0f, kPeelSeconds, [me](float v) {
        if (PeelElement* p = me.Get()) p->WritePeeling(v);
    });
    const Handle<SceneObject> skin(self);
    if (!isCurve) {
        fade.OnComplete([skin] {
            if (SceneObject* s = skin.Get()) s->SetActive(false);
        });
        return;
    }
    Tweens::Sequence(self)
        .Append(fade)
        .AppendCallback([skin] {
            SceneObject* s = skin.Get();
            Rigidbody* body = s ? s->GetComponent<Rigidbody>() : nullptr;
            if (!body) return;
            // A kinematic body ignores forces, so it is freed before the push.
            body->isKinematic = false;
            body->useGravity = true;
            body->AddForce(glm::vec3(0.0f, -300.0f, 600.0f), ForceMode::Force);
        })
        .AppendInterval(kFallSeconds)
        .AppendCallback([skin] {
            if (SceneObject* s = skin.Get()) s->SetActive(false);
        });
}

}  // namespace ww
