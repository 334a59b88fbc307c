/*
 * Checks how pointer presses reach components through the physics world, and what happens when the
 * physics system is created late, destroyed early or absent. The press tests share a camera aimed
 * at the origin and read the callbacks from the fixture's log. The lifetime tests build their own
 * engine, because there the order in which engine, system and colliders come and go is the thing
 * under test. A last test covers the stored outline of a polygon collider.
 */
#include "PhysicsScene.h"

#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"

#include <memory>

namespace ww::test {
namespace {

using Log = std::vector<std::string>;

class PressTest : public PhysicsScene {
protected:
    void SetUp() override {
        // With a 400 by 800 screen and the camera on the z axis, the centre pixel (200, 400) looks
        // straight at the origin, where the tests put their targets.
        engine.screen() = {.width = 400, .height = 800};
        SceneObject* cam = engine.CreateObject("Camera");
        cam->SetPosition({0, 0, 10});
        cam->AddComponent<Camera>();
    }
    // Leaves the pointer down afterwards; a test has to push it up before another Press counts as
    // new.
    void Press(glm::vec2 pixel) {
        engine.input().PushDown(pixel);
        Steps(1);
    }
    static constexpr glm::vec2 kCentre{200, 400};
};

TEST_F(PressTest, PointerDownOverAColliderPressesEveryComponentOfItsObjectOnce) {
    SceneObject* gift = Box("Gift", {0, 0, 0});
    Listen({gift});
    // A second log on the same object, so one press must give two equal entries, one per
    // component.
    gift->AddComponent<ContactLog>(&log);
    Press(kCentre);
    EXPECT_EQ(log, (Log{"Gift press", "Gift press"}));
    Steps(5);
    EXPECT_EQ(log.size(), 2u) << "holding the pointer is no new press";
    // The release and the next press fall into the same frame and must still count as a new press,
    // taking the log from 2 to 4 entries.
    engine.input().PushUp(kCentre);
    Press(kCentre);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(PressTest, PressesMissEmptySpaceAndSkipTheIgnoreRaycastLayer) {
    // At z = 2 this box is nearer the camera than Back and would take the press if its layer were
    // not skipped.
    SceneObject* front = Box("Front", {0, 0, 2}, glm::vec3(1), Physics::kIgnoreRaycastLayer);
    SceneObject* back = Box("Back", {0, 0, 0});
    SceneObject* aside = Box("Aside", {30, 0, 0});
    Listen({front, back, aside});
    Press({5, 5});
    EXPECT_TRUE(log.empty());
    engine.input().PushUp({5, 5});
    Press(kCentre);
    EXPECT_EQ(log, (Log{"Back press"}));
}

TEST_F(PressTest, DisabledComponentsAreNotPressed) {
    SceneObject* gift = Box("Gift", {0, 0, 0});
    Listen({gift});
    gift->GetComponent<ContactLog>()->SetEnabled(false);
    Press(kCentre);
    EXPECT_TRUE(log.empty());
}

TEST(PhysicsLifetime, ASystemCreatedLaterTakesInTheLiveCollidersAndBodies) {
    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
    SceneObject* wall = engine.CreateObject("Wall");
    wall->AddComponent<BoxCollider>();
    SceneObject* crate = engine.CreateObject("Crate");
    crate->SetPosition({0, 5, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    SceneObject* hidden = engine.CreateObject("Hidden");
    hidden->SetPosition({0, 0, 5});
    hidden->AddComponent<BoxCollider>()->SetEnabled(false);

    // Created after all three objects, so it has to pick up what already exists instead of hearing
    // of it as it is added.
    PhysicsSystem physics{engine};
    EXPECT_EQ(PhysicsSystem::Of(engine), &physics);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray{{-5, 0, 0}, {1, 0, 0}}, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Wall");
    EXPECT_FALSE(physics.Raycast(Ray{{-5, 0, 5}, {1, 0, 0}}, hit)) << "a disabled collider stays out";
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    engine.RunFrames(10);
    EXPECT_LT(crate->Position().y, 5.0f);
}

TEST(PhysicsLifetime, WithoutASystemNothingIsSimulatedAndThatIsSaidOnce) {
    SetLogToStderr(false);
    // Declared outside the block so that messages logged while the engine is torn down are counted
    // too.
    LogCapture capture;
    {
        Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
        SceneObject* crate = engine.CreateObject("Crate");
        crate->SetPosition({0, 5, 0});
        crate->AddComponent<BoxCollider>();
        auto* body = crate->AddComponent<Rigidbody>();
        engine.CreateObject("Other")->AddComponent<BoxCollider>();
        // Without a system even an impulse, which otherwise changes the velocity at once, leaves
        // it at zero.
        body->AddForce({1, 0, 0}, ForceMode::Impulse);
        engine.RunFrames(5);
        EXPECT_EQ(crate->Position(), glm::vec3(0, 5, 0));
        EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    }
    SetLogToStderr(true);
    // Two objects, a force, five frames and a ray each had occasion to report the lack, yet one
    // message is expected.
    EXPECT_EQ(capture.CountContaining("has no PhysicsSystem"), 1);
}

TEST(PhysicsLifetime, TheSystemMayGoBeforeItsColliders) {
    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
    SceneObject* crate = engine.CreateObject("Crate");
    crate->AddComponent<BoxCollider>()->SetIsTrigger(true);
    crate->AddComponent<Rigidbody>();
    SceneObject* wall = engine.CreateObject("Wall");
    wall->AddComponent<BoxCollider>();
    {
        PhysicsSystem physics{engine};
        engine.RunFrames(3);
        // Both boxes sit at the origin, so the trigger overlaps the wall and makes one contact.
        EXPECT_EQ(physics.TriggerContactCount(), 1);
    }
    EXPECT_EQ(PhysicsSystem::Of(engine), nullptr);
    // The wall goes and the crate is switched off while no system exists, so neither may reach for
    // the one that was destroyed.
    engine.Destroy(wall);
    crate->SetActive(false);
    engine.RunFrames(3);
    PhysicsSystem again{engine};
    crate->SetActive(true);
    engine.RunFrames(1);
    // The crate is back but the wall is gone, so the new system must not inherit the old contact.
    EXPECT_EQ(again.TriggerContactCount(), 0);
}

TEST(PhysicsLifetime, DestroyingAColliderComponentTakesItOutOfTheWorld) {
    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
    PhysicsSystem physics{engine};
    SceneObject* wall = engine.CreateObject("Wall");
    auto* box = wall->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray{{-5, 0, 0}, {1, 0, 0}}, hit));
    // Destroys the component and keeps its object; the next ray must miss without a frame in
    // between.
    engine.Destroy(box);
    EXPECT_FALSE(physics.Raycast(Ray{{-5, 0, 0}, {1, 0, 0}}, hit));
}

TEST(PolygonCollider2D, KeepsTheOutlineItIsGiven) {
    Engine engine;
    auto* polygon = engine.CreateObject("Shape")->AddComponent<PolygonCollider2D>();
    EXPECT_EQ(polygon->PointCount(), 0u);
    std::vector<glm::vec2> outline{{0, 0}, {1, 0}, {1, 1}};
    polygon->SetPoints(outline);
    EXPECT_EQ(polygon->Points(), outline);
    // A second call replaces the outline instead of adding to it, and a single point is accepted
    // as given.
    polygon->SetPoints(std::vector<glm::vec2>{{2, 2}});
    EXPECT_EQ(polygon->Points(), (std::vector<glm::vec2>{{2, 2}}));
}

}  // namespace
}  // namespace ww::test
