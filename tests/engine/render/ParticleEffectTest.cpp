// Particle emission, life and drawing data, stepped by hand or by the engine.

#include "engine/render/ParticleEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace ww::test {
namespace {

// Builds an engine with a fixed 0.1 s frame and one object at (3, 0, 0) whose effect has been
// stopped and emptied, so each test starts from no particles. A test then sets the effect's
// fields, starts it with Play or Emit, and moves time on with Simulate; only the activation test
// lets the engine run frames. Results are read back from the particle list and from the mesh that
// BuildMesh fills. Fields must be set before Play, because the burst comes out inside that call.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        EngineConfig config;
        config.fixedFrameTime = 0.1f;
        engine = std::make_unique<Engine>(config);
        object = engine->CreateObject("fx");
        object->SetPosition({3, 0, 0});
        fx = object->AddComponent<ParticleEffect>();
        // Set after AddComponent, so it is too late to hold back the first play; the Stop at the
        // end of SetUp undoes that one.
        fx->playOnAwake = false;
        fx->seed = 7;
        // Both values of each pair are equal, which lets the tests count on exactly 1 s of life, 2
        // units per second and a size of 0.2.
        fx->startLifetime = {1.0f, 1.0f};
        fx->startSpeed = {2.0f, 2.0f};
        fx->startSize = {0.2f, 0.2f};
        fx->Stop(true);  // it played on being added
    }
    void TearDown() override { SetLogToStderr(true); }

    // Object and effect are made through this engine and held as plain pointers, so neither may be
    // used once it is gone.
    std::unique_ptr<Engine> engine;
    SceneObject* object = nullptr;
    ParticleEffect* fx = nullptr;
};

TEST_F(Particles, BurstLivesItsLifetimeThenTheEffectEnds) {
    fx->burstCount = 12;
    fx->Play();
    EXPECT_EQ(fx->ParticleCount(), 12);
    EXPECT_TRUE(fx->IsPlaying());
    // Half of the 1 s life at speed 2 carries a particle 1 unit. It may start up to 0.1 off the
    // centre, hence the loose distance tolerance below.
    fx->Simulate(0.5f);
    EXPECT_EQ(fx->ParticleCount(), 12);
    for (const Particle& p : fx->Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(p.position, glm::vec3(3, 0, 0)), 1.0f, 0.1f + 1e-4f)
            << "moved 1 unit from within the 0.1 sphere";
    }
    // Total age is now 1.1 s, past the 1 s lifetime. With no particles left and nothing more to
    // emit, the effect ends by itself.
    fx->Simulate(0.6f);
    EXPECT_EQ(fx->ParticleCount(), 0);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(Particles, ContinuousRateEmitsOverTheDuration) {
    fx->burstCount = 0;
    fx->rateOverTime = 40.0f;
    fx->duration = 0.5f;
    // Ten seconds of life outlasts the simulated second, so the count is the number emitted, with
    // no deaths mixed in: 40 * 0.5 = 20.
    fx->startLifetime = {10.0f, 10.0f};
    fx->Play();
    for (int i = 0; i < 20; ++i) fx->Simulate(0.05f);  // one second
    EXPECT_EQ(fx->ParticleCount(), 20) << "40/s for the 0.5 s cycle";
    EXPECT_FALSE(fx->IsEmitting());
}

TEST_F(Particles, LoopingRepeatsBurstsUntilStopped) {
    fx->burstCount = 5;
    fx->loop = true;
    fx->duration = 0.25f;
    fx->startLifetime = {10.0f, 10.0f};
    fx->Play();
    // Play gives one burst and each of the four cycle ends gives another: 5 bursts of 5 make 25.
    // Steps of 0.1 s do not line up with 0.25 s cycles, so an end can fall inside a step.
    for (int i = 0; i < 10; ++i) fx->Simulate(0.1f);  // cycles end at 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(fx->ParticleCount(), 25);
    fx->Stop();
    EXPECT_FALSE(fx->IsPlaying()) << "a stopped loop is not playing, though its particles live on";
    EXPECT_EQ(fx->ParticleCount(), 25);
    fx->Stop(true);
    EXPECT_EQ(fx->ParticleCount(), 0);
}

