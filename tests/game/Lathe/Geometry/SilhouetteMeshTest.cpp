/*
 * Checks the flat silhouette that BuildProjectionMesh makes from an edge of (x, radius) points,
 * and PatternShape, which turns its own points into a mesh of the same layout. From two points up,
 * each point gives one vertex at +y and its mirror at -y, and neighbouring points are joined by
 * two triangles. The two builders part ways on a single point, and the tests pin down both
 * results.
 */
#include "game/Lathe/Geometry/PatternShape.h"
#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

TEST(ProjectionMesh, MirrorsTheSurfaceAcrossTheAxisRelativeToThePiece) {
    LatheMeshArrays mesh;
    const std::vector<glm::vec2> edge{{-0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}};
    BuildProjectionMesh(edge, 0.25f, mesh);
    ASSERT_EQ(mesh.VertexCount(), 6u);
    EXPECT_EQ(mesh.positions[0], glm::vec3(-0.75f, 1.0f, 0.0f));
    EXPECT_EQ(mesh.positions[1], glm::vec3(-0.75f, -1.0f, 0.0f));
    EXPECT_EQ(mesh.positions[4], glm::vec3(0.25f, 1.0f, 0.0f));
    // Point i owns vertices 2i (upper) and 2i + 1 (mirrored), so the second segment's indices are
    // the first's plus 2.
    EXPECT_EQ(mesh.triangles, (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));
    EXPECT_TRUE(mesh.normals.empty());
    EXPECT_TRUE(mesh.uv0.empty());
}

TEST(ProjectionMesh, FewerThanTwoPointsShowNothing) {
    LatheMeshArrays mesh;
    BuildProjectionMesh(std::vector<glm::vec2>{{-0.5f, 1.0f}, {0.5f, 1.0f}}, 0.0f, mesh);
    ASSERT_EQ(mesh.VertexCount(), 4u);
    // The mesh is used again on purpose: anything left over from the four-vertex build would show
    // here.
    BuildProjectionMesh(std::vector<glm::vec2>{{0.0f, 1.0f}}, 0.0f, mesh);
    EXPECT_TRUE(mesh.Empty());
    EXPECT_TRUE(mesh.triangles.empty());
}

TEST(PatternShape, TransformedPointsScaleThenOffset) {
    PatternShape shape;
    shape.offset = {0.1f, 0.0f};
    shape.scale = {2.0f, 1.0f};
    shape.points = {{0.5f, 0.3f}, {-0.25f, 0.5f}};
    const std::vector<glm::vec2> q = shape.TransformedPoints();
    ASSERT_EQ(q.size(), 2u);
    // 0.5 * 2 + 0.1 = 1.1; adding the offset before scaling would give 1.2.
    EXPECT_FLOAT_EQ(q[0].x, 1.1f);
    EXPECT_FLOAT_EQ(q[0].y, 0.3f);
    EXPECT_FLOAT_EQ(q[1].x, -0.4f);
}

TEST(PatternShape, MeshUsesThePointsAsTheyAre) {
    PatternShape shape;
    shape.points = {{-0.4f, 0.8f}, {0.0f, 0.5f}, {0.4f, 0.8f}};
    shape.offset = {1.0f, 0.0f};
    const std::shared_ptr<Mesh> mesh = PatternShape::BuildMeshFromShape(&shape);
    ASSERT_EQ(mesh->VertexCount(), 6);
    EXPECT_EQ(mesh->Triangles().size(), 12u);
    EXPECT_FLOAT_EQ(mesh->Positions()[0].x, 0.6f);
    EXPECT_FLOAT_EQ(mesh->Positions()[1].y, -0.8f);
    EXPECT_TRUE(mesh->Normals().empty());
    EXPECT_TRUE(mesh->UV0().empty());
    EXPECT_EQ(mesh->Validate(), "");
    EXPECT_NE(PatternShape::BuildMeshFromShape(&shape), mesh) << "a new mesh every time";

    shape.points = {{0.0f, 0.5f}};
    const std::shared_ptr<Mesh> single = PatternShape::BuildMeshFromShape(&shape);
    // Unlike BuildProjectionMesh, a lone point keeps its vertex pair and only the triangles are
    // missing.
    EXPECT_EQ(single->VertexCount(), 2);
    EXPECT_TRUE(single->Triangles().empty());

    shape.points.clear();
    EXPECT_EQ(PatternShape::BuildMeshFromShape(&shape)->VertexCount(), 0);
    EXPECT_EQ(PatternShape::BuildMeshFromShape(nullptr)->VertexCount(), 0);
}

TEST(PatternShape, ResourceNameCountsFromOneWithoutPadding) {
    EXPECT_EQ(PatternShape::ResourceName(1), "Patterns/1");
    EXPECT_EQ(PatternShape::ResourceName(12), "Patterns/12");
}

}  // namespace
}  // namespace ww
