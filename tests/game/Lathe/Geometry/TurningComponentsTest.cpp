// The components in a headless scene: the chisel's movement step, the profile's first frame
// and the mesh builders as its listeners.

#include "GeometryTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/MeshRenderer.h"
#include "game/Lathe/Geometry/AccuracyEvaluator.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/TurningChisel.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Geometry/TurningMeshProjectionBuilder.h"
#include "game/Lathe/Geometry/TurningShapeCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ww {
namespace {

// Runs turning components on real scene objects in an engine ticked by hand, and reads back the
// profile, the meshes and the log. A test builds a target, usually a chisel as well, and runs one
// frame so that the blank exists and the chisel has a starting position. It then moves an object
// or resets the controller and compares the result with a count taken before. Shape changes travel
// from the controller to its listeners: the mesh builders, and the fixture's own counter,
// `changes`. The blank hangs below its axis, so its surface is at negative y, while `Edge()` gives
// positive radii.
class LatheSceneTest : public ::testing::Test {
protected:
    LatheSceneTest() : engine(EngineConfig{.fixedFrameTime = 1.0f / 60.0f}) {}

    void BuildTarget() {
        target = engine.CreateObject("target");
        renderer = target->AddComponent<MeshRenderer>();
        controller = target->AddComponent<TurningController>();
        builder = target->AddComponent<TurningMeshBuilder>();
        // Registered before the first frame, so the making of the blank counts as change 1. Tests
        // that cut take their own baseline after that frame.
        controller->AddPostShapeChangeAction([this] { ++changes; });
    }

    // A square head of side 0.2 at `position`.
    TurningChisel* BuildChisel(glm::vec3 position) {
        // The head reaches 0.1 to each side of the object's position, so a cut's depth is measured
        // from position plus or minus 0.1, not from the position itself.
        chiselObject = engine.CreateObject("chisel");
        chiselObject->SetPosition(position);
        auto* shape = chiselObject->AddComponent<ChiselShape>();
        shape->points = {{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}};
        return chiselObject->AddComponent<TurningChisel>();
    }

    void Frame() { engine.Tick(1.0f / 60.0f); }

    Engine engine;
    // Borrowed from the engine; each stays null until the helper or test that creates it has run.
    SceneObject* target = nullptr;
    SceneObject* chiselObject = nullptr;
    MeshRenderer* renderer = nullptr;
    TurningController* controller = nullptr;
    TurningMeshBuilder* builder = nullptr;
    int changes = 0;
};

TEST_F(LatheSceneTest, FirstFrameMakesTheBlankAndItsMesh) {
    BuildTarget();
    ASSERT_NE(builder->GetMesh(), nullptr);
    EXPECT_EQ(renderer->mesh, builder->GetMesh());
    EXPECT_TRUE(builder->GetMesh()->IsDynamic());
    Frame();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller->Edge(), (std::vector<glm::vec2>{{-0.5f, 1.0f}, {0.5f, 1.0f}}));
    // Two edge points give two rings of 51 vertices (50 segments and the repeated seam), and each
    // cap adds a centre and a ring copy: 2 * 51 + 2 * 52 = 206. The side has 100 triangles and
    // each cap 50.
    EXPECT_EQ(builder->GetMesh()->VertexCount(), 206);
    EXPECT_EQ(builder->GetMesh()->TriangleCount(), 200);
    EXPECT_EQ(builder->GetMesh()->UV1().size(), 206u);
}

// The edge is in scene coordinates: width 2 centred on x = 2 runs from 1 to 3. The mesh subtracts
// the target's x again, so its first vertex is at 1 - 2 = -1.
TEST_F(LatheSceneTest, BlankFollowsTheTargetsLocalPosition) {
    BuildTarget();
    target->SetLocalPosition({2.0f, 0.0f, 5.0f});
    controller->width = 2.0f;
    Frame();
    EXPECT_EQ(controller->Edge(), (std::vector<glm::vec2>{{1.0f, 1.0f}, {3.0f, 1.0f}}));
    // The mesh is in the target's own space: x relative to the target.
    EXPECT_FLOAT_EQ(builder->GetMesh()->Positions()[0].x, -1.0f);
}