// The burst puts out 5, and Emit(10) may then add only 3 before reaching the cap of 8. The surplus
// is dropped without removing older particles from the count.
TEST_F(Particles, MaxParticlesCapsEveryEmission) {
    fx->maxParticles = 8;
    fx->burstCount = 5;
    fx->Play();
    fx->Emit(10);
    EXPECT_EQ(fx->ParticleCount(), 8);
}

TEST_F(Particles, SizeAndColourRunOverLife) {
    fx->burstCount = 1;
    fx->sizeOverLife = {1.0f, 0.0f};
    fx->startColor = {1, 0, 0, 1};
    fx->endColor = {0, 0, 1, 0};
    fx->Play();
    // A quarter of the 1 s life has passed, so each value is a quarter of the way to its end: size
    // 0.2 * 0.75 = 0.15, red 1 to 0.75, blue 0 to 0.25, alpha 1 to 0.75.
    fx->Simulate(0.25f);
    const Particle& p = fx->Particles()[0];
    EXPECT_NEAR(fx->Size(p), 0.15f, 1e-5f);
    const glm::vec4 c = fx->Color(p);
    EXPECT_NEAR(c.r, 0.75f, 1e-5f);
    EXPECT_NEAR(c.b, 0.25f, 1e-5f);
    EXPECT_NEAR(c.a, 0.75f, 1e-5f);
}

TEST_F(Particles, ConeEmitsWithinItsAngleOfTheObjectsUpAxis) {
    fx->shape = EmitShape::Cone;
    fx->coneAngle = 20.0f;
    fx->burstCount = 200;
    // The cap has to be at least the burst count, or fewer directions than intended would be
    // checked.
    fx->maxParticles = 200;
    fx->Play();
    // Velocities are read straight after Play, before any step. The object was only moved, never
    // turned, so its up axis is still world (0, 1, 0).
    for (const Particle& p : fx->Particles()) {
        const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 1, 0))));
        EXPECT_LE(angle, 20.0f + 1e-3f);
    }
}

