// Mesh data, uploads on the null backend (allocation bookkeeping), primitives, blend shapes and
// outline hulls.

#include "HeadlessFixture.h"

#include "engine/render/Mesh.h"
#include "engine/render/Outline.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/geometric.hpp>

#include <functional>

namespace ww::test {
namespace {

// Validate returns an empty string for a sound mesh and otherwise a message describing the
// problem, which is why the checks search for the telling part of the text.
TEST(Mesh, ValidateNamesTheFirstProblem) {
    auto mesh = Mesh::Create("m");
    mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    EXPECT_EQ(mesh->Validate(), "");
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    mesh->SetTriangles({0, 1, 3});
    EXPECT_NE(mesh->Validate().find("index 3"), std::string::npos);
    mesh->SetTriangles({0, 1});
    EXPECT_NE(mesh->Validate().find("multiple of 3"), std::string::npos);
}

// The answer is kept while only vertex data moves; a change of the vertex count or of the
// indices (by any route) asks again.
TEST(Mesh, ValidateFollowsTheVertexCountAndEveryIndexChange) {
    auto mesh = Mesh::Create("m");
    mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    // Points at the mesh's index vector from the fourth step on. Later steps write through it
    // without calling EditTriangles again, so the mesh learns of those writes only through
    // MarkModified.
    std::vector<std::uint32_t>* kept = nullptr;
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool valid;
    };
    // The steps share one mesh and build on each other, so their order matters: each starts from
    // the state the one before left.
    const Step steps[] = {
        {"moved vertices",
         [&] {
             // Positions move but the count and the indices stay, so the earlier answer still
             // holds.
             mesh->EditPositions()[3] = {2, 2, 0};
         },
         true},
        {"one vertex fewer", [&] { mesh->EditPositions().pop_back(); }, false},
        {"the vertex back",
         [&] {
             mesh->EditPositions().push_back({1, 1, 0});
         },
         true},
        {"an index edited in place", [&] { (kept = &mesh->EditTriangles())->at(5) = 4; }, false},
        {"mended through a kept reference",
         [&] {
             kept->at(5) = 3;
             // Without this call the mesh could not know about the write above and would go on
             // giving its earlier answer.
             mesh->MarkModified();
         },
         true},
        {"broken through a kept reference",
         [&] {
             kept->at(0) = 9;
             mesh->MarkModified();
         },
         false},
        {"cleared", [&] { mesh->Clear(); }, true},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(mesh->Validate().empty(), step.valid) << step.change << ": " << mesh->Validate();
    }
}

TEST(Mesh, EveryEditBumpsTheVersion) {
    auto mesh = Mesh::Create();
    std::uint64_t v = mesh->Version();
    // Compares with the last version seen and then moves on to the current one, so each call
    // covers just the edits since the previous call.
    auto bumped = [&] {
        const bool changed = mesh->Version() > v;
        v = mesh->Version();
        return changed;
    };
    mesh->SetPositions({{0, 0, 0}});
    EXPECT_TRUE(bumped());
    // The version moves when the Edit accessor is called, not when the value is written; a
    // reference kept for later writes needs MarkModified.
    mesh->EditPositions()[0].x = 2.0f;
    EXPECT_TRUE(bumped());
    mesh->EditColors().push_back(glm::vec4(1));
    EXPECT_TRUE(bumped());
    mesh->RecalculateNormals();
    EXPECT_TRUE(bumped());
    mesh->AddBlendShape("s", {{0, 1, 0}});
    EXPECT_TRUE(bumped());
    mesh->Clear();
    EXPECT_TRUE(bumped());
    EXPECT_EQ(mesh->BlendShapeCount(), 0);
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
    auto quad = MakeQuad(2, 2);
    // The quad's own normals are dropped first, so the ones checked below can only come from the
    // triangles. Counter-clockwise winding seen from +z gives (0, 0, 1).
    quad->SetNormals({});
    quad->RecalculateNormals();
    for (const glm::vec3& n : quad->Normals()) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
}

// Each primitive's triangles must face the way its normals point, or back-face culling eats them.
TEST(Primitives, TrianglesFaceOutwardAlongTheirNormals) {
    for (const auto& mesh : {MakeCube(1.5f), MakePlane(3, 2, 4), MakeQuad(1, 1), MakeSphere(1, 12)}) {
        ASSERT_EQ(mesh->Validate(), "") << mesh->name;
        const auto& p = mesh->Positions();
        const auto& n = mesh->Normals();
        const auto& t = mesh->Triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise, and its length is twice the triangle's area. The sign of its dot
            // product with the summed vertex normals is enough, so nothing needs normalizing.
            const glm::vec3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            // Where two corners coincide the cross product is about zero and has no direction to
            // test.
            if (glm::length(face) < 1e-5f) continue;  // the sphere's poles
            EXPECT_GT(glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.0f) << mesh->name << " triangle " << i / 3;
        }
    }
    // Size is the full edge length and the cube is centred on the origin, so an edge of 2 reaches
    // from -1 to 1.
    const auto cube = MakeCube(2);
    EXPECT_EQ(cube->BoundsMin(), glm::vec3(-1));
    EXPECT_EQ(cube->BoundsMax(), glm::vec3(1));
}

