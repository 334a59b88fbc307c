/*
 * Checks rigid bodies by building small scenes of boxes, advancing them in fixed steps of 0.02 s
 * and comparing positions, velocities and ray hits with values worked out by hand. The fixture
 * supplies the engine, the physics system and the helpers that create boxes and bodies, and each
 * test gets a fresh one. The scene object's transform is the state both sides share: the
 * simulation writes a dynamic body's pose into it, while tests write to it to teleport bodies or
 * drive kinematic ones. The determinism test at the end does without the fixture and builds its
 * own engine for each run, so that two complete runs can be compared.
 */
#include "PhysicsScene.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace ww::test {
namespace {

using RigidbodyTest = PhysicsScene;

TEST_F(RigidbodyTest, FallsUnderGravityOntoABoxAndRestsOnIt) {
    Box("Floor", {0, 0, 0}, {10, 1, 10});  // top at y = 0.5
    Rigidbody* body = Body("Crate", {0, 5, 0});

    // This check ends while the crate is still in the air: after 25 steps it has dropped 9.81 *
    // 0.0004 * 325 = 1.275 to y = 3.725, well above the resting height of 1.
    Steps(25);
    // Semi-implicit Euler over 25 steps of 0.02 s: y = 5 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(body->sceneObject().Position().y, 5.0f - 9.81f * kStep * kStep * 25 * 26 / 2, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, -9.81f * kStep * 25, 1e-3f);

    // The 4 unit drop takes about 45 steps in all, so most of these 150 are left for the contact
    // to settle.
    Steps(150);
    const glm::vec3 rest = body->sceneObject().Position();
    EXPECT_NEAR(rest.y, 1.0f, 0.02f) << "a unit box rests with its bottom on the floor's top";
    EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rest.z, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
    // The dot product is the cosine of the tilt, so 0.999 allows about 2.5 degrees. Turning about
    // the vertical axis would not show here.
    EXPECT_GT(glm::dot(body->sceneObject().Rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 0.999f)
        << "a flat landing does not tip it";

    // Comparing with the measured rest height instead of 1.0 exposes slow sinking or creeping that
    // the 0.02 margin above would hide.
    Steps(100);
    EXPECT_NEAR(body->sceneObject().Position().y, rest.y, 1e-3f) << "it stays at rest";
}

TEST_F(RigidbodyTest, SwitchingToKinematicStopsItDeadAndItThenFollowsItsTransform) {
    Rigidbody* body = Body("Tool", {0, 10, 0});
    body->SetVelocity({3, 0, 0});
    Steps(20);
    // 20 steps of gravity give about -3.9 m/s. Without real speed in both x and y, the stop
    // checked below would prove nothing.
    ASSERT_LT(body->Velocity().y, -3.0f);

    body->isKinematic = true;
    body->useGravity = false;
    const glm::vec3 stopped = body->sceneObject().Position();
    // No step runs between the switch and this check, so the velocity has to read zero straight
    // after the flag is set.
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    Steps(20);
    EXPECT_EQ(body->sceneObject().Position(), stopped) << "no drift, no gravity, no leftover velocity";

    body->AddForce({0, 1000, 0}, ForceMode::Impulse);
    Steps(5);
    EXPECT_EQ(body->sceneObject().Position(), stopped) << "forces do not move a kinematic body";

    body->sceneObject().SetPosition({4, 2, 0});
    // The ray is cast before any step, so the query itself has to pick up the new transform. The
    // expected hit is the top of the unit box, 2 + 0.5.
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray{{4, 10, 0}, {0, -1, 0}}, hit)) << "rays see where the transform put it";
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    Steps(5);
    // Exact equality: stepping must not write an older simulated pose back over the position set
    // by hand.
    EXPECT_EQ(body->sceneObject().Position(), glm::vec3(4, 2, 0));

