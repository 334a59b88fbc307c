// The shape builders the props are made of.

#include "content/assets/MeshData.h"
#include "content/assets/WorkshopMeshes.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace ww {
namespace {

// Count of triangles whose winding disagrees with their vertex normals.
int InvertedTriangles(const MeshData& d) {
    // This works on any mesh, since it needs only positions, normals and indices. An empty mesh
    // gives 0, so callers that want proof of drawn triangles must check the count separately.
    int inverted = 0;
    // Adding to t rather than subtracting from the size keeps the unsigned bound from wrapping on
    // an empty index list. One or two leftover indices at the end are ignored.
    for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
        const glm::vec3& a = d.positions[d.indices[t]];
        const glm::vec3 face = glm::cross(d.positions[d.indices[t + 1]] - a, d.positions[d.indices[t + 2]] - a);
        const glm::vec3 hint = d.normals[d.indices[t]] + d.normals[d.indices[t + 1]] + d.normals[d.indices[t + 2]];
        // The cross product follows the winding, so a counter-clockwise triangle agrees with
        // outward normals. Equality counts too: a collapsed triangle has a zero cross product and
        // is reported as inverted.
        if (glm::dot(face, hint) <= 0.0f) ++inverted;
    }
    return inverted;
}

// Inset i belongs to the edge from point i to point i + 1. A single value serves all four edges,
// and an empty list leaves the outline as it was. In the second case corner 2 lies between the
// right edge (1 - 0.1) and the top (1 - 0.5), which gives (0.9, 0.5).
TEST(MeshData, InsetMovesEachEdgeByItsOwnDistance) {
    const glm::vec2 square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    struct Case {
        std::vector<float> insets;
        std::vector<glm::vec2> expected;
    };
    const Case cases[] = {
        {{0.1f}, {{-0.9f, -0.9f}, {0.9f, -0.9f}, {0.9f, 0.9f}, {-0.9f, 0.9f}}},
        // Edge 2 (the top) moves further in than the others.
        {{0.1f, 0.1f, 0.5f, 0.1f}, {{-0.9f, -0.9f}, {0.9f, -0.9f}, {0.9f, 0.5f}, {-0.9f, 0.5f}}},
        {{}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
    };
    for (const Case& c : cases) {
        const auto inner = meshes::InsetConvex(square, c.insets);
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(inner.size(), c.expected.size());
        for (std::size_t i = 0; i < inner.size(); ++i) {
            EXPECT_NEAR(inner[i].x, c.expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(inner[i].y, c.expected[i].y, 1e-5f) << i;
        }
    }
}

TEST(MeshData, LatheOfACylinderHasRadialNormalsAndCaps) {
    // Each profile point is a radius, a height and a colour, so these two make a cylinder of
    // radius 1 from y = 0 to y = 2.
    const ProfilePoint profile[] = {{1.0f, 0.0f, glm::vec4(1.0f)}, {1.0f, 2.0f, glm::vec4(1.0f)}};
    MeshData d;
    meshes::AddLathe(d, profile, {.segments = 16});
    ASSERT_GT(d.VertexCount(), 0u);
    int side = 0, top = 0, bottom = 0;
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
        const glm::vec3& p = d.positions[i];
        const glm::vec3& n = d.normals[i];
        // This holds for the cap vertices as well, so a cap has no vertex at its centre.
        EXPECT_NEAR(std::hypot(p.x, p.z), 1.0f, 1e-4f);
        // The normal alone sorts the vertices: level means side, up means top cap. Whatever
        // remains must point straight down, so a tilted normal fails in the last branch.
        if (std::abs(n.y) < 1e-4f) {
            ++side;
            EXPECT_NEAR(glm::dot(n, glm::normalize(glm::vec3(p.x, 0, p.z))), 1.0f, 1e-4f);
        } else if (n.y > 0.99f) {
            ++top;
            EXPECT_NEAR(p.y, 2.0f, 1e-5f);
        } else {
            ++bottom;
            EXPECT_NEAR(n.y, -1.0f, 1e-4f);
            EXPECT_NEAR(p.y, 0.0f, 1e-5f);
        }
    }
    EXPECT_GT(side, 0);
    // One vertex per segment: a cap, unlike the side, does not repeat its first vertex where the
    // ring closes.
    EXPECT_EQ(top, 16);
    EXPECT_EQ(bottom, 16);
    EXPECT_EQ(InvertedTriangles(d), 0);
}

TEST(MeshData, LatheSmoothsGentleBendsAndKeepsCreases) {
    // A gentle bend (10 degrees) shares one normal; a right angle keeps two.
    const ProfilePoint gentle[] = {{1.0f, 0.0f, glm::vec4(1)}, {1.0f, 1.0f, glm::vec4(1)}, {0.9f, 1.57f, glm::vec4(1)}};
    const ProfilePoint sharp[] = {{1.0f, 0.0f, glm::vec4(1)}, {1.0f, 1.0f, glm::vec4(1)}, {0.4f, 1.0f, glm::vec4(1)}};
    // Collects the normals at a single point of the seam ring, (0, 1, 1), where the ring starts
    // and ends.
    auto normalsAtSeam = [](std::span<const ProfilePoint> profile) {
        MeshData d;
        // With a crease angle of 40, the 10 degree bend falls below the limit and is smoothed,
        // while the 90 degree one stays sharp. The caps are off so that only the side bands supply
        // vertices.
        meshes::AddLathe(d, profile, {.segments = 8, .creaseAngle = 40.0f, .capBottom = false, .capTop = false});
        std::vector<glm::vec3> found;
        for (std::size_t i = 0; i < d.positions.size(); ++i) {
            const glm::vec3& p = d.positions[i];
            if (std::abs(p.y - 1.0f) < 1e-5f && std::abs(p.x) < 1e-5f && p.z > 0.99f) found.push_back(d.normals[i]);
        }
        return found;
    };
    auto leastAgreement = [](const std::vector<glm::vec3>& normals) {
        // Starting at 1 means an empty list would count as full agreement, which is why the number
        // of normals is asserted before each call.
        float least = 1.0f;
        for (const glm::vec3& a : normals) {
            for (const glm::vec3& b : normals) least = std::min(least, glm::dot(a, b));
        }
        return least;
    };
    // Both bands meeting at the seam put vertices there (twice each, at the ring's wrap).
    const auto g = normalsAtSeam(gentle);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_NEAR(leastAgreement(g), 1.0f, 1e-5f);
    const auto s = normalsAtSeam(sharp);
    ASSERT_EQ(s.size(), 4u);
    // One band faces outwards and the other along the axis, so their dot product is about 0.
    EXPECT_LT(leastAgreement(s), 0.5f);
}

// A scale of -1 along x turns counter-clockwise triangles clockwise. The count stays at 0 only if
// Transform also reverses the winding to suit the mirrored normals.
TEST(MeshData, MirroringTransformKeepsTrianglesFacingOut) {
    MeshData d;
    meshes::AddBox(d, glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 3.0f), glm::vec4(1.0f));
    // The box must start out right, or the count after the mirror would say nothing about
    // Transform.
    ASSERT_EQ(InvertedTriangles(d), 0);
    d.Transform(glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(InvertedTriangles(d), 0);
    for (const glm::vec3& n : d.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

TEST(MeshData, RoundedRectOutlineStaysInsideItsBoxCounterClockwise) {
    // The box reaches 1 by 0.5 from its centre. Radius 0 makes every corner arc shrink to one
    // point, and 5 is larger than the box can hold, so it has to be limited.
    for (float radius : {0.0f, 0.3f, 5.0f}) {
        const auto outline = meshes::RoundedRectOutline({1.0f, 0.5f}, radius, 4);
        ASSERT_GE(outline.size(), 4u);
        float area = 0.0f;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const glm::vec2& a = outline[i];
            // The modulo joins the last point to the first, so the closing edge is checked like
            // the others.
            const glm::vec2& b = outline[(i + 1) % outline.size()];
            EXPECT_LE(std::abs(a.x), 1.0f + 1e-5f);
            EXPECT_LE(std::abs(a.y), 0.5f + 1e-5f);
            EXPECT_GT(glm::length(b - a), 1e-6f) << "repeated point at radius " << radius;
            // The shoelace sum is twice the signed area, positive for counter-clockwise order.
            // With radius 0 the 2 by 1 box gives 4.
            area += a.x * b.y - b.x * a.y;
        }
        EXPECT_GT(area, 0.0f) << radius;
    }
}

TEST(MeshData, WorkshopPropsAreWellFormed) {
    struct Case {
        const char* name;
        MeshData data;
    };
    const Case cases[] = {
        {"cell", BuildCellTileData({1.5f, 1.5f})},
        {"tray", BuildBoardTrayData({6.0f, 9.0f})},
        {"table", BuildTableData({30.0f, 40.0f})},
        {"log", BuildLogData(9.0f, 1.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& d = c.data;
        ASSERT_GT(d.TriangleCount(), 0u);
        ASSERT_EQ(d.normals.size(), d.positions.size());
        // The indices are proved in range before InvertedTriangles uses them to read positions and
        // normals.
        for (std::uint32_t i : d.indices) ASSERT_LT(i, d.VertexCount());
        for (const glm::vec3& n : d.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        EXPECT_EQ(InvertedTriangles(d), 0);
        const glm::vec3 extent = d.BoundsMax() - d.BoundsMin();
        EXPECT_GT(extent.x, 0.5f);
        EXPECT_GT(extent.y, 0.5f);
        EXPECT_GT(extent.z, 0.05f);
    }
    // The tile's top face is at z = 0 and the tile fills the size asked.
    const MeshData tile = BuildCellTileData({1.5f, 1.2f});
    EXPECT_NEAR(tile.BoundsMax().z, 0.0f, 1e-5f);
    EXPECT_NEAR(tile.BoundsMax().x - tile.BoundsMin().x, 1.5f, 1e-4f);
    EXPECT_NEAR(tile.BoundsMax().y - tile.BoundsMin().y, 1.2f, 1e-4f);
    // The log lies along x.
    const MeshData log = BuildLogData(9.0f, 1.2f);
    EXPECT_NEAR(log.BoundsMax().x - log.BoundsMin().x, 9.0f, 1e-3f);
    // The second argument is the reach from y = 0 to the top of the log, not its full thickness.
    EXPECT_NEAR(log.BoundsMax().y, 1.2f, 1e-3f);
}

}  // namespace
}  // namespace ww
