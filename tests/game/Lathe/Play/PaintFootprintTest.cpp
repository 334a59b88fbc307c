// The part of a mesh under the brush: clipped exactly to the brush square on screen, in
// perspective, and nothing turned away from the eye.

#include "engine/render/Mesh.h"
#include "game/Lathe/Play/PaintFootprint.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ww {
namespace {

// A 2 x 2 square facing +z at the origin (uv 0..1 across it), seen from z = 4.
class FootprintTest : public ::testing::Test {
protected:
    FootprintTest() {
        square.SetPositions({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        square.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        square.SetUV0({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        square.SetTriangles({0, 1, 2, 0, 2, 3});
    }
    glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 4), glm::vec3(0.0f), glm::vec3(0, 1, 0));
    glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
    Mesh square;
    Mesh out;
    PaintFootprintScratch clip;

    glm::vec2 Screen(const glm::vec3& p) const {
        const glm::vec4 c = projection * view * glm::vec4(p, 1.0f);
        return glm::vec2(c) / c.w * 0.5f + 0.5f;
    }
    float UvArea() const {
        float area = 0.0f;
        const auto& t = out.Triangles();
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const glm::vec2 a = out.UV0()[t[i]], b = out.UV0()[t[i + 1]], c = out.UV0()[t[i + 2]];
            area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        }
        return area;
    }
};

TEST_F(FootprintTest, PiecesCoverExactlyTheSurfaceUnderTheSquare) {
    // The square's corners (0.5, 0.5) and (0.8, 0.9) of the mesh, on screen.
    const glm::vec2 lo = Screen({0.0f, 0.0f, 0.0f}), hi = Screen({0.6f, 0.8f, 0.0f});
    ASSERT_TRUE(BuildPaintFootprint(square, view, projection, {lo.x, lo.y, hi.x, hi.y}, glm::vec2(0.0f), out, clip));
    EXPECT_NEAR(UvArea(), 0.3f * 0.4f, 1e-4f);
    for (std::size_t i = 0; i < out.Positions().size(); ++i) {
        const glm::vec2 s = Screen(out.Positions()[i]);
        EXPECT_GE(s.x, lo.x - 1e-5f);
        EXPECT_LE(s.x, hi.x + 1e-5f);
        EXPECT_GE(s.y, lo.y - 1e-5f);
        EXPECT_LE(s.y, hi.y + 1e-5f);
        // Attributes stay those of the surface at that point.
        EXPECT_NEAR(out.UV0()[i].x, out.Positions()[i].x * 0.5f + 0.5f, 1e-5f);
        EXPECT_NEAR(out.UV0()[i].y, out.Positions()[i].y * 0.5f + 0.5f, 1e-5f);
    }
}

TEST_F(FootprintTest, PerspectiveIsUndoneOnATiltedSurface) {
    // Tilted away: equal steps on screen are unequal steps on the surface.
    const glm::mat4 tilted = view * glm::rotate(glm::mat4(1.0f), glm::radians(60.0f), glm::vec3(1, 0, 0));
    const glm::vec4 c0 = projection * tilted * glm::vec4(0.0f, 0.2f, 0.0f, 1.0f);
    const glm::vec4 c1 = projection * tilted * glm::vec4(0.0f, 0.9f, 0.0f, 1.0f);
    const float y0 = c0.y / c0.w * 0.5f + 0.5f, y1 = c1.y / c1.w * 0.5f + 0.5f;
    ASSERT_TRUE(BuildPaintFootprint(square, tilted, projection, {0.0f, y0, 1.0f, y1}, glm::vec2(0.0f), out, clip));
    float vmin = 1.0f, vmax = 0.0f;
    for (const glm::vec2& uv : out.UV0()) {
        vmin = std::min(vmin, uv.y);
        vmax = std::max(vmax, uv.y);
    }
    EXPECT_NEAR(vmin, 0.6f, 1e-4f);
    EXPECT_NEAR(vmax, 0.95f, 1e-4f);
}

TEST_F(FootprintTest, PaddingGrowsEachPieceAndWrapsItOverTheTexturesEdges) {
    // Under the brush: the square's lower left quarter, which touches the texture's edges u = 0
    // and v = 0.
    const glm::vec2 lo = Screen({-1.5f, -1.5f, 0.0f}), hi = Screen({0.0f, 0.0f, 0.0f});
    const float pad = 1.0f / 64.0f;
    ASSERT_TRUE(
        BuildPaintFootprint(square, view, projection, {lo.x, lo.y, hi.x, hi.y}, glm::vec2(0.0f), out, clip, pad));
    glm::vec2 uvMin(1e9f), uvMax(-1e9f);
    bool wrappedU = false, wrappedV = false;
    for (std::size_t i = 0; i < out.UV0().size(); ++i) {
        const glm::vec2 uv = out.UV0()[i];
        // The position still belongs to the texture coordinate on the surface's own map, whole
        // textures apart.
        const glm::vec2 own = glm::vec2(out.Positions()[i]) * 0.5f + 0.5f;
        const glm::vec2 shift = uv - own;
        EXPECT_NEAR(shift.x, std::round(shift.x), 1e-4f);
        EXPECT_NEAR(shift.y, std::round(shift.y), 1e-4f);
        wrappedU = wrappedU || shift.x > 0.5f;
        wrappedV = wrappedV || shift.y > 0.5f;
        if (shift == glm::vec2(0.0f)) {
            uvMin = glm::min(uvMin, uv);
            uvMax = glm::max(uvMax, uv);
        }
    }
    EXPECT_NEAR(uvMin.x, -pad, 1e-4f) << "grown past the edge";
    EXPECT_NEAR(uvMax.x, 0.5f + pad, 1e-4f);
    EXPECT_TRUE(wrappedU) << "a copy one texture over covers what wrapping reads";
    EXPECT_TRUE(wrappedV);
}

// A long thin strip of texture space, as the lathe's side lays out a ring gap: its two triangles
// meet the strip's long edges at an angle of about one degree. Padding must move every edge out
// by the whole padding, up to the sharp tips, or the texels just beyond the long edges (which
// filtering reads at the seam where the circle closes) are left unpainted towards one end.
TEST_F(FootprintTest, PaddingReachesAlongTheWholeEdgeOfALongThinPiece) {
    Mesh strip;
    const glm::vec2 uvLo(0.1f, 0.0f), uvHi(0.9f, 0.016f);
    strip.SetPositions({{-1, -0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {-1, 0.5f, 0}});
    strip.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    strip.SetUV0({uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}});
    strip.SetTriangles({0, 1, 2, 0, 2, 3});
    const glm::vec2 lo = Screen({-1.5f, -1.5f, 0.0f}), hi = Screen({1.5f, 1.5f, 0.0f});
    const float pad = 1.0f / 1024.0f;
    ASSERT_TRUE(
        BuildPaintFootprint(strip, view, projection, {lo.x, lo.y, hi.x, hi.y}, glm::vec2(0.0f), out, clip, pad));
    auto covered = [&](glm::vec2 q) {
        const auto& t = out.Triangles();
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const glm::vec2 a = out.UV0()[t[i]], b = out.UV0()[t[i + 1]], c = out.UV0()[t[i + 2]];
            const auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 p) {
                return (p1.x - p0.x) * (p.y - p0.y) - (p.x - p0.x) * (p1.y - p0.y);
            };
            const float d0 = side(a, b, q), d1 = side(b, c, q), d2 = side(c, a, q);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
        }
        return false;
    };
    int missed = 0;
    for (float s = 0.0f; s <= 1.0f; s += 0.01f) {
        const float u = uvLo.x + (uvHi.x - uvLo.x) * s;
        missed += !covered({u, uvLo.y - 0.9f * pad}) + !covered({u, uvHi.y + 0.9f * pad});
    }
    EXPECT_EQ(missed, 0) << "points just beyond the long edges left out of the padded pieces";
}

