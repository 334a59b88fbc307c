// The tool of every tier: its mesh must be drawable and well formed, and the tiers must be
// told apart at a glance.

#include "content/assets/ToolShapes.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace ww {
namespace {

// Checks the tool of each tier both as a description (outline, handle profile, gems) and as the
// mesh built from it. One helper proves a mesh sound before anything is said of its size, and two
// others reduce a tool to a colour: the plain mean over its vertices, or the main colour of its
// handle. The tests then compare tiers in pairs for likeness and in order for growth. A mesh
// without colours gives a mean of zero instead of a division by zero.
glm::vec4 MeanColor(const MeshData& d) {
    glm::vec4 sum(0.0f);
    for (const glm::vec4& c : d.colors) sum += c;
    return d.colors.empty() ? sum : sum / static_cast<float>(d.colors.size());
}

// The colour covering the longest stretch of a turned part (its wood, not its rings).
glm::vec4 DominantColor(const std::vector<ProfilePoint>& profile) {
    // Colours are matched by exact equality in a short list, so two nearly equal shades count as
    // separate entries.
    std::vector<std::pair<glm::vec4, float>> lengths;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        // Each stretch is credited to the colour of its first point. With heights 0, 1, 1.2 and 3
        // coloured A, B, A, A, colour A gets 1 + 1.8 and B gets 0.2. A flat step has no height and
        // adds nothing.
        const float len = std::abs(profile[i + 1].y - profile[i].y);
        auto it =
            std::find_if(lengths.begin(), lengths.end(), [&](const auto& e) { return e.first == profile[i].color; });
        if (it == lengths.end()) {
            lengths.emplace_back(profile[i].color, len);
        } else {
            it->second += len;
        }
    }
    // The profile needs at least two points, or there is no entry to take the colour from. On a
    // tie the colour met first wins.
    return std::max_element(lengths.begin(), lengths.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Arrays of equal length, whole triangles, indices in range, unit normals, finite numbers, and
// triangles that face the way their vertex normals say (the lit side is the outside).
void ExpectWellFormed(const MeshData& d, const std::string& what) {
    SCOPED_TRACE(what);
    // A failed ASSERT leaves only this helper, not the test that called it. The order matters:
    // array sizes and index range are settled before the loops below rely on them.
    ASSERT_GT(d.VertexCount(), 0u);
    ASSERT_EQ(d.normals.size(), d.positions.size());
    ASSERT_EQ(d.colors.size(), d.positions.size());
    ASSERT_EQ(d.uv.size(), d.positions.size());
    // Whole triangles let the winding loop read t + 1 and t + 2 without a bound check of its own.
    ASSERT_EQ(d.indices.size() % 3, 0u);
    ASSERT_GT(d.TriangleCount(), 0u);
    for (std::uint32_t i : d.indices) ASSERT_LT(i, d.VertexCount());
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
        ASSERT_TRUE(std::isfinite(d.positions[i].x) && std::isfinite(d.positions[i].y) &&
                    std::isfinite(d.positions[i].z));
        ASSERT_NEAR(glm::length(d.normals[i]), 1.0f, 1e-3f) << "vertex " << i;
        for (int k = 0; k < 4; ++k) {
            ASSERT_GE(d.colors[i][k], 0.0f);
            ASSERT_LE(d.colors[i][k], 1.0f);
        }
    }
    int inverted = 0;
    for (std::size_t t = 0; t < d.indices.size(); t += 3) {
        const glm::vec3& a = d.positions[d.indices[t]];
        const glm::vec3 face = glm::cross(d.positions[d.indices[t + 1]] - a, d.positions[d.indices[t + 2]] - a);
        const glm::vec3 hint = d.normals[d.indices[t]] + d.normals[d.indices[t + 1]] + d.normals[d.indices[t + 2]];
        // A triangle with no area gives 0 and is counted here too.
        if (glm::dot(face, hint) <= 0.0f) ++inverted;
    }
    EXPECT_EQ(inverted, 0) << "triangles facing away from their normals";
}

TEST(ToolShapes, EveryTierHasAWellFormedMesh) {
    for (int tier = kMinToolTier; tier <= kMaxToolTier; ++tier) {
        const MeshData d = BuildToolMeshData(tier);
        ExpectWellFormed(d, "tier " + std::to_string(tier));
        const glm::vec3 extent = d.BoundsMax() - d.BoundsMin();
        EXPECT_GT(extent.x, 0.3f) << tier;
        EXPECT_GT(extent.y, 2.0f) << tier;  // a tool is long
        EXPECT_GT(extent.z, 0.1f) << tier;
        // The handle and blade run along y, so a tool lying on its side would fail here.
        EXPECT_GT(extent.y, extent.x) << tier;
        // Centred for the board: the middle of its height at the origin.
        EXPECT_NEAR(d.BoundsMin().y + d.BoundsMax().y, 0.0f, 1e-3f) << tier;
    }
}

TEST(ToolShapes, EngineMeshIsDrawable) {
    // The lowest, a middle and the highest tier stand for the rest.
    for (int tier : {0, 5, 10}) {
        auto mesh = BuildToolMesh(tier);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->Validate(), "") << tier;
        // The mesh data is built a second time for this, so the count also relies on the builder
        // giving the same result on each call.
        EXPECT_EQ(mesh->VertexCount(), static_cast<int>(BuildToolMeshData(tier).VertexCount()));
        EXPECT_EQ(mesh->Normals().size(), mesh->Positions().size());
        EXPECT_EQ(mesh->Colors().size(), mesh->Positions().size());
        EXPECT_EQ(mesh->name, ToolShapeForTier(tier).name);
    }
}