// Makes meshes for which only the amount of data counts; the device's counters then tell whether
// an upload reused a buffer or allocated one.
class MeshUpload : public HeadlessRenderTest {
protected:
    std::shared_ptr<Mesh> Grid(int vertices) {
        auto mesh = Mesh::Create("grid");
        std::vector<glm::vec3> p(static_cast<std::size_t>(vertices));
        std::vector<std::uint32_t> t;
        // Consecutive triples of vertices form the triangles, without sharing. The bound i + 2
        // keeps the last index in range and leaves out an incomplete triple.
        for (int i = 0; i + 2 < vertices; i += 3)
            t.insert(t.end(), {std::uint32_t(i), std::uint32_t(i + 1), std::uint32_t(i + 2)});
        mesh->SetPositions(std::move(p));
        mesh->SetTriangles(std::move(t));
        return mesh;
    }
};

TEST_F(MeshUpload, DynamicMeshesOverwriteTheirBuffersWhileTheDataFits) {
    auto mesh = Grid(300);
    mesh->MarkDynamic();
    mesh->UploadIfDirty();
    // Held by reference, so the numbers read later are the current ones after each upload.
    const auto& c = device().Counters();
    EXPECT_EQ(c.meshUploads, 1);
    EXPECT_EQ(c.meshAllocations, 1);
    mesh->UploadIfDirty();
    EXPECT_EQ(c.meshUploads, 1) << "unchanged: nothing sent";

    struct Step {
        int vertices;
        bool allocates;
    };
    // Same size, smaller, within the headroom, then past it.
    for (const Step& s : {Step{300, false}, Step{150, false}, Step{360, false}, Step{600, true}, Step{600, false}}) {
        const auto before = c.meshAllocations;
        auto& p = mesh->EditPositions();
        p.assign(static_cast<std::size_t>(s.vertices), glm::vec3(1));
        // Indices are rebuilt along with the positions, since the old ones would point past the
        // end once the mesh shrinks from 300 to 150 vertices.
        auto& t = mesh->EditTriangles();
        t.clear();
        for (int i = 0; i + 2 < s.vertices; i += 3)
            t.insert(t.end(), {std::uint32_t(i), std::uint32_t(i + 1), std::uint32_t(i + 2)});
        mesh->UploadIfDirty();
        EXPECT_EQ(c.meshAllocations - before, s.allocates ? 1 : 0) << s.vertices << " vertices";
    }
}

// Static buffers carry no headroom. An edit that keeps the size overwrites the buffer, while any
// other size, even a smaller one, allocates anew.
TEST_F(MeshUpload, StaticMeshesReallocateUnlessTheSizeIsExact) {
    auto mesh = Grid(300);
    mesh->UploadIfDirty();
    const auto& c = device().Counters();
    mesh->EditPositions()[0] = glm::vec3(2);
    mesh->UploadIfDirty();
    EXPECT_EQ(c.meshAllocations, 1);
    mesh->EditPositions().resize(150);
    mesh->EditTriangles().resize(150);
    mesh->UploadIfDirty();
    EXPECT_EQ(c.meshAllocations, 2);
}

// The arguments are the current capacity, the size needed and whether the buffer is dynamic. From
// nothing, 100 becomes 125 for a dynamic buffer and exactly 100 for a static one.
TEST(BufferPlan, HeadroomOnlyForDynamicBuffers) {
    EXPECT_TRUE(PlanBuffer(0, 100, true).reallocate);
    EXPECT_EQ(PlanBuffer(0, 100, true).capacity, 125u);
    EXPECT_EQ(PlanBuffer(0, 100, false).capacity, 100u);
    // A buffer filled to the last unit still fits; one unit more forces a new one.
    EXPECT_FALSE(PlanBuffer(125, 125, true).reallocate);
    EXPECT_TRUE(PlanBuffer(125, 126, true).reallocate);
    EXPECT_FALSE(PlanBuffer(100, 100, false).reallocate);
    // Static buffers must match exactly, so needing 99 with a capacity of 100 reallocates too.
    EXPECT_TRUE(PlanBuffer(100, 99, false).reallocate);
}