// A side laid out as a turned piece's is, once around in v over [0, 0.8] (the square's y), with a
// cap's patch above it at v 0.85..0.95 (the square's upper right corner, also facing the eye).
// The brush covers a band of the square's y; the pieces within the wrap's band of one edge of
// the side come back past the other edge, cut to the band, carrying the surface of the side
// where it goes on (v less or more one period), and nothing else is copied.
struct WrapCase {
    const char* name;
    float yLo, yHi;    // the brush's band on the square
    bool pastTop;      // copies expected in [0.8, 0.8 + band]
    bool belowBottom;  // copies expected in [-band, 0] (and one texture up)
};

class FootprintWrap : public FootprintTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(FootprintWrap, SidePiecesNearTheWrapComeBackAcrossIt) {
    const WrapCase c = GetParam();
    constexpr float kPeriod = 0.8f, kBand = 0.02f;
    Mesh side;
    side.SetPositions({{-1, -1, 0}, {0.5f, -1, 0}, {0.5f, 1, 0}, {-1, 1, 0}, {0.6f, 0.5f, 0}, {1, 0.5f, 0}, {1, 1, 0}});
    side.SetNormals(std::vector<glm::vec3>(7, glm::vec3(0, 0, 1)));
    side.SetUV0(
        {{0.1f, 0.0f}, {0.6f, 0.0f}, {0.6f, kPeriod}, {0.1f, kPeriod}, {0.7f, 0.85f}, {0.9f, 0.85f}, {0.9f, 0.95f}});
    side.SetTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6});
    const auto sideV = [&](const glm::vec3& p) { return (p.y * 0.5f + 0.5f) * kPeriod; };
    const glm::vec2 lo = Screen({-1.5f, c.yLo, 0.0f}), hi = Screen({1.5f, c.yHi, 0.0f});
    ASSERT_TRUE(BuildPaintFootprint(side, view, projection, {lo.x, lo.y, hi.x, hi.y}, glm::vec2(0.0f), out, clip, 0.0f,
                                    PaintUvWrap{kPeriod, kBand}));

    bool pastTop = false, belowBottom = false;
    for (std::size_t i = 0; i < out.UV0().size(); ++i) {
        const glm::vec2 uv = out.UV0()[i];
        const glm::vec3 p = out.Positions()[i];
        if (p.x > 0.55f) {
            EXPECT_GE(uv.y, 0.85f - 1e-5f) << "the cap's patch stays where it is";
            continue;
        }
        // The surface's own v, or a copy: one period up, one down, or one down and a texture up.
        const float moved = uv.y - sideV(p);
        if (std::abs(moved) < 1e-4f) continue;
        if (std::abs(moved - kPeriod) < 1e-4f) {
            EXPECT_LE(uv.y, kPeriod + kBand + 1e-5f) << "copied past the band, towards the caps";
            EXPECT_GE(uv.y, kPeriod - 1e-5f) << "copied over the side itself";
            pastTop = true;
        } else if (std::abs(moved + kPeriod) < 1e-4f || std::abs(moved - (1.0f - kPeriod)) < 1e-4f) {
            const float v = moved > 0.0f ? uv.y - 1.0f : uv.y;
            EXPECT_GE(v, -kBand - 1e-5f) << "copied past the band";
            EXPECT_LE(v, 1e-5f) << "copied over the side itself";
            belowBottom = true;
        } else {
            ADD_FAILURE() << "vertex " << i << " at v " << uv.y << " carries the surface of v " << sideV(p);
        }
    }
    EXPECT_EQ(pastTop, c.pastTop);
    EXPECT_EQ(belowBottom, c.belowBottom);
}