TEST(ToolShapes, TiersDifferInShapeAndColour) {
    for (int a = kMinToolTier; a <= kMaxToolTier; ++a) {
        for (int b = a + 1; b <= kMaxToolTier; ++b) {
            const ToolShape& sa = ToolShapeForTier(a);
            const ToolShape& sb = ToolShapeForTier(b);
            EXPECT_NE(sa.name, sb.name);
            // Outlines are compared point by point, so any moved point makes them differ. This
            // asks much less than the colour checks below.
            EXPECT_NE(sa.blade, sb.blade) << a << " vs " << b << ": same blade outline";
            ASSERT_FALSE(sa.handle.empty());
            // The handle's wood is what tells neighbouring tiers apart on a busy board.
            const glm::vec4 woodA = DominantColor(sa.handle);
            const glm::vec4 woodB = DominantColor(sb.handle);
            // The distance is taken in red, green and blue, without alpha. A change of 0.05 in all
            // three gives about 0.087 and just passes.
            EXPECT_GT(glm::length(glm::vec3(woodA - woodB)), 0.08f) << a << " vs " << b << ": handles look alike";
            EXPECT_GT(glm::length(glm::vec3(MeanColor(BuildToolMeshData(a)) - MeanColor(BuildToolMeshData(b)))), 0.01f)
                << a << " vs " << b;
        }
    }
}

TEST(ToolShapes, HigherTiersAreBiggerAndFancier) {
    // Starting one above the lowest tier keeps tier - 1 inside the table, where no clamping could
    // make a tool be compared with itself. Equal lengths are allowed.
    for (int tier = kMinToolTier + 1; tier <= kMaxToolTier; ++tier) {
        EXPECT_GE(ToolShapeForTier(tier).Length(), ToolShapeForTier(tier - 1).Length()) << tier;
    }
    auto width = [](int tier) {
        float w = 0.0f;
        // Twice the farthest point from the axis x = 0: a point at x = -0.4 gives a width of 0.8.
        for (const glm::vec2& p : ToolShapeForTier(tier).blade) w = std::max(w, 2.0f * std::abs(p.x));
        return w;
    };
    EXPECT_GT(width(10), 1.8f * width(0));
    EXPECT_TRUE(ToolShapeForTier(0).gems.empty());
    EXPECT_FALSE(ToolShapeForTier(9).gems.empty());
    // Both of these may carry gems, so it is the number that has to grow, not just their presence.
    EXPECT_GT(ToolShapeForTier(10).gems.size(), ToolShapeForTier(8).gems.size());
}

TEST(ToolShapes, TiersOutsideTheTableAreClamped) {
    // One step below the table gives the first tier and two steps above give the last, while a
    // tier inside is returned unchanged.
    EXPECT_EQ(ToolShapeForTier(-1).tier, 0);
    EXPECT_EQ(ToolShapeForTier(12).tier, 10);
    EXPECT_EQ(ToolShapeForTier(7).tier, 7);
}

}  // namespace
}  // namespace ww
