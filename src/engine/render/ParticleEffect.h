#pragma once
// A simple particle effect: bursts and continuous emission from a point, sphere or cone; each
// particle has a lifetime, a speed, a size and a colour that change over its life, and is drawn
// as a camera-facing quad. Simulation runs in OnUpdate on scaled time.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace ww {

enum class EmitShape {
    Point,   // every particle starts at the origin, moving in a random direction
    Sphere,  // inside a sphere of shapeRadius, moving outwards
    Cone,    // from a disc of shapeRadius, moving within coneAngle of the local +Y axis
};

struct Particle {
    glm::vec3 position{0.0f};  // world space (object space when not worldSpace)
    glm::vec3 velocity{0.0f};
    float age = 0.0f;  // seconds
    float lifetime = 1.0f;
    float startSize = 0.1f;
    float rotation = 0.0f;  // radians, about the view axis
};

// What an effect emits, as one value: content describes an effect with designated initialisers
// (ParticleEffectDef{.duration = 0.4f, .burstCount = 12, ...}) and hands it to Define.
struct ParticleEffectDef {
    // --- emission ------------------------------------------------------------------------------
    float duration = 1.0f;      // seconds of one emission cycle
    bool loop = false;          // repeat cycles (a burst at the start of each) until Stop()
    bool playOnAwake = true;    // Play() whenever the component becomes active and enabled
    int burstCount = 20;        // emitted at once at the start of each cycle
    float rateOverTime = 0.0f;  // particles per second during a cycle (continuous emission)
    int maxParticles = 500;
    EmitShape shape = EmitShape::Sphere;
    float shapeRadius = 0.1f;
    float coneAngle = 25.0f;  // degrees

    // --- each particle -------------------------------------------------------------------------
    glm::vec2 startLifetime{0.6f, 1.0f};           // seconds, random in [x, y]
    glm::vec2 startSpeed{1.0f, 2.5f};              // scene units per second
    glm::vec2 startSize{0.08f, 0.16f};             // scene units
    float gravity = 0.0f;                          // scene units per second², pulling along -Y
    float drag = 0.0f;                             // fraction of speed lost per second
    glm::vec2 sizeOverLife{1.0f, 0.0f};            // size factor at birth and at death (linear between)
    glm::vec4 startColor{1.0f, 0.9f, 0.6f, 1.0f};  // colour at birth and at death (linear between)
    glm::vec4 endColor{1.0f, 0.5f, 0.1f, 0.0f};
    bool worldSpace = true;            // particles stay behind when the object moves
    bool additive = false;             // additive blending (sparks, glows) instead of alpha
    std::shared_ptr<Texture> texture;  // nullptr: a soft round dot
    std::uint32_t seed = 0;            // 0: a different sequence per effect; else each Play() repeats it
};

class ParticleEffect : public Component, public ParticleEffectDef {
public:
    // Takes every setting of `def`; the particles alive and the cycle under way are kept.
    void Define(const ParticleEffectDef& def) { static_cast<ParticleEffectDef&>(*this) = def; }

    // --- control -------------------------------------------------------------------------------
    // Starts (or restarts) a cycle, with its burst.
    void Play();
    // Ends emission; living particles fade out unless `clear`.
    void Stop(bool clear = false);
    // Emitting, or a finished non-looping cycle whose particles still live.
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsEmitting() const { return emitting_; }
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    void Clear() { particles_.clear(); }
    // Advances the simulation (OnUpdate calls it with the frame's scaled delta time).
    void Simulate(float deltaSeconds);

    [[nodiscard]] const std::vector<Particle>& Particles() const { return particles_; }
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(particles_.size()); }
    [[nodiscard]] float Size(const Particle& p) const;
    [[nodiscard]] glm::vec4 Color(const Particle& p) const;

    // Camera-facing quads (world space) for a camera with these right and up axes.
    Mesh& BuildMesh(const glm::vec3& cameraRight, const glm::vec3& cameraUp);
    [[nodiscard]] const Material& DrawMaterial();

    void OnEnable() override;
    // Switched off (or its object deactivated), an effect stops and drops its particles.
    void OnDisable() override;
    void OnUpdate() override;
    std::string TypeName() const override { return "ParticleEffect"; }
    void Report(nlohmann::json& out) const override;

private:
    float Random01();
    void SpawnOne();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    int emittedInCycle_ = 0;  // by the continuous rate, this cycle
    std::mt19937 rng_;
    bool seeded_ = false;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool materialAdditive_ = false;
};

}  // namespace ww
