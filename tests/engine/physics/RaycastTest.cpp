/*
 * Casts rays at boxes and checks which collider is hit, where, and under which range, layer mask
 * and trigger setting. No test here runs a frame or a physics step: boxes are changed and the next
 * query must already see the change, so the queries themselves have to bring the physics scene up
 * to date. Expected distances follow from the box geometry, the centre less half the size along
 * the ray. The fixture provides the builders, and its engine and physics system are new for each
 * test.
 */
#include "PhysicsScene.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ww::test {
namespace {

using RaycastTest = PhysicsScene;

// Starts at the origin; a unit box centred at x = c on this line is met at c - 0.5.
const Ray kAlongX{{0, 0, 0}, {1, 0, 0}};

TEST_F(RaycastTest, ReportsTheNearestHitWithPointNormalDistanceAndCollider) {
    // Created before the nearer box, so a query that took the first box it found would report the
    // wrong one.
    SceneObject* far = Box("Far", {10, 0, 0});
    SceneObject* near = Box("Near", {4, 0, 0}, {1, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(kAlongX, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    RaycastHit back;
    // Far's face on this side is at x = 10.5, so the distance is 20 - 10.5 = 9.5 in world units;
    // counted in lengths of the direction it would be 4.75.
    ASSERT_TRUE(physics.Raycast(Ray{{20, 0, 0}, {-2, 0, 0}}, back)) << "directions need not be unit length";
    EXPECT_EQ(back.collider, far->GetComponent<BoxCollider>());
    EXPECT_NEAR(back.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(back.normal.x, 1.0f, 1e-4f);
}

TEST_F(RaycastTest, RangeLimitsTheRayAndInfinityReachesAnything) {
    Box("Wall", {0, 0, 0}, {1, 1, 1});
    Box("Distant", {5000, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        Ray ray;
        float range;
        bool hits;
        float distance;
    };
    // The wall's face is at x = -0.5, 4.5 from the start at -5, so ranges of 4.4 and 4.6 lie on
    // either side of it. The far box is tested from x = 10, beyond the wall: 4999.5 - 10 = 4989.5.
    const Case cases[] = {
        {"short of the wall", {{-5, 0, 0}, {1, 0, 0}}, 4.4f, false, 0},
        {"just reaching it", {{-5, 0, 0}, {1, 0, 0}}, 4.6f, true, 4.5f},
        {"unlimited", {{-5, 0, 0}, {1, 0, 0}}, Physics::kInfinity, true, 4.5f},
        {"the largest float", {{-5, 0, 0}, {1, 0, 0}}, std::numeric_limits<float>::max(), true, 4.5f},
        {"unlimited, to a box far away", {{10, 0, 0}, {1, 0, 0}}, Physics::kInfinity, true, 4989.5f},
        {"unlimited, pointing away from everything", {{-5, 0, 0}, {-1, 0, 0}}, Physics::kInfinity, false, 0},
        {"zero range", {{-5, 0, 0}, {1, 0, 0}}, 0.0f, false, 0},
        {"no direction", {{-5, 0, 0}, {0, 0, 0}}, Physics::kInfinity, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_EQ(physics.Raycast(c.ray, hit, c.range), c.hits);
        if (c.hits) {
            // Near 5000 neighbouring floats are about 0.0005 apart, so a much tighter tolerance
            // could fail on rounding alone.
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        } else {
            EXPECT_EQ(hit.collider, nullptr);
        }
    }
}

TEST_F(RaycastTest, LayerMaskSkipsCollidersOnOtherLayersHoweverClose) {
    Box("Near5", {2, 0, 0}, glm::vec3(1), 5);
    Box("Mid2", {4, 0, 0}, glm::vec3(1), Physics::kIgnoreRaycastLayer);
    Box("Far0", {6, 0, 0}, glm::vec3(1), 0);
    struct Case {
        const char* name;
        std::uint32_t mask;
        const char* expected;  // nullptr: no hit
    };
    // Bit n of the mask stands for layer n, so 8u is layer 3, where no box is. Without layer 5 the
    // default mask passes both nearer boxes, as it leaves out the ignore-ray-cast layer too.
    const Case cases[] = {
        {"all layers", Physics::kAllLayers, "Near5"},
        {"default: all but ignore-ray-cast", Physics::kDefaultRaycastLayers, "Near5"},
        {"default without layer 5", Physics::kDefaultRaycastLayers & ~(1u << 5), "Far0"},
        {"only layer 2", 1u << 2, "Mid2"},
        {"only layer 3", 8u, nullptr},
        {"nothing", 0u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool hits = physics.Raycast(kAlongX, hit, Physics::kInfinity, c.mask);
        // Must hold before the name is read, since a miss has no collider to ask.
        ASSERT_EQ(hits, c.expected != nullptr);
        if (hits) {
            EXPECT_EQ(hit.collider->sceneObject().Name(), c.expected);
        }
    }
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    Trigger("Zone", {2, 0, 0});
    Box("Wall", {5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(kAlongX, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Zone");
    ASSERT_TRUE(
        physics.Raycast(kAlongX, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Wall");
}

TEST_F(RaycastTest, ResizingOrScalingABoxChangesWhatTheRayHitsWithoutAStep) {
    SceneObject* segment = Box("Segment", {5, 0, 0}, {1, 1, 1});
    auto* box = segment->GetComponent<BoxCollider>();
    // At height 0.8 it passes above a box 1 high, whose top is at 0.5, and meets one 2 high, whose
    // top is at 1.
    const Ray high{{0, 0.8f, 0}, {1, 0, 0}};
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast(high, hit)) << "the unit box's top is at 0.5";

    box->SetSize({1, 2, 1});
    ASSERT_TRUE(physics.Raycast(high, hit)) << "grown to 2 high, its top is at 1";
    EXPECT_EQ(hit.collider, box);

    box->SetSize({1, 1, 1});
    EXPECT_FALSE(physics.Raycast(high, hit)) << "and shrunk back";

    // The size is 1 x 1 x 1 again, so the scale alone makes the box 3 long and 2 high: its top is
    // at 1 and its near face at 5 - 1.5 = 3.5.
    segment->SetLocalScale({3, 2, 1});
    ASSERT_TRUE(physics.Raycast(high, hit)) << "the world box is size x scale";
    EXPECT_NEAR(hit.distance, 5.0f - 1.5f, 1e-4f);

    // The centre offset is scaled as well: 2 x 2 = 4, so the box now spans heights 3 to 5, above
    // the first ray and around the one at 4.
    box->SetCenter({0, 2, 0});
    EXPECT_FALSE(physics.Raycast(high, hit)) << "a moved centre (scaled too) takes the box away";
    ASSERT_TRUE(physics.Raycast(Ray{{0, 4, 0}, {1, 0, 0}}, hit));
}

// A ray with nothing changed since the last sync skips the sync; every kind of change must still
// reach the next ray, with no step in between. Each case has its own box on its own line.
TEST_F(RaycastTest, TheNextRaySeesEveryKindOfChange) {
    SceneObject* elsewhere = engine.CreateObject("Elsewhere");
    // The case that re-parents keeps the local position, so the box lands 50 higher, far from its
    // ray.
    elsewhere->SetPosition({0, 50, 0});
    struct Case {
        const char* name;
        bool trigger;  // the box starts as a trigger
        bool onBody;   // the box is part of a kinematic body
        float rayY;    // the ray runs along x at this height
        QueryTriggers triggers;
        bool before;
        std::function<void(SceneObject&, BoxCollider&)> change;
        bool after;
    };
    // The heights are chosen so that the change decides the result: 0.8 lies between half heights
    // 0.5 and 1, and 0.3 between 0.25 and 0.5.
    const Case cases[] = {
        {"grown into the ray", false, false, 0.8f, QueryTriggers::Collide, false,
         [](SceneObject&, BoxCollider& b) {
             b.SetSize({1, 2, 1});
         },
         true},
        {"shrunk out of it", false, false, 0.3f, QueryTriggers::Collide, true,
         [](SceneObject&, BoxCollider& b) {
             b.SetSize({1, 0.5f, 1});
         },
         false},
        {"centre moved off it", false, false, 0.0f, QueryTriggers::Collide, true,
         [](SceneObject&, BoxCollider& b) {
             b.SetCenter({0, 3, 0});
         },
         false},
        {"made a trigger, the ray ignoring triggers", false, false, 0.0f, QueryTriggers::Ignore, true,
         [](SceneObject&, BoxCollider& b) { b.SetIsTrigger(true); }, false},
        {"a trigger made solid", true, false, 0.0f, QueryTriggers::Ignore, false,
         [](SceneObject&, BoxCollider& b) { b.SetIsTrigger(false); }, true},
        {"moved to the ignore-ray-cast layer", false, false, 0.0f, QueryTriggers::Collide, true,
         [](SceneObject& o, BoxCollider&) { o.SetLayer(Physics::kIgnoreRaycastLayer); }, false},
        {"moved off the ray", false, false, 0.0f, QueryTriggers::Collide, true,
         [](SceneObject& o, BoxCollider&) { o.SetPosition(o.Position() + glm::vec3(0, 0, 4)); }, false},
        {"re-parented far away", false, false, 0.0f, QueryTriggers::Collide, true,
         [&](SceneObject& o, BoxCollider&) { o.SetParent(elsewhere, false); }, false},
        {"a body's part grown into the ray", false, true, 0.8f, QueryTriggers::Collide, false,
         [](SceneObject&, BoxCollider& b) {
             b.SetSize({1, 2, 1});
         },
         true},
        {"a body's part made a trigger, the ray ignoring triggers", false, true, 0.0f, QueryTriggers::Ignore, true,
         [](SceneObject&, BoxCollider& b) { b.SetIsTrigger(true); }, false},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.0f;
        SceneObject* o = Box(c.name, {3, 0, z}, glm::vec3(1), 0, c.trigger);
        if (c.onBody) {
            // Small and 5 below the ray, so that only the box attached to it can be hit.
            Rigidbody* body = Body("Cart", {3, -5, z}, glm::vec3(0.1f));
            body->isKinematic = true;
            // Keeps the box where it is in the world, on its ray, though the body sits 5 lower.
            o->SetParent(&body->sceneObject());
        }
        auto* box = o->GetComponent<BoxCollider>();
        const Ray ray{{0, c.rayY, z}, {1, 0, 0}};
        RaycastHit hit;
        ASSERT_EQ(physics.Raycast(ray, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers, c.triggers), c.before);
        // This ray finds nothing to sync, so the change that follows has to be noticed after a
        // skipped sync and not just after the first one.
        ASSERT_EQ(physics.Raycast(ray, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers, c.triggers), c.before)
            << "a second ray with nothing changed";
        c.change(*o, *box);
        ASSERT_EQ(physics.Raycast(ray, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers, c.triggers), c.after);
        if (c.after) {
            EXPECT_EQ(hit.collider, box);
        }
    }
}

TEST_F(RaycastTest, OfBoxesMetAtTheSameDistanceTheFirstRegisteredWins) {
    // Three boxes whose near faces lie in one plane across the ray, registered in this order.
    SceneObject* first = Box("First", {3, 0, 0}, {1, 1, 1});
    // All three near faces are at x = 2.5: 3 - 0.5, 3.5 - 1 and 3.25 - 0.75. With equal distances,
    // only the order of registration is left to decide.
    Box("Second", {3.5f, 0, 0}, {2, 1, 1});
    Box("Third", {3.25f, 0, 0}, {1.5f, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(kAlongX, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "First");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);

    // Enabled again, a collider is registered anew: it comes last now.
    first->GetComponent<BoxCollider>()->SetEnabled(false);
    // Nothing moved, so the new winner comes from the changed order alone.
    first->GetComponent<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(physics.Raycast(kAlongX, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Second");
}

TEST_F(RaycastTest, SeesObjectsMovedOrRotatedThisFrame) {
    SceneObject* parent = engine.CreateObject("Parent");
    SceneObject* moved = Box("Moved", {0, 0, 0}, {4, 1, 1});
    moved->SetParent(parent);
    // The box is 4 long, so its near face is now at 5 - 2 = 3.
    parent->SetPosition({5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(kAlongX, hit)) << "moved through its parent";
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);

    // After the quarter turn the box is 1 deep along the ray, which moves the near face to 5 - 0.5
    // = 4.5.
    parent->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ASSERT_TRUE(physics.Raycast(kAlongX, hit)) << "turned, its long side runs along z";
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    parent->SetPosition({0, 0, 50});
    EXPECT_FALSE(physics.Raycast(kAlongX, hit));
}

TEST_F(RaycastTest, RotatedBoxesAndBodyPartsAreMetOnTheirFaces) {
    SceneObject* turned = Box("Turned", {5, 0, 0}, {2, 2, 2});
    // Turned by 45 degrees, an upright edge points at the ray; from the centre it is half the
    // diagonal of a 2 x 2 square away, the square root of 2.
    turned->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(kAlongX, hit)) << "a corner points at the ray";
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);
    // The ray meets the edge between two faces, and either may be reported. Both normals have the
    // same size along x, so the sign is left out.
    EXPECT_NEAR(std::abs(hit.normal.x), std::sqrt(0.5f), 1e-4f);

    // A collider on a child of a body is part of the body's shape, placed in its frame.
    Rigidbody* body = Body("Cart", {0, 10, 0});
    body->isKinematic = true;
    SceneObject* arm = engine.CreateObject("Arm", &body->sceneObject());
    // Puts the arm at (3, 10, 0) in the world. Its box is 4 high, so the top is at 12 and a ray
    // coming down from 20 travels 8.
    arm->SetLocalPosition({3, 0, 0});
    arm->AddComponent<BoxCollider>()->SetSize({1, 4, 1});
    ASSERT_TRUE(physics.Raycast(Ray{{3, 20, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, arm->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.collider->AttachedRigidbody(), body);
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

TEST_F(RaycastTest, ABurstGivesEachRayItsOwnHitAndSeesWhatMovedBeforeIt) {
    SceneObject* wall = Box("Wall", {3, 0, 0});
    Box("Post", {0, 0, 6});
    // The first ray meets the wall, the second the post, and the third goes up and misses, so the
    // count is two.
    const std::vector<Ray> rays = {kAlongX, Ray{{0, 0, 0}, {0, 0, 1}}, Ray{{0, 0, 0}, {0, 1, 0}}};
    std::vector<RaycastHit> hits(rays.size());
    EXPECT_EQ(physics.Raycasts(rays, hits), 2);
    // Each entry must match a single query of the same ray, which also shows that the results keep
    // the order of the rays.
    for (std::size_t i = 0; i < rays.size(); ++i) {
        RaycastHit one;
        const bool hitOne = physics.Raycast(rays[i], one);
        EXPECT_EQ(hits[i].collider, one.collider) << "ray " << i;
        EXPECT_EQ(hitOne, one.collider != nullptr);
        EXPECT_NEAR(hits[i].distance, one.distance, 1e-6f);
    }
    EXPECT_EQ(hits[2].collider, nullptr) << "a miss leaves its hit empty";

    wall->SetPosition({0, 5, 0});  // moved between two bursts, no step between them
    // The results go into the same vector, which still holds the last burst's hits: the entry of
    // the first ray, now a miss, has to be emptied. The third ray meets the wall at 5 - 0.5 = 4.5.
    EXPECT_EQ(physics.Raycasts(rays, hits), 2);
    EXPECT_EQ(hits[0].collider, nullptr);
    EXPECT_EQ(hits[2].collider, wall->GetComponent<BoxCollider>());
    EXPECT_NEAR(hits[2].distance, 4.5f, 1e-4f);
}

TEST_F(RaycastTest, DisabledDeactivatedAndDestroyedCollidersAreNotHit) {
    SceneObject* wall = Box("Wall", {3, 0, 0});
    auto* box = wall->GetComponent<BoxCollider>();
    RaycastHit hit;

    box->SetEnabled(false);
    EXPECT_FALSE(physics.Raycast(kAlongX, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(physics.Raycast(kAlongX, hit));

    wall->SetActive(false);
    EXPECT_FALSE(physics.Raycast(kAlongX, hit));
    wall->SetActive(true);
    EXPECT_TRUE(physics.Raycast(kAlongX, hit));

    // No frame runs after this, so the collider must be gone for queries at once, whenever the
    // object itself is freed.
    engine.Destroy(wall);
    EXPECT_FALSE(physics.Raycast(kAlongX, hit));
}

// A query sees every move of a collider or of its ancestors, however the moves are interleaved
// with other moves, other readers of the poses, reparenting and other queries.
TEST_F(RaycastTest, FollowsEveryMoveOfAColliderOrItsAncestors) {
    SceneObject* rig = engine.CreateObject("Rig");
    SceneObject* arm = engine.CreateObject("Arm", rig);
    SceneObject* box = Box("Box", {0, 0, 0});
    // The local position is kept, but with the rig and the arm at the origin the box stays there
    // too.
    box->SetParent(arm, false);
    SceneObject* bystander = engine.CreateObject("Bystander");
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    // Gives the world height of the box's top, from a ray coming down from 10. A miss gives -100,
    // far from any expected height, so it fails as a plain number.
    auto topAt = [&] {
        RaycastHit hit;
        return physics.Raycast(down, hit) ? 10.0f - hit.distance : -100.0f;
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        float top;
    };
    // The steps build on one another, and each height is the box's centre plus its half height. In
    // the third, for example, the rig at 3 and the arm at 2 put the centre at 5 and the top at
    // 5.5.
    const Step steps[] = {
        {"nothing moved", [] {}, 0.5f},
        {"the rig rises",
         [&] {
             rig->SetLocalPosition({0, 1, 0});
         },
         1.5f},
        {"the arm, then the rig",
         [&] {
             arm->SetLocalPosition({0, 2, 0});
             rig->SetLocalPosition({0, 3, 0});
         },
         5.5f},
        {"the rig, drawn, then the arm",
         [&] {
             rig->SetLocalPosition({0, 0, 0});
             (void)arm->LocalToWorld();
             // The read above brings the arm's pose up to date between the two moves, so this
             // second move must mark the box as changed once more.
             arm->SetLocalPosition({0, 1, 0});
         },
         1.5f},
        {"something else moves",
         [&] {
             bystander->SetLocalPosition({0, 3, 0});
         },
         1.5f},
        {"the box itself, read, then the rig",
         [&] {
             box->SetLocalPosition({0, 1, 0});
             (void)box->PoseVersion();
             // The rig's scale doubles what lies below it: the arm at 1 and the box at 1 give a
             // centre of 2 x 2 = 4, and the half height grows to 1, so the top is at 5.
             rig->SetLocalScale({1, 2, 1});
         },
         5.0f},
        {"the box goes under the bystander", [&] { box->SetParent(bystander, false); }, 4.5f},
        {"its old rig moves",
         [&] {
             rig->SetLocalPosition({0, -9, 0});
         },
         4.5f},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_NEAR(topAt(), step.top, 1e-3f) << step.change;
    }
}

TEST_F(RaycastTest, FollowsLayerChangesOfTheObject) {
    SceneObject* wall = Box("Wall", {3, 0, 0});
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast(kAlongX, hit, Physics::kInfinity, 1u << 0));
    // The collider must leave its old layer as well as join the new one, so both masks are tried
    // after the change.
    wall->SetLayer(6);
    EXPECT_FALSE(physics.Raycast(kAlongX, hit, Physics::kInfinity, 1u << 0));
    EXPECT_TRUE(physics.Raycast(kAlongX, hit, Physics::kInfinity, 1u << 6));
}

TEST_F(RaycastTest, ARayStartingInsideABoxHitsWhatLiesBeyondIt) {
    // Spans -1 to 1 around the ray's start; neither that start nor the face where the ray leaves
    // the box may count as a hit.
    Box("Around", {0, 0, 0}, {2, 2, 2});
    Box("Beyond", {5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(kAlongX, hit));
    EXPECT_EQ(hit.collider->sceneObject().Name(), "Beyond");
}

TEST_F(RaycastTest, ScreenRayGoesFromTheMainCameraThroughThePixel) {
    // Fixes the screen so that pixel (200, 400) is its exact centre, through which the ray runs
    // straight along the view.
    engine.screen() = {.width = 400, .height = 800};
    SceneObject* cam = engine.CreateObject("Camera");
    cam->SetPosition({0, 0, 10});
    cam->AddComponent<Camera>();
    Box("Target", {0, 0, 0}, {1, 1, 1});

    RaycastHit hit;
    ASSERT_TRUE(physics.RaycastFromScreen({200, 400}, hit));
    // The camera at z = 10 looks towards smaller z, so the ray meets the front face of the unit
    // box at 0.5.
    EXPECT_NEAR(hit.point.z, 0.5f, 1e-3f);
    EXPECT_FALSE(physics.RaycastFromScreen({10, 10}, hit)) << "the corner pixel looks past the box";
    ASSERT_TRUE(Physics::RaycastFromScreen({200, 400}, hit)) << "the free function acts on the current engine";

    cam->SetActive(false);
    EXPECT_FALSE(physics.RaycastFromScreen({200, 400}, hit)) << "no main camera, no ray";
}

}  // namespace
}  // namespace ww::test
