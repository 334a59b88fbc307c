/*
 * Drives one tool from the drop to its end. The release on the event bus hands the body to
 * gravity, and each physics step then casts a ray upward; the first collider it meets freezes the
 * body, and from then on code moves the tool by hand, wearing its health and paying gold. Steps
 * run only while the run-wide canDrop gate is open and this tool's _canGo is true. Worn health, a
 * clamp, the height limit and a failed flight all end in ShatterMergable, which starts a single
 * routine that unregisters the tool and later destroys it.
 */
#include "game/CarvingStage/MergableDrop.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/CoinEffect.h"
#include "game/CarvingStage/MergablePieces.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/Periphery/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

void ShowEffect(const Handle<ParticleEffect>& effect) {
    if (ParticleEffect* fx = effect.Get()) {
        fx->sceneObject().SetActive(true);
        fx->Play();
    }
}

void RemoveEffect(const Handle<ParticleEffect>& effect) {
    if (ParticleEffect* fx = effect.Get()) fx->engine().Destroy(&fx->sceneObject());
}

void HideLabel(MergableController* controller) {
    if (!controller) return;
    if (SceneObject* label = controller->textObject.Get()) label->SetActive(false);
}

}  // namespace

void MergableDrop::OnEnable() {
    _mergableController = GetComponent<MergableController>();
    _rigidbody = GetComponent<Rigidbody>();
    // The bend scale is taken from the health at the first enable only, so enabling a worn tool
    // again does not rescale its blade. A health of 3 gives a scale of 33.3 per second.
    if (_startHealth <= 0.0f) {
        _startHealth = _health;
        _blendValue = _health > 0.0f ? 100.0f / _health : 0.0f;
    }
    EventManager::Bus().MergableDrop.Add(this, &MergableDrop::MergableDropState);
    // A tool that joins the board while a drop is under way (a restore still placing tools
    // when Drop was pressed) would otherwise sit on the hidden board, and the stage would wait
    // for it for ever.
    if (Run().canDrop && !_released) MergableDropState();
}

void MergableDrop::OnDisable() {
    EventManager::Bus().MergableDrop.Remove(this, &MergableDrop::MergableDropState);
}

void MergableDrop::MergableDropState() {
    _released = true;
    // Gravity moves only a non-kinematic body, so both flags change together; FirstHit sets them
    // back.
    if (Rigidbody* body = _rigidbody.Get()) {
        body->useGravity = true;
        body->isKinematic = false;
    }
    EventManager::Bus().BlockTouchState(false);
    sceneObject().SetLayerRecursively(kDroppedLayer);
    // The shadow lies on the board's tile; falling with the tool it would smear across the stage.
    if (SceneObject* shadow = _boardShadow.Get()) shadow->SetActive(false);
    // So is the tier badge: in flight it would be drawn over the log and the target card.
    HideLabel(_mergableController.Get());
}

glm::vec3 MergableDrop::RayOrigin() const {
    const SceneObject* start = _rayStartPos.Get();
    return start ? start->Position() : sceneObject().Position();
}

void MergableDrop::OnFixedUpdate() {
    if (!Run().canDrop || !_canGo) return;
    const float dt = engine().time().fixedDeltaTime;

    RaycastHit hit;
    const bool didHit = Physics::Raycast(RayOrigin(), kWorldUp, hit, _rayRange, _layerMask);
    if (didHit && !_canFallDown) {
        if (!hit.collider) return;
        FirstHit(*hit.collider);
    }
    // The step of the first hit also comes through here, so the tool starts advancing at once. A
    // false return skips the height test, as the shatter is already ordered.
    if (_canFallDown && !StuckStep(dt)) return;

    const float height = sceneObject().Position().y;
    if (height > kHeightLimit) {
        ShatterMergable(false);
        return;
    }
    // Flight time counts only after the release and before a hit, so a stuck tool cannot time out.
    if (_released && !_canFallDown) {
        _flightTime += dt;
        if (_flightTime >= _maxFlightTime || height < _lowestHeight) ShatterMergable(false);
    }
}

void MergableDrop::FirstHit(Collider& collider) {
    _startClamp = &collider;
    if (Rigidbody* body = _rigidbody.Get()) {
        // From here StuckStep sets the position, so physics must let go of the body.
        body->isKinematic = true;
        body->useGravity = false;
    }
    _canFallDown = true;
    ShowEffect(_woodImpactParticle);
    ShowEffect(_smokeParticle);
    ShowEffect(_bladeFractureParticle);
    // Empty when the ray met something without a ClampElement; the tool then still advances and
    // wears, but reports to no clamp.
    _clampElement = collider.sceneObject().GetComponent<ClampElement>();
    if (Animator* handle = _handleAnimator.Get(); handle && !handle->GetBool("Impact")) handle->SetBool("Impact", true);
    if (MergableManager* mergables = MergableManager::Instance()) mergables->Carve();
    HideLabel(_mergableController.Get());
}

