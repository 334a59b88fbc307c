#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include "GeometryTestSupport.h"
#include "engine/render/Mesh.h"
#include "game/Lathe/Geometry/SinCosTable.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ww {
namespace {

class TurningMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.sinValues = table.SinValues();
        settings.cosValues = table.CosValues();
    }

    void Build(const std::vector<glm::vec2>& edge) { BuildTurningMesh(edge, settings, scratch, mesh); }

    SinCosTable table{50};

    // Every triangle must face away from the piece: on the side the way its vertex normals
    // point, on the caps towards -x and +x.
    void ExpectOutwardWinding(std::size_t segments = 50) const {
        const std::size_t sideVertices = rings.size() * (segments + 1);
        for (std::size_t t = 0; t < mesh.triangles.size(); t += 3) {
            const std::uint32_t ia = mesh.triangles[t];
            const std::uint32_t ib = mesh.triangles[t + 1];
            const std::uint32_t ic = mesh.triangles[t + 2];
            const glm::vec3 a = mesh.positions[ia];
            const glm::vec3 n = glm::cross(mesh.positions[ib] - a, mesh.positions[ic] - a);
            if (ia < sideVertices) {
                const glm::vec3 outward = mesh.normals[ia] + mesh.normals[ib] + mesh.normals[ic];
                EXPECT_GT(glm::dot(n, outward), 0.0f) << "side triangle " << t / 3;
            } else {
                const float expected = ia < sideVertices + segments + 2 ? -1.0f : 1.0f;
                EXPECT_GT(n.x * expected, 0.0f) << "cap triangle " << t / 3;
            }
        }
    }

    TurningMeshSettings settings;
    TurningMeshScratch scratch;
    std::vector<EdgeVertexProp>& rings = scratch.rings;
    LatheMeshArrays mesh;
};