TEST_F(LatheSceneTest, PieceAboveTheSceneFloorKeepsItsRadius) {
    // The axis is the target's own height: radii, mesh and silhouette measure from it.
    BuildTarget();
    SceneObject* display = engine.CreateObject("projection");
    auto* projection = display->AddComponent<TurningMeshProjectionBuilder>();
    projection->controller = controller;
    target->SetLocalPosition({0.0f, 2.5f, 0.0f});
    controller->height = 0.75f;
    Frame();
    // By now the projection has had its first frame, so this reset reaches it as well as the mesh
    // builder.
    controller->ResetState();
    // In steps of 1/4096 the axis is 2.5 * 4096 = 10240 and the surface (2.5 - 0.75) * 4096 =
    // 7168.
    EXPECT_EQ(*controller->Polygon(), (IntPolygon{{-2048, 10240}, {-2048, 7168}, {2048, 7168}, {2048, 10240}}));
    EXPECT_EQ(controller->Edge(), (std::vector<glm::vec2>{{-0.5f, 0.75f}, {0.5f, 0.75f}}));
    const std::shared_ptr<Mesh> mesh = builder->GetMesh();
    // Only the two side rings, 2 * 51 vertices; the cap centres after them lie on the axis and
    // have radius 0.
    for (std::size_t v = 0; v < 102; ++v) {
        const glm::vec3 p = mesh->Positions()[v];
        EXPECT_NEAR(std::hypot(p.y, p.z), 0.75f, 1e-6f) << v;
    }
    EXPECT_EQ(mesh->UV1()[0], glm::vec2(0.0f, 1.0f));
    // Each edge point gives a mirrored pair around the local axis, so the silhouette does not
    // carry the target's height of 2.5.
    EXPECT_EQ(projection->GetMesh()->Positions()[0], glm::vec3(-0.5f, 0.75f, 0.0f));
    EXPECT_EQ(projection->GetMesh()->Positions()[1], glm::vec3(-0.5f, -0.75f, 0.0f));
    // A chisel pushed 0.25 into the surface at the piece's own height cuts there.
    BuildChisel({0.0f, 1.5f, 0.0f});
    // The chisel needs a frame at its starting place, or the next one has no earlier position to
    // sweep from.
    Frame();
    chiselObject->SetPosition({0.0f, 1.85f, 0.0f});
    Frame();
    float least = 1.0f;
    for (const glm::vec2& p : controller->Edge()) least = std::min(least, p.y);
    // The head's top ends at 1.85 + 0.1 = 1.95, which is 0.2 past the surface at 1.75, so the
    // radius left is 2.5 - 1.95 = 0.55. The tolerance covers rounding to whole steps.
    EXPECT_NEAR(least, 0.75f - 0.2f, 1e-3f);
}

struct BlankCase {
    const char* name;
    float width;
    float height;
};

TEST_F(LatheSceneTest, BlankOfNoSizeIsRefusedClearly) {
    // NaN compares false with everything and infinity is greater than 0, so a plain `<= 0` test
    // would let both through. All four must end in the same message.
    const BlankCase cases[] = {
        {"zero width", 0.0f, 1.0f},
        {"negative height", 1.0f, -0.5f},
        {"NaN width", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"infinite height", 1.0f, std::numeric_limits<float>::infinity()},
    };
    BuildTarget();
    // A valid blank exists first, so a refused reset must drop the old polygon, edge and mesh
    // rather than just make no new ones.
    Frame();
    for (const BlankCase& c : cases) {
        SCOPED_TRACE(c.name);
        controller->width = c.width;
        controller->height = c.height;
        LogCapture log;
        SetLogToStderr(false);
        controller->ResetState();
        SetLogToStderr(true);
        EXPECT_EQ(log.CountContaining("must be greater than 0"), 1);
        EXPECT_EQ(controller->Polygon(), nullptr);
        EXPECT_TRUE(controller->Edge().empty());
        EXPECT_EQ(builder->GetMesh()->VertexCount(), 0);
        EXPECT_FALSE(controller->OverlapChisel(BoundingBox({-10.0f, -10.0f}, {10.0f, 10.0f})));
    }
    // A refusal leaves nothing behind that blocks the next valid size.
    controller->width = 1.0f;
    controller->height = 1.0f;
    controller->ResetState();
    EXPECT_EQ(controller->Edge().size(), 2u);
}

// The head's top goes from -1.2, clear of the surface at -1, to -0.8, which is 0.2 deep. One
// stroke must give exactly one notification, however many edge points it adds.
TEST_F(LatheSceneTest, MovingChiselCutsAndTheMeshFollows) {
    BuildTarget();
    BuildChisel({-0.2f, -1.3f, 0.0f});
    Frame();
    const std::shared_ptr<Mesh> mesh = builder->GetMesh();
    const int before = changes;
    chiselObject->SetPosition({-0.2f, -0.9f, 0.0f});  // up into the surface
    Frame();
    EXPECT_EQ(changes, before + 1);
    EXPECT_GT(controller->Edge().size(), 2u);
    EXPECT_GT(mesh->VertexCount(), 206);
    EXPECT_EQ(builder->GetMesh(), mesh) << "rebuilt in place, never replaced";
    EXPECT_EQ(renderer->mesh, mesh);
}