    body->isKinematic = false;
    body->useGravity = true;
    Steps(1);
    // One step from rest gives -0.196 m/s. A larger speed, or any x velocity, would mean that the
    // motion from before the switch or the impulse given while kinematic had been kept.
    EXPECT_NEAR(body->Velocity().y, -9.81f * kStep, 1e-3f) << "back to dynamic, it falls again from rest";
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicOnes) {
    Rigidbody* pusher = Body("Pusher", {-2, 0, 0}, {1, 1, 1});
    pusher->isKinematic = true;
    Rigidbody* ball = Body("Ball", {0, 0, 0});
    ball->useGravity = false;
    // The pusher advances 0.05 per step, or 2.5 m/s, and is moved before each step so that the
    // simulation sees steady motion and not one jump. Its face reaches the ball's at i = 20, with
    // the centres at -1 and 0.
    for (int i = 1; i <= 50; ++i) {
        pusher->sceneObject().SetPosition({-2.0f + 0.05f * static_cast<float>(i), 0, 0});
        Steps(1);
    }
    // The pusher's front face ends at x = 1, which puts a ball in clean contact at about 1.5; 0.9
    // leaves room for overlap in the contact.
    EXPECT_GT(ball->sceneObject().Position().x, 0.9f) << "the box in its way is pushed ahead";
    EXPECT_EQ(pusher->sceneObject().Position(), glm::vec3(0.5f, 0, 0)) << "and the pusher is not pushed back";
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOff) {
    Rigidbody* body = Body("Floating", {0, 3, 0});
    body->useGravity = false;
    body->SetVelocity({1, 0, 0});
    Steps(50);
    EXPECT_NEAR(body->sceneObject().Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(body->sceneObject().Position().x, 1.0f, 1e-3f) << "1 m/s for 1 s, no drag";
}

// Shared by the force and torque tests. The torque test reads both expected values as angular
// velocity about y.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedNow;        // x velocity right after the call
    float expectedAfterStep;  // and after one step
};

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStepAsUsual) {
    // mass 2, push of 10 along x
    const ForceCase cases[] = {
        {"force: F / m over one step", ForceMode::Force, 0.0f, 10.0f / 2.0f * kStep},
        {"acceleration: a over one step", ForceMode::Acceleration, 0.0f, 10.0f * kStep},
        {"impulse: J / m at once", ForceMode::Impulse, 5.0f, 5.0f},
        {"velocity change: at once", ForceMode::VelocityChange, 10.0f, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* body = Body(c.name, {0, 0, 0}, glm::vec3(1.0f), 2.0f);
        body->useGravity = false;
        body->AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(body->Velocity().x, c.expectedNow, 1e-4f);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.expectedAfterStep, 1e-4f);
        // A force that was not cleared after its step would act again here and double the first
        // case from 0.1 to 0.2 m/s.
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.expectedAfterStep, 1e-4f) << "a force lasts one step only";
        // The cases all spawn at the origin, so a body left behind would overlap the next one and
        // the contact would disturb its velocity.
        engine.Destroy(&body->sceneObject());
    }
}