TEST_F(TurningMeshTest, WholeBlank) {
    Build({{-0.5f, 1.0f}, {0.5f, 1.0f}});
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(mesh.VertexCount(), 206u);
    EXPECT_EQ(mesh.uv0.size(), 206u);
    EXPECT_EQ(mesh.uv1.size(), 206u);
    EXPECT_EQ(mesh.normals.size(), 206u);
    EXPECT_EQ(mesh.triangles.size(), 600u);
    for (std::size_t v = 0; v < 51; ++v) {
        EXPECT_FLOAT_EQ(mesh.uv0[v].x, 0.1f);
        EXPECT_FLOAT_EQ(mesh.uv0[51 + v].x, 0.9f);
        EXPECT_EQ(mesh.uv1[v], glm::vec2(0.0f, 1.0f));
        EXPECT_EQ(mesh.uv1[51 + v], glm::vec2(0.0f, 1.0f));
    }
    // The side's outward normal on a cylinder is radial.
    EXPECT_NEAR(mesh.normals[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(mesh.normals[0].z, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.normals[51 + 12].y, table.GetSinValue(12), 1e-6f);
    for (std::uint32_t index : mesh.triangles) EXPECT_LT(index, 206u);
    ExpectOutwardWinding();
}

TEST_F(TurningMeshTest, SideAndCapLayout) {
    settings.originX = 0.25f;
    Build({{-0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}});
    const std::size_t P = rings.size();
    ASSERT_EQ(P, 4u);  // d1 . d2 = 0.25 - 0.25 = 0 < 0.75 and |d1| + |d2| = 1.41 > 0.5: sharp
    // Positions: (p.x - x0, r sin, r cos); the seam repeats angle 0 with v = 0.8.
    EXPECT_EQ(mesh.positions[0], glm::vec3(-0.75f, 0.0f, 1.0f));
    EXPECT_NEAR(mesh.positions[50].z, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh.positions[50].y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mesh.uv0[0].y, 0.0f);
    EXPECT_FLOAT_EQ(mesh.uv0[50].y, 0.8f);
    EXPECT_FLOAT_EQ(mesh.uv0[51].x, 0.5f);  // the middle ring, half the surface's length along
    EXPECT_FLOAT_EQ(mesh.uv1[51].y, 0.5f);
    // Left cap: centre on the axis, then a copy of the first ring.
    const std::size_t c0 = P * 51;
    EXPECT_EQ(mesh.positions[c0], glm::vec3(-0.75f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.uv0[c0], glm::vec2(0.1f, 0.9f));
    EXPECT_EQ(mesh.normals[c0], glm::vec3(-1.0f, 0.0f, 0.0f));
    for (std::size_t k = 0; k <= 50; ++k) {
        EXPECT_EQ(mesh.positions[c0 + 1 + k], mesh.positions[k]);
        EXPECT_EQ(mesh.normals[c0 + 1 + k], glm::vec3(-1.0f, 0.0f, 0.0f));
        EXPECT_EQ(mesh.uv1[c0 + 1 + k], glm::vec2(0.0f));
    }
    EXPECT_FLOAT_EQ(mesh.uv0[c0 + 1].x, 0.19f);
    // Right cap: a copy of the last ring, facing +x, its disc around (0.9, 0.9).
    const std::size_t c1 = c0 + 52;
    EXPECT_EQ(mesh.positions[c1], glm::vec3(0.25f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.uv0[c1], glm::vec2(0.9f, 0.9f));
    for (std::size_t k = 0; k <= 50; ++k) EXPECT_EQ(mesh.positions[c1 + 1 + k], mesh.positions[(P - 1) * 51 + k]);
    EXPECT_FLOAT_EQ(mesh.uv0[c1 + 1].x, 0.99f);
    EXPECT_EQ(mesh.VertexCount(), c1 + 52);
    ExpectOutwardWinding();
}

TEST_F(TurningMeshTest, SharpStepSplitsTheRingAndKeepsTheIndexCount) {
    // A right-angled step: segments of 0.5 each.
    const std::vector<glm::vec2> edge{{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}};
    Build(edge);
    ASSERT_EQ(rings.size(), 6u);  // both inner corners are sharp
    EXPECT_EQ(rings[1].edgeIndex, 1);
    EXPECT_EQ(rings[1].skip, 0);
    EXPECT_EQ(rings[2].edgeIndex, 1);
    EXPECT_EQ(rings[2].skip, 1);
    EXPECT_EQ(mesh.VertexCount(), 6u * 51u + 104u);
    EXPECT_EQ(mesh.triangles.size(), 6u * 4u * 50u);
    // The two rings of a corner sit at the same place with the arriving and the leaving normal.
    EXPECT_EQ(mesh.positions[51], mesh.positions[102]);
    EXPECT_NEAR(mesh.normals[51].z, 1.0f, 1e-6f);   // arriving along +x: normal away from the axis
    EXPECT_NEAR(mesh.normals[102].x, 1.0f, 1e-6f);  // leaving towards the axis: normal along +x
    // No face joins the second ring of a corner to the first.
    for (std::size_t t = 0; t < mesh.triangles.size(); t += 3) {
        bool first = false;
        bool second = false;
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t v = mesh.triangles[t + static_cast<std::size_t>(i)];
            first |= v >= 51 && v < 102;
            second |= v >= 102 && v < 153;
        }
        EXPECT_FALSE(first && second) << "triangle " << t / 3;
    }
    ExpectOutwardWinding();
}

TEST_F(TurningMeshTest, TextureRunsAlongTheSurfaceNotAlongTheAxis) {
    struct {
        const char* name;
        std::vector<glm::vec2> edge;
    } cases[] = {
        // A shoulder: the upright face is as long as each of the runs beside it.
        {"shoulder", {{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}}},
        // An overhang: the surface turns back in x and must not reuse the texels beside it.
        {"overhang", {{-0.5f, 1.0f}, {0.2f, 1.0f}, {0.1f, 0.8f}, {0.5f, 0.8f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.edge);
        std::vector<float> length{0.0f};
        for (std::size_t i = 1; i < c.edge.size(); ++i)
            length.push_back(length.back() + glm::length(c.edge[i] - c.edge[i - 1]));
        float previous = -1.0f;
        for (std::size_t j = 0; j < rings.size(); ++j) {
            const auto i = static_cast<std::size_t>(rings[j].edgeIndex);
            const float u = mesh.uv0[j * 51].x;
            EXPECT_NEAR(u, 0.1f + 0.8f * length[i] / length.back(), 1e-6f) << "ring " << j;
            for (std::size_t k = 0; k <= 50; ++k) EXPECT_EQ(mesh.uv0[j * 51 + k].x, u);
            if (rings[j].skip == 0) {
                EXPECT_GT(u, previous) << "every stretch of surface has texels of its own";
            }
            previous = u;
        }
    }
}

// Bit for bit: a rebuild that kept a stale vertex would differ from a fresh build somewhere.
template <class T>
void ExpectSameBytes(const std::vector<T>& a, const std::vector<T>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    EXPECT_TRUE(a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0) << what;
}

TEST_F(TurningMeshTest, RebuildAfterAChangeMatchesAFreshBuild) {
    // A rebuild keeps what it wrote for the rings that did not change; whatever came before, it
    // must equal a build from nothing.
    const std::vector<glm::vec2> smooth{{-0.5f, 1.0f}, {-0.2f, 0.95f}, {0.1f, 0.9f}, {0.5f, 1.0f}};
    const std::vector<glm::vec2> stepped{{-0.5f, 1.0f}, {-0.2f, 0.95f}, {0.0f, 0.95f},
                                         {0.0f, 0.5f},  {0.5f, 0.5f},   {0.5f, 0.8f}};
    // As many points and corners as `stepped`, one moved in the middle: the rings after it keep
    // their index and their triangles, but not their u.
    const std::vector<glm::vec2> dented{{-0.5f, 1.0f}, {-0.2f, 0.9f}, {0.0f, 0.95f},
                                        {0.0f, 0.5f},  {0.5f, 0.5f},  {0.5f, 0.8f}};
    // The last point only moved: every ring keeps its place, but u changes along the whole side.
    const std::vector<glm::vec2> longer{{-0.5f, 1.0f}, {-0.2f, 0.95f}, {0.0f, 0.95f},
                                        {0.0f, 0.5f},  {0.5f, 0.5f},   {0.5f, 0.9f}};
    const std::vector<glm::vec2> shorter{{-0.5f, 1.0f}, {-0.2f, 0.95f}, {0.5f, 1.0f}};
    // A gentle surface, then the same with a point more near the start: the rings after it come
    // back the same one index further on, then one back again.
    std::vector<glm::vec2> gentle;
    for (int i = 0; i <= 10; ++i)
        gentle.emplace_back(-0.5f + 0.1f * static_cast<float>(i), 0.9f + 0.01f * static_cast<float>(i % 3));
    std::vector<glm::vec2> inserted = gentle;
    inserted.insert(inserted.begin() + 1, glm::vec2(-0.45f, 0.92f));
    // A point on the axis, then the same with -0 for its radius: equal as numbers, but not the
    // same vertices.
    const std::vector<glm::vec2> onAxis{{-0.5f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.95f},
                                        {0.0f, 0.5f},  {0.5f, 0.5f},  {0.5f, 0.8f}};
    const std::vector<glm::vec2> onAxisNegativeZero{{-0.5f, 1.0f}, {-0.2f, -0.0f}, {0.0f, 0.95f},
                                                    {0.0f, 0.5f},  {0.5f, 0.5f},   {0.5f, 0.8f}};
    const std::vector<glm::vec2> single{{0.0f, 1.0f}};
    struct Step {
        const char* name;
        const std::vector<glm::vec2>* edge;
        bool clearFirst;  // the mesh emptied from outside in between
        float originX;
        float height;
    };
    const Step steps[] = {
        {"smooth", &smooth, false, 0.0f, 1.0f},
        {"stepped", &stepped, false, 0.0f, 1.0f},
        {"stepped again", &stepped, false, 0.0f, 1.0f},
        {"dented in the middle", &dented, false, 0.0f, 1.0f},
        {"stepped once more", &stepped, false, 0.0f, 1.0f},
        {"gentle", &gentle, false, 0.0f, 1.0f},
        {"a point inserted near the start", &inserted, false, 0.0f, 1.0f},
        {"and taken out again", &gentle, false, 0.0f, 1.0f},
        {"the end moved out", &longer, false, 0.0f, 1.0f},
        {"a point on the axis", &onAxis, false, 0.0f, 1.0f},
        {"the same point at radius -0", &onAxisNegativeZero, false, 0.0f, 1.0f},
        {"stepped, moved along the axis", &stepped, false, 0.25f, 1.0f},
        {"stepped, on a taller blank", &stepped, false, 0.25f, 2.0f},
        {"shorter", &shorter, false, 0.25f, 2.0f},
        {"smooth after a clear", &smooth, true, 0.25f, 2.0f},
        {"a single point", &single, false, 0.25f, 2.0f},
        {"stepped after nothing", &stepped, false, 0.25f, 2.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.clearFirst) mesh.Clear();
        settings.originX = step.originX;
        settings.height = step.height;
        Build(*step.edge);
        TurningMeshScratch freshScratch;
        LatheMeshArrays fresh;
        BuildTurningMesh(*step.edge, settings, freshScratch, fresh);
        ExpectSameBytes(mesh.positions, fresh.positions, "positions");
        ExpectSameBytes(mesh.uv0, fresh.uv0, "uv0");
        ExpectSameBytes(mesh.uv1, fresh.uv1, "uv1");
        ExpectSameBytes(mesh.normals, fresh.normals, "normals");
        ExpectSameBytes(mesh.triangles, fresh.triangles, "triangles");
    }
}

// An edit of the arrays in place, of the same size, between two rebuilds: the owner counts it,
// and the next rebuild writes everything again rather than trusting what it left there. Both
// owners: plain arrays, and a render mesh rebuilt through one view kept for all rebuilds.
TEST_F(TurningMeshTest, AnInPlaceEditBetweenRebuildsIsWrittenOver) {
    const std::vector<glm::vec2> edge{{-0.5f, 1.0f}, {0.0f, 0.8f}, {0.5f, 1.0f}};
    TurningMeshScratch freshScratch;
    LatheMeshArrays fresh;
    BuildTurningMesh(edge, settings, freshScratch, fresh);

    Build(edge);
    mesh.positions[7] = glm::vec3(9.0f);
    mesh.uv0[7] = glm::vec2(9.0f);
    mesh.triangles[4] = 0;
    ++mesh.version;
    Build(edge);
    ExpectSameBytes(mesh.positions, fresh.positions, "positions");
    ExpectSameBytes(mesh.uv0, fresh.uv0, "uv0");
    ExpectSameBytes(mesh.triangles, fresh.triangles, "triangles");

    Mesh rendered;
    const MeshWriteView view = WriteViewOf(rendered);
    TurningMeshScratch renderedScratch;
    BuildTurningMesh(edge, settings, renderedScratch, view);
    const std::uint64_t built = rendered.Version();
    rendered.EditNormals()[3] = glm::vec3(0.0f);
    BuildTurningMesh(edge, settings, renderedScratch, view);
    EXPECT_GT(rendered.Version(), built) << "a rebuild counts as a change, so the mesh is uploaded again";
    ExpectSameBytes(rendered.Normals(), fresh.normals, "normals");
}

TEST_F(TurningMeshTest, RebuildWithAnotherTableOfTheSameSizeMatchesAFreshBuild) {
    const std::vector<glm::vec2> edge{{-0.5f, 1.0f}, {0.0f, 0.8f}, {0.5f, 1.0f}};
    const std::vector<float> sin4{0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    const std::vector<float> cos4{1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    std::vector<float> sinK = sin4, cosK = cos4;
    settings.segments = 4;
    settings.sinValues = sinK;
    settings.cosValues = cosK;
    Build(edge);
    // The same storage with other angles (turned by a quarter): nothing written before holds.
    std::rotate(sinK.begin(), sinK.begin() + 1, sinK.end() - 1);
    sinK.back() = sinK.front();
    std::rotate(cosK.begin(), cosK.begin() + 1, cosK.end() - 1);
    cosK.back() = cosK.front();
    Build(edge);
    TurningMeshScratch freshScratch;
    LatheMeshArrays fresh;
    BuildTurningMesh(edge, settings, freshScratch, fresh);
    ExpectSameBytes(mesh.positions, fresh.positions, "positions");
    ExpectSameBytes(mesh.normals, fresh.normals, "normals");
    ExpectSameBytes(mesh.uv0, fresh.uv0, "uv0");
}

struct CornerCase {
    const char* name;
    glm::vec2 arriving;
    glm::vec2 leaving;
    bool sharp;
};

TEST_F(TurningMeshTest, CornerSharpnessDependsOnTheRawSegments) {
    const CornerCase cases[] = {
        {"right angle, 0.5 each", {0.5f, 0.0f}, {0.0f, -0.5f}, true},
        {"right angle, 0.2 each: short segments smooth", {0.2f, 0.0f}, {0.0f, -0.2f}, false},
        {"bend of 27 degrees, long segments", {1.0f, 0.0f}, {1.0f, 0.5f}, false},
        {"bend under 6 degrees, dot 0.25", {0.5f, 0.0f}, {0.5f, 0.05f}, true},
        {"straight, long", {1.0f, 0.0f}, {1.0f, 0.0f}, false},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 a{-0.5f, 1.0f};
        const glm::vec2 b = a + c.arriving;
        const glm::vec2 d = b + c.leaving;
        Build({a, b, d});
        ASSERT_EQ(rings.size(), c.sharp ? 4u : 3u);
        EXPECT_EQ(rings[1].baseNormal, glm::vec2(-(b - a).y, (b - a).x));
        if (c.sharp) {
            EXPECT_EQ(rings[2].baseNormal, glm::vec2(-(d - b).y, (d - b).x));
        }
        EXPECT_EQ(mesh.triangles.size(), 6u * 3u * 50u);
    }
}

TEST_F(TurningMeshTest, FewerThanTwoPointsLeaveTheMeshEmpty) {
    Build({{-0.5f, 1.0f}, {0.5f, 1.0f}});
    ASSERT_FALSE(mesh.Empty());
    Build({{0.0f, 1.0f}});
    EXPECT_TRUE(mesh.Empty());
    EXPECT_TRUE(mesh.triangles.empty());
    Build({});
    EXPECT_TRUE(mesh.Empty());
}

TEST_F(TurningMeshTest, ZeroLengthNormalsBecomeZero) {
    // A surface point on the axis next to a tiny segment: the end ring's normal is undefined.
    Build({{-0.5f, 0.0f}, {-0.5f + 1e-7f, 0.0f}, {0.5f, 0.5f}});
    for (std::size_t k = 0; k <= 50; ++k) EXPECT_EQ(mesh.normals[k], glm::vec3(0.0f)) << k;
    for (const glm::vec3& n : mesh.normals) EXPECT_TRUE(std::isfinite(n.x + n.y + n.z));
}

TEST_F(TurningMeshTest, TableOfAnotherSegmentCountIsRefused) {
    AssertRecorder asserts;
    settings.segments = 20;  // the process-wide table was made for 50
    Build({{-0.5f, 1.0f}, {0.5f, 1.0f}});
    EXPECT_EQ(asserts.messages.size(), 1u);
    EXPECT_TRUE(mesh.Empty());
}

TEST_F(TurningMeshTest, SmallTableGivesTheExpectedQuarterTurns) {
    const std::vector<float> sinValues{0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    const std::vector<float> cosValues{1.0f, 0.0f, -1.0f, 0.0f, 1.0f};
    settings.segments = 4;
    settings.sinValues = sinValues;
    settings.cosValues = cosValues;
    Build({{-0.5f, 1.0f}, {0.5f, 0.5f}});
    ASSERT_EQ(mesh.VertexCount(), 2u * 5u + 12u);
    EXPECT_EQ(mesh.positions[1], glm::vec3(-0.5f, 1.0f, 0.0f));
    EXPECT_EQ(mesh.positions[7], glm::vec3(0.5f, 0.0f, -0.5f));
    EXPECT_EQ(mesh.uv1[7], glm::vec2(0.0f, 0.5f));
    EXPECT_EQ(mesh.triangles.size(), 6u * 2u * 4u);
    // Ring 1, angle 0: (v, v+1, v-S-1) and (v-S-1, v+1, v-S).
    EXPECT_EQ(std::vector<std::uint32_t>(mesh.triangles.begin(), mesh.triangles.begin() + 6),
              (std::vector<std::uint32_t>{5, 6, 0, 0, 6, 1}));
    ExpectOutwardWinding(4);
}

}  // namespace
}  // namespace ww