// The head's top stays at -1.4 throughout, so neither the idle frames nor the sideways sweep touch
// the surface at -1.
TEST_F(LatheSceneTest, StandingStillOrMovingInTheAirCutsNothing) {
    BuildTarget();
    BuildChisel({-0.2f, -1.5f, 0.0f});
    Frame();
    const int before = changes;
    Frame();
    Frame();
    chiselObject->SetPosition({0.2f, -1.5f, 0.0f});  // along, below the surface's box
    Frame();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(controller->Edge().size(), 2u);
}

TEST_F(LatheSceneTest, ChiselEnteringThroughAnEndFaceCutsIt) {
    // Halfway up the left end face, far from the surface's box: the end face itself is cut.
    BuildTarget();
    BuildChisel({-0.8f, -0.5f, 0.0f});
    Frame();
    const int before = changes;
    chiselObject->SetPosition({-0.35f, -0.5f, 0.0f});
    Frame();
    EXPECT_EQ(changes, before + 1);
    const IntPolygon& p = *controller->Polygon();
    // The end face now has a slot 0.2 high reaching 0.25 into the piece (x up to -0.25).
    EXPECT_GT(p.size(), 4u);
    std::int64_t deepest = p[0].X;
    for (const IntPoint& q : p) {
        // Points on the surface line and on the axis are skipped: the right end's corners at X =
        // 2048 would otherwise win the maximum and hide the slot's depth.
        if (q.Y > -4096 && q.Y < 0) deepest = std::max(deepest, q.X);
    }
    EXPECT_NEAR(static_cast<double>(deepest), -0.25 * 4096.0, 2.0);
}

// `ChangePosition` moves the object and the remembered previous position together, so the next
// frame sees no movement to sweep.
TEST_F(LatheSceneTest, ChangePositionJumpsWithoutCutting) {
    BuildTarget();
    TurningChisel* chisel = BuildChisel({-0.3f, -1.5f, 0.0f});
    Frame();
    const int before = changes;
    // A jump right through the material: no sweep joins the two places.
    chisel->ChangePosition({0.3f, -0.5f, 0.0f});
    Frame();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(chisel->PreviousPosition(), glm::vec2(0.3f, -0.5f));
    EXPECT_EQ(chiselObject->Position(), glm::vec3(0.3f, -0.5f, 0.0f));
    // Standing inside the material it cuts only once it moves, from where it stands.
    chiselObject->SetPosition({0.3f, -0.95f, 0.0f});
    Frame();
    EXPECT_EQ(changes, before + 1);
    // The stroke goes straight down at x = 0.3 and its left side is at 0.2. A reduced radius left
    // of 0.15 would mean that the jump from x = -0.3 had been swept too.
    for (const glm::vec2& p : controller->Edge()) EXPECT_FALSE(p.x < 0.15f && p.y < 0.99f) << p.x << ", " << p.y;
}

TEST_F(LatheSceneTest, UnusablePositionsAreRefusedAndTheNextRealStrokeCuts) {
    BuildTarget();
    BuildChisel({-0.2f, -1.5f, 0.0f});
    Frame();
    const int before = changes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    SetLogToStderr(false);
    // The second position is finite, but in steps it is about -4e33, far beyond 64-bit integers,
    // so a check for finite values alone would not stop it.
    for (const glm::vec3 bad : {glm::vec3(nan, -0.9f, 0.0f), glm::vec3(0.0f, -1e30f, 0.0f),
                                glm::vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f)}) {
        chiselObject->SetPosition(bad);
        Frame();
    }
    SetLogToStderr(true);
    EXPECT_EQ(changes, before) << "nothing cut from an unusable position";
    EXPECT_EQ(log.CountContaining("not finite or out of range"), 1) << "said once, not every frame";
    ASSERT_NE(controller->Polygon(), nullptr);
    EXPECT_EQ(controller->Edge().size(), 2u);
    // Back at a real place: the stroke sweeps from the last usable position, as one move.
    chiselObject->SetPosition({-0.2f, -0.9f, 0.0f});
    Frame();
    EXPECT_EQ(changes, before + 1);
    EXPECT_GT(controller->Edge().size(), 2u);
}

// The later move crosses the surface and would cut with a proper head; the missing outline must be
// reported once and then leave the piece untouched.
TEST_F(LatheSceneTest, ChiselWithoutOutlineSaysSoAndNeverCuts) {
    BuildTarget();
    SceneObject* bare = engine.CreateObject("bare chisel");
    bare->SetPosition({0.0f, -1.5f, 0.0f});
    bare->AddComponent<TurningChisel>();
    LogCapture log;
    SetLogToStderr(false);
    Frame();
    SetLogToStderr(true);
    EXPECT_EQ(log.CountContaining("no ChiselShape"), 1);
    const int before = changes;
    bare->SetPosition({0.0f, -0.5f, 0.0f});
    Frame();
    EXPECT_EQ(changes, before);
}