TEST_F(RigidbodyTest, TorqueModesUseTheBoxInertia) {
    // A unit cube of mass 2 has inertia 2 (1 + 1) / 12 = 1/3 about each axis.
    const ForceCase cases[] = {
        {"torque over one step", ForceMode::Force, 0.0f, 1.0f * 3.0f * kStep},
        {"angular acceleration over one step", ForceMode::Acceleration, 0.0f, 1.0f * kStep},
        {"angular impulse at once", ForceMode::Impulse, 3.0f, 3.0f},
        {"angular velocity change at once", ForceMode::VelocityChange, 1.0f, 1.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* body = Body(c.name, {0, 0, 0}, glm::vec3(1.0f), 2.0f);
        body->useGravity = false;
        // Drag would slow the spin within the step and pull the results away from the plain torque
        // / inertia * time figures, such as 1 * 3 * 0.02 = 0.06.
        body->angularDrag = 0.0f;
        body->AddTorque({0, 1, 0}, c.mode);
        EXPECT_NEAR(body->AngularVelocity().y, c.expectedNow, 1e-3f);
        Steps(1);
        EXPECT_NEAR(body->AngularVelocity().y, c.expectedAfterStep, 1e-3f);
        engine.Destroy(&body->sceneObject());
    }
}

// The expected push is strength * (1 - distance / radius). Distance is taken from the given centre
// to the body's centre, while direction is taken from the centre lowered by the upward modifier.
// For a body at (0, 1, 0) with radius 4 and modifier 1, the distance stays 1 and the factor 0.75;
// measured from the lowered centre it would be 2 and 0.5.
struct ExplosionCase {
    const char* name;
    glm::vec3 bodyAt;
    float radius;
    float upwards;
    glm::vec3 expected;  // velocity change of a 1 kg body from an impulse of strength 8 at the origin
};

TEST_F(RigidbodyTest, ExplosionPushesAwayFromTheLoweredCentreFallingOffToTheRadius) {
    const float s = 8.0f;
    const ExplosionCase cases[] = {
        {"quarter of the radius away: 3/4 of the strength", {1, 0, 0}, 4, 0, {0.75f * s, 0, 0}},
        {"half the radius: half", {0, 0, -2}, 4, 0, {0, 0, -0.5f * s}},
        {"at the radius: nothing", {4, 0, 0}, 4, 0, {0, 0, 0}},
        {"beyond the radius: nothing", {5, 0, 0}, 4, 0, {0, 0, 0}},
        {"radius 0: full strength at any distance", {100, 0, 0}, 0, 0, {s, 0, 0}},
        {"upward modifier lowers the centre, not the distance",
         {1, 0, 0},
         4,
         1,
         0.75f * s * glm::normalize(glm::vec3(1, 1, 0))},
        {"straight above the lowered centre", {0, 1, 0}, 4, 1, {0, 0.75f * s, 0}},
    };
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* body = Body(c.name, c.bodyAt, glm::vec3(0.5f));
        body->useGravity = false;
        // Impulse mode changes the velocity at once, so it can be read without a step, before
        // contacts or drag could alter it.
        body->AddExplosionForce(s, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        const glm::vec3 v = body->Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
        engine.Destroy(&body->sceneObject());
    }
}

TEST_F(RigidbodyTest, ExplosionForceModeActsOverOneStep) {
    Rigidbody* body = Body("Piece", {2, 0, 0}, glm::vec3(0.5f), 0.5f);
    body->useGravity = false;
    body->AddExplosionForce(10.0f, {0, 0, 0}, 4.0f, 0.0f, ForceMode::Force);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    Steps(1);
    // Strength 10, halved at 2 of 4 units, divided by the mass of 0.5 and applied for 0.02 s gives
    // 0.2 m/s.
    EXPECT_NEAR(body->Velocity().x, 10.0f * 0.5f / 0.5f * kStep, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheBodyAsOneShape) {
    Box("Floor", {0, 0, 0}, {20, 1, 20});
    SceneObject* root = engine.CreateObject("Tool");
    root->SetPosition({0, 4, 0});
    auto* body = root->AddComponent<Rigidbody>();
    // The root has no collider of its own, so only the blade can hold it up. The blade starts at
    // world y = 3 and comes to rest at 1, leaving the root at 2.
    SceneObject* blade = engine.CreateObject("Blade", root);
    blade->SetLocalPosition({0, -1, 0});
    auto* box = blade->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});

    Steps(150);
    EXPECT_EQ(box->AttachedRigidbody(), body);
    EXPECT_NEAR(blade->Position().y, 1.0f, 0.02f) << "the child's box lands on the floor";
    EXPECT_NEAR(root->Position().y, 2.0f, 0.02f) << "carrying the body's object one unit above it";

    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
}