TEST_F(Particles, QuadsFaceTheCameraAxesGiven) {
    fx->burstCount = 3;
    fx->Play();
    Mesh& mesh = fx->BuildMesh(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
    ASSERT_EQ(mesh.VertexCount(), 12);
    EXPECT_EQ(mesh.TriangleCount(), 6);
    for (int q = 0; q < 3; ++q) {
        // All four corners lie in the camera's plane (same z as the centre).
        const float z = fx->Particles()[static_cast<std::size_t>(q)].position.z;
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(mesh.Positions()[static_cast<std::size_t>(q * 4 + k)].z, z, 1e-5f);
        // Corners 0 and 2 are opposite each other, so their distance is the diagonal of a 0.2
        // square, about 0.283.
        EXPECT_NEAR(glm::distance(mesh.Positions()[static_cast<std::size_t>(q * 4)],
                                  mesh.Positions()[static_cast<std::size_t>(q * 4 + 2)]),
                    0.2f * std::sqrt(2.0f), 1e-4f);
    }
    EXPECT_EQ(mesh.Validate(), "");
}

TEST_F(Particles, OneMeshFollowsTheCountAsParticlesComeAndGo) {
    // The same mesh is rebuilt frame after frame; every rebuild must hold exactly the living
    // particles' quads, whether the count rose, fell, stayed or reached zero.
    struct Step {
        int emit;
        float seconds;  // simulated after emitting; particles live 1 s
        int alive;
    };
    // Traced by age: the first 3 reach 0.2 s, then 0.8 s beside 4 new ones at 0.6 s, making 7.
    // After 0.3 s more the first 3 are at 1.1 s and gone, leaving 4, which die in the next second.
    // The last 2 show that the mesh fills again after being empty.
    const Step steps[] = {{3, 0.0f, 3}, {0, 0.2f, 3}, {4, 0.6f, 7}, {0, 0.3f, 4}, {0, 1.0f, 0}, {2, 0.1f, 2}};
    fx->worldSpace = true;
    fx->sizeOverLife = {1.0f, 0.5f};
    fx->startColor = {1, 0, 0, 1};
    fx->endColor = {0, 0, 1, 0};
    // Texture corners in vertex order, counter-clockwise from (0, 0); entries 0 and 2 are
    // opposite, matching the diagonal measured below.
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "emit " << step.emit << ", then " << step.seconds << " s");
        fx->Emit(step.emit);
        fx->Simulate(step.seconds);
        ASSERT_EQ(fx->ParticleCount(), step.alive);
        const Mesh& mesh = fx->BuildMesh(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
        const auto n = static_cast<std::size_t>(step.alive);
        // These sizes are asserted, not just expected, because the loops below index all four
        // arrays by particle count.
        ASSERT_EQ(mesh.Positions().size(), 4 * n);
        ASSERT_EQ(mesh.UV0().size(), 4 * n);
        ASSERT_EQ(mesh.Colors().size(), 4 * n);
        ASSERT_EQ(mesh.Triangles().size(), 6 * n);
        EXPECT_EQ(mesh.Validate(), "");
        for (std::size_t q = 0; q < n; ++q) {
            const Particle& p = fx->Particles()[q];
            const auto b = static_cast<std::uint32_t>(4 * q);
            // Two triangles share the diagonal from corner 0 to corner 2. For the second quad b is
            // 4, giving 4, 5, 6 and 4, 6, 7.
            const std::uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(mesh.Triangles()[6 * q + k], tri[k]);
            glm::vec3 centre(0.0f);
            for (std::size_t k = 0; k < 4; ++k) {
                // The mean of the four corners is the quad's centre, which has to land on the
                // particle whatever its size.
                centre += mesh.Positions()[4 * q + k] / 4.0f;
                EXPECT_EQ(mesh.UV0()[4 * q + k], corners[k]);
                EXPECT_EQ(mesh.Colors()[4 * q + k], fx->Color(p));
            }
            EXPECT_NEAR(glm::distance(centre, p.position), 0.0f, 1e-4f) << "quad " << q;
            EXPECT_NEAR(glm::distance(mesh.Positions()[4 * q], mesh.Positions()[4 * q + 2]),
                        fx->Size(p) * std::sqrt(2.0f), 1e-4f);
        }
    }
}

TEST_F(Particles, PlayOnAwakeStartsWhenActivatedAndDeactivationClears) {
    SceneObject* holder = engine->CreateObject("spark");
    // Deactivated before the component is added, so adding it starts nothing and the burst count
    // can still be changed.
    holder->SetActive(false);
    auto* spark = holder->AddComponent<ParticleEffect>();
    spark->burstCount = 4;
    EXPECT_EQ(spark->ParticleCount(), 0);
    holder->SetActive(true);
    EXPECT_EQ(spark->ParticleCount(), 4);
    engine->RunFrames(2);
    EXPECT_TRUE(spark->IsPlaying());
    holder->SetActive(false);
    EXPECT_EQ(spark->ParticleCount(), 0);
    EXPECT_FALSE(spark->IsPlaying());
}

TEST_F(Particles, SameSeedSameParticles) {
    // Each run makes a new effect, so equal results can come only from the seed. The seed goes in
    // before Play, which draws the particles, and index 3 relies on the default burst holding at
    // least four.
    auto run = [&](std::uint32_t seed) {
        auto* e = engine->CreateObject("e")->AddComponent<ParticleEffect>();
        e->Stop(true);  // drop what it emitted on being added
        e->seed = seed;
        e->Play();
        return e->Particles()[3].velocity;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

}  // namespace
}  // namespace ww::test
