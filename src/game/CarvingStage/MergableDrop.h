#pragma once
// The stage side of a tool item. From the Drop press on it is driven every physics step: it
// looks straight up for a clamp, sticks to the first thing its ray meets, then advances at a
// level-dependent speed while its blade bends, its health runs down and it pays gold once per
// second, until it shatters. It also shatters when a clamp or the log orders it to, when it
// rises above height 16, and when it never meets anything (it fell below the stage, or it has
// been in flight too long), so that every drop comes to an end.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

#include <cstdint>

namespace ww {

class Animator;
class ClampElement;
class Collider;
class MergableController;
class ParticleEffect;
class Rigidbody;
class SkinnedMeshRenderer;

class MergableDrop : public Component {
public:
    static constexpr int kDroppedLayer = 6;
    // A tool above this height shatters (without sparks).
    static constexpr float kHeightLimit = 16.0f;

    Handle<SceneObject> _rayStartPos;  // editor value: ray origin, coin and spark point
    float fallSpeed = 1.0f;            // editor value: scene units per second at level 1, along world up
    float _rayRange = 1.0f;            // editor value
    float _goldAmount = 1.0f;          // editor value: gold per payout
    float _health = 3.0f;              // editor value; seconds of contact left
    float _goldTimeInterval = 1.0f;    // seconds until the next payout
    std::uint32_t _layerMask = 0;      // editor value: layers the ray tests

    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        // Global gate for every tool: false at the start of a run, true from the Drop press
        // until the return to the board clears it.
        bool canDrop = false;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    bool _canGo = true;         // false from the first shatter request on
    bool _canFallDown = false;  // true once the ray has hit (the tool is stuck)

    Handle<MergableController> _mergableController;  // fetched when enabled
    Handle<Rigidbody> _rigidbody;                    // fetched when enabled
    Handle<ParticleEffect> _woodImpactParticle;      // editor value; may be empty
    Handle<ParticleEffect> _sparkParticle;           // editor value; may be empty
    Handle<ParticleEffect> _smokeParticle;           // editor value; may be empty
    Handle<ParticleEffect> _bladeFractureParticle;   // editor value; may be empty
    Handle<Collider> _startClamp;                    // what the ray hit first
    Handle<ClampElement> _clampElement;              // the clamp on _startClamp, or empty
    float _blendValue = 0.0f;                        // 100 / starting health
    Handle<SkinnedMeshRenderer> _bladeMesh;          // editor value; blend shape 0 bends it
    Handle<SceneObject> _meshHolder;                 // editor value; may be empty
    Handle<SceneObject> _boardShadow;                // editor value; may be empty: hidden at the release
    Template _coin;                                  // editor value: the coin copied per payout
    Handle<Animator> _handleAnimator;                // editor value; bool "Impact"

    // A released tool that has met nothing after this many seconds, or has fallen below
    // _lowestHeight, shatters without sparks.
    float _maxFlightTime = 6.0f;   // editor value
    float _lowestHeight = -30.0f;  // editor value (world height)

    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

    // The release: the body falls, the tools stop reacting to touch, the tool moves to layer 6.
    void MergableDropState();
    // Starts the shatter routine (once per tool: later requests find it already shattering).
    void ShatterMergable(bool sparkParticle);

    // The ray origin in world space (the tool's own position without one).
    [[nodiscard]] glm::vec3 RayOrigin() const;
    [[nodiscard]] bool IsShattering() const { return _shattering; }
    [[nodiscard]] bool IsReleased() const { return _released; }
    // Seconds of flight since the release, while nothing has been hit.
    [[nodiscard]] float FlightTime() const { return _flightTime; }

    std::string TypeName() const override { return "MergableDrop"; }
    void Report(nlohmann::json& out) const override;

private:
    void FirstHit(Collider& collider);
    // One stuck step; false when the step must end (a shatter request came in).
    bool StuckStep(float dt);
    void Payout();
    Routine ShatterCor(bool sparkParticle);

    bool _released = false;
    bool _shattering = false;
    float _flightTime = 0.0f;
    float _startHealth = 0.0f;
    // Fractions of _goldAmount not yet paid: every payout pays (and shows) whole gold only.
    float _goldCarry = 0.0f;
};

}  // namespace ww
