/*
 * Simulates particles on the CPU and turns them into one camera-facing quad mesh with its
 * material. OnUpdate hands the frame's delta time to Simulate, which moves and ages the living,
 * removes the dead, then emits what the rate and the cycle ask for through Emit and SpawnOne.
 * Random numbers all come from Random01, so the number and order of its calls decide what a given
 * seed produces. BuildMesh and DrawMaterial read the current particles and settings without
 * advancing time.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/Engine.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

// A soft round dot: full in the middle, fading to nothing at the rim.
std::shared_ptr<Texture> SoftDot() {
    static std::shared_ptr<Texture> dot = [] {
        constexpr int kSize = 32;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The half offset samples texel centres, so the dot is symmetric: x = 0 gives
                // -0.97 and x = 31 gives +0.97.
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
                px[i] = px[i + 1] = px[i + 2] = 255;
                // Smoothstep flattens the ramp at the middle and the rim. Halfway out, a = 0.5
                // gives 0.25 x 2 = 0.5, an alpha of about 128.
                px[i + 3] = static_cast<std::uint8_t>(std::lround(a * a * (3.0f - 2.0f * a) * 255.0f));
            }
        }
        return Texture::FromPixels(kSize, kSize, std::move(px));
    }();
    return dot;
}

// The seeds handed to effects without one of their own, one sequence per engine (Engine::State)
// so that an engine's effects play alike whatever other engines do.
struct Seeds {
    std::uint32_t next = 0x9e3779b9u;
};

// Advances the engine's sequence by one step; the unsigned arithmetic wraps at 32 bits by design
// of the type.
std::uint32_t NextSeed(Engine& engine) {
    std::uint32_t& next = engine.State<Seeds>().next;
    next = next * 1664525u + 1013904223u;
    return next;
}

}  // namespace

// Seeding waits for the first draw, so effects without a seed take theirs in the order in which
// they first emit.
float ParticleEffect::Random01() {
    if (!seeded_) {
        rng_.seed(seed != 0 ? seed : NextSeed(engine()));
        seeded_ = true;
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleEffect::Play() {
    if (seed != 0) {
        // A fixed seed replays the same particles on every Play.
        rng_.seed(seed);
        seeded_ = true;
    }
    // The cycle counters restart before the burst. Burst particles are not counted in
    // emittedInCycle_, and particles still alive from an earlier cycle stay.
    emitting_ = true;
    cycleTime_ = 0.0f;
    emittedInCycle_ = 0;
    Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

bool ParticleEffect::IsPlaying() const {
    return emitting_ || (!loop && !particles_.empty());
}

void ParticleEffect::SpawnOne() {
    Particle p;
    auto range = [&](const glm::vec2& r) { return r.x + (r.y - r.x) * Random01(); };
    // A uniformly random unit vector.
    const float z = Random01() * 2.0f - 1.0f;
    const float phi = Random01() * glm::two_pi<float>();
    // A uniform height z with a uniform angle covers the sphere evenly; z = 0.6 gives a circle of
    // radius 0.8. The max keeps rounding from putting a negative number under the root.
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 randomDir(s * std::cos(phi), s * std::sin(phi), z);
    glm::vec3 localPos(0.0f);
    glm::vec3 localDir = randomDir;
    switch (shape) {
        case EmitShape::Point:
            break;
        case EmitShape::Sphere:
            // Volume grows with the cube of the radius, so the cube root spreads particles evenly:
            // a draw of 0.125 lands at half the radius.
            localPos = randomDir * shapeRadius * std::cbrt(Random01());
            break;
        case EmitShape::Cone: {
            // For a disc the area grows with the square, hence the square root: a draw of 0.25
            // lands at half the radius.
            const float r = shapeRadius * std::sqrt(Random01());
            const float a = Random01() * glm::two_pi<float>();
            localPos = glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
            const float spread = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
            // Drawing the cosine, not the angle, spreads directions evenly over the cap. With a 60
            // degree cone, a draw of 0.5 gives 0.75, about 41 degrees off the axis.
            const float cosT = 1.0f - Random01() * (1.0f - std::cos(spread));
            const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
            const float b = Random01() * glm::two_pi<float>();
            localDir = glm::vec3(sinT * std::cos(b), cosT, sinT * std::sin(b));
            break;
        }
    }
    const float speed = range(startSpeed);
    if (worldSpace) {
        p.position = sceneObject().TransformPoint(localPos);
        // Normalising keeps the object's scale out of the speed, while the start position above
        // goes through the full transform.
        p.velocity = glm::normalize(sceneObject().TransformDirection(localDir)) * speed;
    } else {
        p.position = localPos;
        p.velocity = localDir * speed;
    }
    // The lower bound keeps age / lifetime in Size and Color from dividing by zero.
    p.lifetime = std::max(range(startLifetime), 1e-3f);
    p.startSize = range(startSize);
    p.rotation = Random01() * glm::two_pi<float>();
    particles_.push_back(p);
}

void ParticleEffect::Emit(int count) {
    // Requests beyond the room left are dropped: 490 alive of 500 and 20 asked for gives 10. Room
    // is negative after maxParticles is lowered below the living count, and then nothing spawns.
    const int room = std::max(maxParticles, 0) - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) SpawnOne();
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // Clamping at zero makes a long step stop the particle instead of reversing it: drag 5
        // with dt 0.25 would give a factor of -0.25.
        if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
    }
    // The dead leave before emission, so their places are free for this step's new particles,
    // which are first aged in the next step.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!emitting_) return;
    cycleTime_ += dt;
    const float cycle = std::max(duration, 1e-3f);
    // Continuous emission owes rate x elapsed cycle time in all; counting against that total
    // (not adding up per-step fractions) keeps rounding drift from losing particles.
    const double owed =
        std::floor(static_cast<double>(std::max(rateOverTime, 0.0f)) * std::min(cycleTime_, cycle) + 1e-4);
    // At 10 per second and steps of 0.25 s, owed goes 2, 5 and due is 2, then 3. Lowering the rate
    // mid-cycle can make due negative, which pauses emission until the total catches up.
    const int due = static_cast<int>(owed) - emittedInCycle_;
    if (due > 0) {
        Emit(due);
        // Counts what was due even if Emit had no room, so particles lost to the cap are not made
        // up later.
        emittedInCycle_ += due;
    }
    if (cycleTime_ >= cycle - 1e-6f) {
        if (loop) {
            // The overshoot carries into the next cycle, keeping the loop's rhythm independent of
            // the frame rate: 1.1 s of a 1 s cycle leaves 0.1 s.
            cycleTime_ = std::max(0.0f, cycleTime_ - cycle);
            emittedInCycle_ = 0;
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

float ParticleEffect::Size(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startSize * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * t);
}

glm::vec4 ParticleEffect::Color(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}

// Rewrites the one mesh this effect owns, so the returned quads face the given axes only until the
// next call.
Mesh& ParticleEffect::BuildMesh(const glm::vec3& right, const glm::vec3& up) {
    if (!mesh_) {
        mesh_ = Mesh::Create("particles");
        mesh_->MarkDynamic();
    }
    // Only this effect edits its mesh, so its quads' texture corners and triangles depend on the
    // particle count alone: they are grown or cut when the count changes and otherwise left as
    // they are (the index check stays cached too). Corners and colours are written in place.
    const std::size_t vertices = 4 * particles_.size();
    if (static_cast<std::size_t>(mesh_->VertexCount()) != vertices ||
        mesh_->Triangles().size() != 6 * particles_.size()) {
        auto& uv = mesh_->EditUV0();
        auto& tri = mesh_->EditTriangles();
        uv.resize(std::min(uv.size(), vertices));
        tri.resize(std::min(tri.size(), 6 * particles_.size()));
        // Starts at the first missing quad: growing from 2 to 3 particles begins at b = 8 and
        // appends corners 8 to 11.
        for (auto b = static_cast<std::uint32_t>(uv.size()); b < vertices; b += 4) {
            uv.insert(uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
            tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        mesh_->EditPositions().resize(vertices);
        mesh_->EditColors().resize(vertices);
    }
    // Taken after the resizing above, which may move the storage.
    glm::vec3* pos = mesh_->EditPositions().data();
    glm::vec4* col = mesh_->EditColors().data();
    const glm::mat4 toWorld = worldSpace ? glm::mat4(1.0f) : sceneObject().LocalToWorld();
    for (const Particle& p : particles_) {
        const float half = 0.5f * Size(p);
        // Rotates the camera axes by the particle's angle and scales them to half its size, so
        // centre ± r ± u are the four corners.
        const float c = std::cos(p.rotation) * half, s = std::sin(p.rotation) * half;
        const glm::vec3 r = right * c + up * s;
        const glm::vec3 u = up * c - right * s;
        // In object space only the centre is transformed; the object's scale spreads particles
        // apart but does not enlarge their quads.
        const glm::vec3 centre = worldSpace ? p.position : glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
        pos[0] = centre - r - u;
        pos[1] = centre + r - u;
        pos[2] = centre + r + u;
        pos[3] = centre - r + u;
        pos += 4;
        const glm::vec4 colour = Color(p);
        col[0] = col[1] = col[2] = col[3] = colour;
        col += 4;
    }
    return *mesh_;
}

const Material& ParticleEffect::DrawMaterial() {
    if (!material_ || materialAdditive_ != additive) {
        material_ = Material::Create(additive ? "ParticleAdditive" : "Particle");
        materialAdditive_ = additive;
    }
    // Set on every call, so a changed texture shows without rebuilding the material.
    material_->SetTexture("_MainTex", texture ? texture : SoftDot());
    return *material_;
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Stop(true);
}

void ParticleEffect::OnUpdate() {
    Simulate(engine().time().deltaTime);
}

void ParticleEffect::Report(nlohmann::json& out) const {
    out["playing"] = IsPlaying();
    out["particles"] = ParticleCount();
}

}  // namespace ww