// With no target in the scene the subject stays null, and both the first frame and a moving one
// must cope with that.
TEST_F(LatheSceneTest, ChiselWithoutProfileMovesFreely) {
    TurningChisel* chisel = BuildChisel({0.0f, -1.5f, 0.0f});
    Frame();
    chiselObject->SetPosition({0.0f, -0.5f, 0.0f});
    Frame();
    EXPECT_EQ(chisel->Subject(), nullptr);
}

// The builder cannot find a controller at the moment it is added, so the link has to be made by
// the end of the first frame, early enough to receive the first shape: 206 vertices show that it
// did.
TEST_F(LatheSceneTest, BuilderAddedBeforeTheControllerStillConnects) {
    target = engine.CreateObject("target");
    builder = target->AddComponent<TurningMeshBuilder>();
    controller = target->AddComponent<TurningController>();
    Frame();
    EXPECT_EQ(builder->Controller(), controller);
    EXPECT_EQ(builder->GetMesh()->VertexCount(), 206);
}

TEST_F(LatheSceneTest, ProjectionFollowsFromItsFirstFrameOn) {
    BuildTarget();
    SceneObject* display = engine.CreateObject("projection");
    auto* projection = display->AddComponent<TurningMeshProjectionBuilder>();
    projection->controller = controller;
    Frame();
    controller->ResetState();
    ASSERT_NE(projection->GetMesh(), nullptr);
    // Two edge points, each with its mirror image, make 4 vertices and one quad of 6 indices.
    EXPECT_EQ(projection->GetMesh()->VertexCount(), 4);
    EXPECT_EQ(projection->GetMesh()->Triangles().size(), 6u);
    EXPECT_EQ(projection->GetMesh()->Positions()[1], glm::vec3(-0.5f, -1.0f, 0.0f));
}

TEST_F(LatheSceneTest, DestroyedDisplaysTakeTheirListenersWithThem) {
    BuildTarget();
    Frame();
    const std::size_t before = controller->Profile().ListenerCount();
    for (int i = 0; i < 3; ++i) {
        SceneObject* display = engine.CreateObject("projection");
        display->AddComponent<TurningMeshProjectionBuilder>()->controller = controller;
        // Each display lives for one frame with its controller set, long enough to register a
        // listener that its destruction must then remove.
        Frame();
        engine.Destroy(display);
        Frame();
    }
    engine.Destroy(builder);
    Frame();
    controller->ResetState();  // no listener may reach a destroyed display
    // One change from the first frame and one from the reset: displays coming and going do not
    // alter the shape, and the fixture's own listener is still connected.
    EXPECT_EQ(changes, 2);
    // The earlier count included the mesh builder's listener, and that builder is destroyed too,
    // hence one less.
    EXPECT_EQ(controller->Profile().ListenerCount(), before - 1) << "the listeners of destroyed displays pile up";
}

// The outline has `segment` + 3 points, 7 for 4 and 10 for 7. Changing the field is enough, as the
// next frame reads it again.
TEST_F(LatheSceneTest, ShapeCreatorRewritesTheColliderEveryFrame) {
    SceneObject* arch = engine.CreateObject("arch");
    auto* collider = arch->AddComponent<PolygonCollider2D>();
    auto* creator = arch->AddComponent<TurningShapeCreator>();
    creator->segment = 4;
    creator->width = 2.0f;
    creator->height = 1.0f;
    Frame();
    EXPECT_EQ(collider->PointCount(), 7u);
    creator->segment = 7;
    Frame();
    EXPECT_EQ(collider->PointCount(), 10u);
    EXPECT_EQ(collider->Points(), creator->Outline());
}

TEST_F(LatheSceneTest, AccuracyDefaultsToTheScenesPiece) {
    BuildTarget();
    Frame();
    PatternShape pattern;
    pattern.points = {{-0.4f, 0.98f}, {0.0f, 1.0f}, {0.4f, 0.98f}};
    pattern.tolerance = 0.05f;
    PatternShape::Run().Current = &pattern;
    // The blank's radius is 1 everywhere, so the outer points are off by 0.02 and score 1 - 0.02 /
    // 0.05 = 0.6, while the middle one scores 1. The sum 2.2 is divided by 5, not by the 3 pattern
    // points, giving 0.44.
    EXPECT_NEAR(AccuracyEvaluator::CalculateAccuracy(), (0.6f + 1.0f + 0.6f) / 5.0f, 1e-5f);
    // `Current` is shared by the whole process and points at a local, so it must be cleared before
    // the test returns. `EXPECT_NEAR` does not leave the test on failure, so this line is still
    // reached.
    PatternShape::Run().Current = nullptr;
}

}  // namespace
}  // namespace ww