bool MergableDrop::StuckStep(float dt) {
    if (ClampElement* clamp = _clampElement.Get()) {
        clamp->AssignMergable(this, RayOrigin());
        if (!_canGo) return false;  // the clamp ordered the shatter: nothing more this step
    }
    // With fallSpeed 1, a slowdown of 2 and a step of 0.02 s, the tool rises 0.01 units and the
    // holder is shifted by a further 0.007.
    const glm::vec3 d = kWorldUp * dt * fallSpeed / LevelManager::ToolSlowdown();
    SceneObject& self = sceneObject();
    self.SetPosition(self.Position() + d);
    if (SceneObject* holder = _meshHolder.Get()) holder->SetPosition(holder->Position() + d / 1.4f);

    _health -= dt;
    if (SkinnedMeshRenderer* blade = _bladeMesh.Get()) {
        // The bend runs from 60 at full health to 100 at zero: a tool that began with health 3 and
        // has 1.5 left gets (100 - 50) / 2.5 + 60 = 80.
        blade->SetBlendShapeWeight(0, (100.0f - _health * _blendValue) / 2.5f + 60.0f);
    }
    _goldTimeInterval -= dt;
    const bool worn = _health <= 0.0f;
    if (worn) ShatterMergable(true);
    // A payout that falls due in the step the health runs out is still made.
    if (_goldTimeInterval <= 0.0f) Payout();
    return !worn;
}

void MergableDrop::Payout() {
    _goldTimeInterval = 1.0f;
    // The fraction is carried over: at 0.4 gold per payout the carry goes 0.4, 0.8, 1.2, so the
    // third payout pays 1 and keeps 0.2. The added 1e-4 lets a sum such as 0.99999 count as 1, and
    // the max below keeps the carry from going negative when that happens.
    _goldCarry += _goldAmount * LevelManager::PayoutFactor();
    const int paid = static_cast<int>(std::floor(_goldCarry + 1e-4f));
    if (paid <= 0) return;  // below one gold: the fraction waits for the next payout
    _goldCarry = std::max(0.0f, _goldCarry - static_cast<float>(paid));

    if (AudioManager::VibroOnOffCheck() <= 0) Haptics::HeavyImpact();
    if (AudioManager* audio = AudioManager::Instance()) audio->Play(AudioManager::AudioEnums::Coin, 0.2f);
    if (_coin) {
        if (SceneObject* copy = engine().Instantiate(_coin, RayOrigin(), _coin.rotation)) {
            if (CoinEffect* coin = copy->GetComponentInChildren<CoinEffect>(true))
                coin->CoinMotion(static_cast<float>(paid));
        }
    }
    GoldManager::AddPayout(paid);
}

void MergableDrop::ShatterMergable(bool sparkParticle) {
    if (_shattering) return;
    StartRoutine(ShatterCor(sparkParticle));
}

Routine MergableDrop::ShatterCor(bool sparkParticle) {
    // Both flags are set before the wait: _shattering turns away later requests, and _canGo stops
    // the physics steps.
    _shattering = true;
    _canGo = false;
    MergableController* controller = _mergableController.Get();
    const glm::vec3 origin = RayOrigin();
    if (controller) {
        if (MergablePieces* pieces = controller->mergablePieces.Get()) pieces->ShatterAnim(origin);
        controller->isFounded = true;
    }
    HideLabel(controller);
    RemoveEffect(_woodImpactParticle);
    RemoveEffect(_smokeParticle);
    RemoveEffect(_bladeFractureParticle);
    if (sparkParticle) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play(AudioManager::AudioEnums::MergableShatter, 0.3f);
        if (ParticleEffect* sparks = _sparkParticle.Get()) {
            sparks->sceneObject().SetActive(true);
            sparks->sceneObject().SetPosition(origin);
            sparks->Play();
        }
    }
    if (controller) {
        // Leaving the registry lets StageController start the return to the board without waiting
        // for the two seconds below.
        if (MergableManager* mergables = MergableManager::Instance()) mergables->Unregister(controller);
    }
    co_await WaitForSeconds{2.0f};
    engine().Destroy(&sceneObject());
}

void MergableDrop::Report(nlohmann::json& out) const {
    out["health"] = _health;
    out["stuck"] = _canFallDown;
    out["shattering"] = _shattering;
}

}  // namespace ww