TEST_F(RigidbodyTest, AReparentedColliderJoinsOrLeavesABodyAtTheNextStepEvenAfterAQuery) {
    // Whichever comes first after the re-parenting, a scene query or a step, decides the body
    // again, and the ray meets the lid where it is.
    struct Case {
        const char* name;
        bool underBody;  // re-parented under the falling body (else from under it to a plain object)
        bool queryFirst;
    };
    const Case cases[] = {
        {"under the body", true, false},
        {"under the body, a ray cast in between", true, true},
        {"away from the body", false, false},
        {"away from the body, a ray cast in between", false, true},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects of earlier cases are not destroyed, so each case gets its own strip along z
        // where neither its boxes nor its rays meet them.
        z += 10.0f;
        Rigidbody* body = Body("Crate", {0, 20, z});
        body->useGravity = false;
        SceneObject* stand = engine.CreateObject("Stand");
        stand->SetPosition({3, 20, z});
        SceneObject* lid = Box("Lid", {3, 20, z});
        // Passing true keeps the world pose, so the lid stays at x = 3, clear of the crate,
        // whichever parent it has.
        lid->SetParent(c.underBody ? stand : &body->sceneObject(), true);
        auto* box = lid->GetComponent<BoxCollider>();
        // This step settles the starting attachment, so the re-parenting below is a real change of
        // body and not the first assignment.
        Steps(1);
        ASSERT_EQ(box->AttachedRigidbody(), c.underBody ? nullptr : body);

        lid->SetParent(c.underBody ? &body->sceneObject() : stand, true);
        if (c.queryFirst) {
            RaycastHit hit;
            ASSERT_TRUE(physics.Raycast(Ray{{3, 30, z}, {0, -1, 0}}, hit));
            EXPECT_EQ(hit.collider, box);
            EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f);
            EXPECT_EQ(box->AttachedRigidbody(), c.underBody ? body : nullptr);
        }
        // Gravity stays off until now so that the ray in between finds the lid at its starting
        // height. Ten steps then drop the crate by 0.216, taking an attached lid's top from 20.5
        // to about 20.28, below the 20.4 limit.
        body->useGravity = true;
        Steps(10);
        EXPECT_EQ(box->AttachedRigidbody(), c.underBody ? body : nullptr);
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(Ray{{3, 30, z}, {0, -1, 0}}, hit));
        EXPECT_EQ(hit.collider, box);
        if (c.underBody) {
            EXPECT_LT(hit.point.y, 20.4f) << "the lid falls with the crate";
        } else {
            EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f) << "the lid stays with its stand";
        }
    }
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Rigidbody* body = Body("Crate", {0, 5, 0});
    SceneObject* crate = &body->sceneObject();
    auto* box = crate->GetComponent<BoxCollider>();
    Steps(10);
    const float y = crate->Position().y;
    // Only the component is destroyed; the object and its collider live on. The collider must lose
    // its body at once, before another step runs.
    engine.Destroy(body);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    Steps(10);
    EXPECT_EQ(crate->Position().y, y) << "it stopped where the body was removed";
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, box);
}

TEST_F(RigidbodyTest, CollisionMatrixLetsChosenLayersPassThroughEachOther) {
    Box("Floor", {0, 0, 0}, {10, 1, 10}, 9);
    Rigidbody* ghost = Body("Ghost", {-2, 3, 0});
    ghost->sceneObject().SetLayer(8);
    Rigidbody* solid = Body("Solid", {2, 3, 0});
    solid->sceneObject().SetLayer(7);
    physics.SetLayerCollision(8, 9, false);
    EXPECT_FALSE(physics.GetLayerCollision(9, 8)) << "the matrix is symmetric";

    // With nothing to stop it, the ghost falls 19.8 units in 100 steps, to about -16.8, while the
    // solid one lands on the same floor.
    Steps(100);
    EXPECT_LT(ghost->sceneObject().Position().y, -5.0f);
    EXPECT_NEAR(solid->sceneObject().Position().y, 1.0f, 0.02f);

    physics.SetLayerCollision(8, 9, true);
    ghost->sceneObject().SetPosition({-2, 3, 0});
    // Moving the transform keeps the velocity, so without this reset the ghost would start again
    // at about -19.6 m/s.
    ghost->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(ghost->sceneObject().Position().y, 1.0f, 0.02f) << "allowed again, it lands";
}