TEST_F(MeshUpload, MismatchedAttributesAreLoggedOncePerVersion) {
    auto mesh = Grid(6);
    // One coordinate for six vertices: the mismatch is found at upload, and the message gives both
    // counts.
    mesh->SetUV0({{0, 0}});
    LogCapture log;
    mesh->UploadIfDirty();
    EXPECT_EQ(log.CountContaining("1 uv0 coordinates for 6 vertices"), 1);
}

// A quad with two blend shapes: index 0 lifts each vertex by 1 along y, index 1 shifts it by 2
// along x. A weight of 100 applies a shape's delta in full.
class Skinned : public HeadlessRenderTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because `engine` is used right below.
        HeadlessRenderTest::SetUp();
        auto mesh = MakeQuad(2, 2);
        mesh->AddBlendShape("up", std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)));
        mesh->AddBlendShape("right", std::vector<glm::vec3>(4, glm::vec3(2, 0, 0)));
        renderer_ = engine->CreateObject("Log")->AddComponent<SkinnedMeshRenderer>();
        renderer_->mesh = mesh;
    }
    SkinnedMeshRenderer* renderer_ = nullptr;
};

TEST_F(Skinned, WeightsOnTheHundredScaleAddTheirShapes) {
    EXPECT_EQ(renderer_->DrawnMesh(), renderer_->mesh.get()) << "no weight: the shared mesh itself";
    struct Case {
        float up, right;
        glm::vec3 firstVertex;
    };
    // Vertex 0 starts at (-1, -1, 0) and each shape adds weight / 100 times its delta. For 50 and
    // 25 that is x = -1 + 0.25 * 2 = -0.5 and y = -1 + 0.5 = -0.5. Weights are not clamped: 101
    // overshoots to y = 0.01, and -50 moves x the other way to -2.
    for (const Case& c : {Case{100, 0, {-1, 0, 0}}, Case{50, 0, {-1, -0.5f, 0}}, Case{50, 25, {-0.5f, -0.5f, 0}},
                          Case{101, 0, {-1, 0.01f, 0}}, Case{0, -50, {-2, -1, 0}}}) {
        renderer_->SetBlendShapeWeight(0, c.up);
        renderer_->SetBlendShapeWeight(1, c.right);
        const Mesh* drawn = renderer_->DrawnMesh();
        // With a weight in play the renderer draws a blended mesh of its own.
        ASSERT_NE(drawn, renderer_->mesh.get());
        EXPECT_NEAR(glm::distance(drawn->Positions()[0], c.firstVertex), 0.0f, 1e-5f) << c.up << " / " << c.right;
        EXPECT_EQ(renderer_->GetBlendShapeWeight(0), c.up);
    }
    EXPECT_EQ(renderer_->mesh->Positions()[0], glm::vec3(-1, -1, 0)) << "the shared mesh is never changed";
}

// DrawnMesh does its work lazily: it rebuilds the blended copy only if a weight or the shared
// mesh's version has changed since the last call, and the copy's version shows whether it did.
TEST_F(Skinned, BlendedCopyIsRebuiltInPlaceOnlyWhenSomethingChanged) {
    renderer_->SetBlendShapeWeight(0, 30);
    Mesh* first = renderer_->DrawnMesh();
    const auto version = first->Version();
    EXPECT_EQ(renderer_->DrawnMesh()->Version(), version) << "nothing changed";
    renderer_->SetBlendShapeWeight(0, 30);
    EXPECT_EQ(renderer_->DrawnMesh()->Version(), version) << "same weight";
    renderer_->SetBlendShapeWeight(0, 60);
    // The same mesh object is refilled, so the pointer stays the same while the version rises.
    // Being dynamic, it can also reuse its GPU buffers from one blend to the next.
    EXPECT_EQ(renderer_->DrawnMesh(), first);
    EXPECT_GT(first->Version(), version);
    EXPECT_TRUE(first->IsDynamic());

    renderer_->mesh->EditPositions()[0] = glm::vec3(5, 5, 5);
    // The edited y of 5 plus 60 percent of the shape's lift of 1 gives 5.6.
    EXPECT_NEAR(renderer_->DrawnMesh()->Positions()[0].y, 5.6f, 1e-5f) << "follows the shared mesh";
}