INSTANTIATE_TEST_SUITE_P(Bands, FootprintWrap,
                         ::testing::Values(WrapCase{"at_angle_zero", -1.5f, -0.5f, true, false},
                                           WrapCase{"at_the_full_turn", 0.3f, 1.5f, false, true},
                                           WrapCase{"all_round", -1.5f, 1.5f, true, true},
                                           WrapCase{"between", -0.5f, 0.3f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A grid of many small triangles (more than one run of the coarse cull) over the same square.
void Grid(Mesh& m, int cells, float shiftY = 0.0f) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> triangles;
    for (int y = 0; y <= cells; ++y) {
        for (int x = 0; x <= cells; ++x) {
            const glm::vec2 t(static_cast<float>(x) / static_cast<float>(cells),
                              static_cast<float>(y) / static_cast<float>(cells));
            positions.emplace_back(2.0f * t.x - 1.0f, 2.0f * t.y - 1.0f + shiftY, 0.0f);
            normals.emplace_back(0.0f, 0.0f, 1.0f);
            uv.push_back(t);
        }
    }
    const auto at = [cells](int x, int y) { return static_cast<std::uint32_t>(y * (cells + 1) + x); };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x)
            triangles.insert(triangles.end(),
                             {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    }
    m.SetPositions(std::move(positions));
    m.SetNormals(std::move(normals));
    m.SetUV0(std::move(uv));
    m.SetTriangles(std::move(triangles));
}

// The scratch keeps bounds of the mesh between passes: a pass after the mesh changed, or on
// another mesh, must give what a fresh scratch gives.
TEST_F(FootprintTest, KeptScratchGivesWhatAFreshOneGives) {
    Mesh grid;
    Grid(grid, 40);
    const glm::vec2 lo = Screen({-0.3f, -0.2f, 0.0f}), hi = Screen({0.1f, 0.3f, 0.0f});
    const glm::vec4 rect{lo.x, lo.y, hi.x, hi.y};
    ASSERT_TRUE(BuildPaintFootprint(grid, view, projection, rect, glm::vec2(0.0f), out, clip));
    EXPECT_NEAR(UvArea(), 0.2f * 0.25f, 1e-4f);

    // The grid moves up by 0.5 in place: what lies under the square now is further down on it.
    Mesh moved;
    Grid(moved, 40, 0.5f);
    grid.SetPositions(std::vector<glm::vec3>(moved.Positions()));
    for (Mesh* other : {&grid, &moved}) {
        ASSERT_TRUE(BuildPaintFootprint(*other, view, projection, rect, glm::vec2(0.0f), out, clip));
        Mesh fresh;
        PaintFootprintScratch freshScratch;
        ASSERT_TRUE(BuildPaintFootprint(*other, view, projection, rect, glm::vec2(0.0f), fresh, freshScratch));
        EXPECT_EQ(out.UV0(), fresh.UV0());
        EXPECT_NEAR(UvArea(), 0.2f * 0.25f, 1e-4f);
        float vMax = 0.0f;
        for (const glm::vec2& t : out.UV0()) vMax = std::max(vMax, t.y);
        EXPECT_NEAR(vMax, 0.4f, 1e-4f) << "the moved grid's own texels, not the old ones";
    }
}

TEST_F(FootprintTest, NothingBesideTheSquareOrTurnedAway) {
    EXPECT_FALSE(BuildPaintFootprint(square, view, projection, {0.9f, 0.9f, 1.0f, 1.0f}, glm::vec2(0.0f), out, clip));
    EXPECT_TRUE(out.Triangles().empty());
    const glm::mat4 behind = view * glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
    EXPECT_FALSE(BuildPaintFootprint(square, behind, projection, {0.0f, 0.0f, 1.0f, 1.0f}, glm::vec2(0.0f), out, clip));
}

TEST_F(FootprintTest, ATriangleReachingBehindTheEyeIsKeptWhole) {
    const glm::mat4 close = glm::lookAt(glm::vec3(0, 0, 0.5f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
    ASSERT_TRUE(BuildPaintFootprint(square, close, projection, {0.4f, 0.4f, 0.6f, 0.6f}, glm::vec2(0.0f), out, clip));
    EXPECT_GE(out.TriangleCount(), 1);
}

}  // namespace
}  // namespace ww