TEST_F(RigidbodyTest, CollisionMatrixFiltersEachColliderOfABodyOnItsOwn) {
    Box("Floor", {0, 0, 0}, {10, 1, 10}, 9);
    Rigidbody* body = Body("Tool", {0, 4, 0});  // its own box on layer 0
    SceneObject* blade = engine.CreateObject("Blade", &body->sceneObject());
    blade->SetLocalPosition({0, -1, 0});  // hangs below
    blade->SetLayer(8);
    blade->AddComponent<BoxCollider>();
    physics.SetLayerCollision(8, 9, false);
    Steps(150);
    // The blade hangs lower and would touch the floor first. If it collided too, the body would be
    // held up higher than 1.
    EXPECT_NEAR(body->sceneObject().Position().y, 1.0f, 0.02f)
        << "the blade sinks into the floor; the body's own box lands on it";
}

TEST_F(RigidbodyTest, MovingADynamicBodysTransformTeleportsIt) {
    Rigidbody* body = Body("Crate", {0, 0, 0});
    body->useGravity = false;
    body->SetVelocity({0, 0, 1});
    Steps(10);
    body->sceneObject().SetPosition({7, 0, 0});
    // The new position also puts z back to 0, so these ten steps alone account for the 0.2; the
    // first ten must not show up in it.
    Steps(10);
    const glm::vec3 p = body->sceneObject().Position();
    EXPECT_NEAR(p.x, 7.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.2f, 1e-3f) << "from the new place, still at 1 m/s";
}

TEST_F(RigidbodyTest, DeactivatedBodyLeavesTheWorldAndComesBackAtRest) {
    Rigidbody* body = Body("Crate", {0, 0, 0});
    body->useGravity = false;
    body->SetVelocity({1, 0, 0});
    Steps(10);
    body->sceneObject().SetActive(false);
    const glm::vec3 p = body->sceneObject().Position();
    Steps(10);
    EXPECT_EQ(body->sceneObject().Position(), p);
    body->sceneObject().SetActive(true);
    // Gravity is off, so only velocity left over from before the deactivation could move the body
    // here.
    Steps(10);
    EXPECT_EQ(body->sceneObject().Position(), p);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// Poses of a little pile after two seconds: a fresh engine with the same scene and steps must
// give the same bits.
std::vector<float> SimulatePile() {
    // Engine and physics are local, so no state carries over between calls. The physics system
    // refers to the engine and must be declared after it, which also means it is destroyed first.
    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
    PhysicsSystem physics{engine};
    engine.CreateObject("Floor")->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 8; ++i) {
        SceneObject* o = engine.CreateObject("Crate");
        // The small offsets in x and z and the growing tilt make the crates land unevenly, so the
        // comparison covers tumbling and contacts between crates and not just a straight stack.
        o->SetPosition(
            {0.3f * static_cast<float>(i % 3), 1.2f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
        o->SetRotation(glm::angleAxis(0.4f * static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 3))));
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>();
        crates.push_back(o);
    }
    engine.RunFrames(100);
    std::vector<float> out;
    for (SceneObject* o : crates) {
        const glm::vec3 p = o->Position();
        const glm::quat q = o->Rotation();
        // Seven floats per crate, position first and then rotation with w leading. The test below
        // relies on this layout for its index.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsDeterminism, TheSameSceneAndStepsGiveTheSameResult) {
    const std::vector<float> first = SimulatePile();
    // The vectors are compared element by element with no tolerance, so the smallest rounding
    // difference between the runs fails the test, and so does a NaN.
    EXPECT_EQ(first, SimulatePile());
    // Index 7 * 7 + 1 is the y of the eighth crate. The check makes sure the pile really moved,
    // since two runs in which nothing happened would also be equal.
    EXPECT_LT(first[7 * 7 + 1], 7.0f) << "the top crate (from 8.9) has come down onto the others";
}

}  // namespace
}  // namespace ww::test