// Normals follow only shapes with normal deltas, and come back to the shared mesh's exactly when
// those shapes are let go of while another shape still bends the positions.
TEST_F(Skinned, NormalsFollowOnlyTheShapesThatMoveThem) {
    Mesh& shared = *renderer_->mesh;
    // This becomes shape 2. It leaves positions alone and changes normals only: at full weight (0,
    // 0, 1) + (0, 2, -1) gives (0, 2, 0), which has length 2 and must be normalized again.
    shared.AddBlendShape("tilt", std::vector<glm::vec3>(4, glm::vec3(0, 0, 0)),
                         std::vector<glm::vec3>(4, glm::vec3(0, 2, -1)));
    // A copy, so the comparison does not depend on the mesh staying as it is.
    const std::vector<glm::vec3> plain = shared.Normals();
    ASSERT_EQ(plain.size(), 4u);
    struct Case {
        float up, tilt;
        bool moved;
    };
    // The cases run on one renderer, so tilt is switched on and off again with "up" still active.
    // Normals left over from the case before would fail the exact comparison.
    for (const Case& c :
         {Case{50, 0, false}, Case{50, 100, true}, Case{80, 0, false}, Case{0, 50, true}, Case{20, 0, false}}) {
        renderer_->SetBlendShapeWeight(0, c.up);
        renderer_->SetBlendShapeWeight(2, c.tilt);
        const Mesh* drawn = renderer_->DrawnMesh();
        ASSERT_EQ(drawn->Normals().size(), 4u);
        if (c.moved) {
            EXPECT_NEAR(glm::length(drawn->Normals()[0]), 1.0f, 1e-5f) << c.up << " / " << c.tilt;
            EXPECT_NE(drawn->Normals()[0], plain[0]) << c.up << " / " << c.tilt;
        } else {
            EXPECT_EQ(drawn->Normals(), plain) << c.up << " / " << c.tilt;
        }
        // Tilt has no position deltas, so y depends on "up" alone, whatever the normals do.
        EXPECT_NEAR(drawn->Positions()[0].y, -1.0f + c.up / 100.0f, 1e-5f) << c.up << " / " << c.tilt;
    }
}

// A negative index is an error. One past the end is kept and can be read back without a log entry,
// but as no shape matches it, nothing is blended and the shared mesh is drawn.
TEST_F(Skinned, BadIndicesAreHandledWithoutTouchingOtherShapes) {
    LogCapture log;
    renderer_->SetBlendShapeWeight(-1, 50);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    renderer_->SetBlendShapeWeight(7, 80);  // past the mesh's shapes: kept, not applied
    EXPECT_EQ(renderer_->GetBlendShapeWeight(7), 80);
    EXPECT_EQ(renderer_->GetBlendShapeWeight(3), 0);
    EXPECT_EQ(renderer_->DrawnMesh(), renderer_->mesh.get());
}

// The cube has separate vertices per face, three at each corner with different normals. The hull
// keeps that vertex count but gives vertices at one position a common normal, so that pushing them
// outward does not tear the hull open along the edges.
TEST(OutlineHull, SharedCornersGetOneAveragedNormal) {
    auto cube = MakeCube(1);
    SetLogToStderr(false);
    Engine engine;
    auto* outline = engine.CreateObject("o")->AddComponent<Outline>();
    Mesh& hull = outline->HullFor(*cube);
    ASSERT_EQ(hull.VertexCount(), cube->VertexCount());
    const glm::vec3 corner(0.5f, 0.5f, 0.5f);
    // Averaging the face normals along x, y and z gives the diagonal, about 0.577 on each axis.
    const glm::vec3 diagonal = glm::normalize(corner);
    int seen = 0;
    for (int i = 0; i < hull.VertexCount(); ++i) {
        // Vertices are matched by position, because the index of a corner's copies depends on how
        // the cube was built.
        if (glm::distance(hull.Positions()[static_cast<std::size_t>(i)], corner) > 1e-6f) continue;
        EXPECT_NEAR(glm::distance(hull.Normals()[static_cast<std::size_t>(i)], diagonal), 0.0f, 1e-5f);
        ++seen;
    }
    EXPECT_EQ(seen, 3) << "three faces meet at a cube corner";
    // The hull object is reused, and with the cube unchanged its version stays put, which shows it
    // was not rebuilt.
    EXPECT_EQ(&outline->HullFor(*cube), &hull);
    const auto version = hull.Version();
    outline->HullFor(*cube);
    EXPECT_EQ(hull.Version(), version) << "cached while the mesh is unchanged";
    SetLogToStderr(true);
}

}  // namespace
}  // namespace ww::test
