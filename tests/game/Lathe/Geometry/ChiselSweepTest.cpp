#include "game/Lathe/Geometry/ChiselSweep.h"

#include "GeometryTestSupport.h"
#include "game/Lathe/Geometry/MathExtension.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

class ChiselSweepTest : public ::testing::Test {
protected:
    // A square head of side 0.2 around the chisel's position, counter-clockwise.
    std::vector<glm::vec2> square{{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}};
    IntPolygon sweep{{1, 2}, {3, 4}};  // stale content must be replaced
    // Lies inside the 10-unit boxes used below, so a bound left untouched would overlap them and
    // fail those tests.
    BoundingBox bound{{5.0f, 5.0f}, {6.0f, 6.0f}};

    static IntPolygon ToInt(std::initializer_list<glm::vec2> points) {
        IntPolygon out;
        for (glm::vec2 p : points) out.push_back(MathExtension::ToVector2i(p));
        return out;
    }
};

TEST_F(ChiselSweepTest, SidewaysMoveJoinsFrontHalfAtEndWithBackHalfAtBegin) {
    BuildChiselSweep(square, {0.0f, 0.0f}, {1.0f, 0.0f}, sweep, bound);
    // The raw steps pin the scale and the rounding: at 4096 steps per unit, 0.1 is 409.6 and
    // becomes 409, and -0.1 becomes -409, so fractions are cut toward zero.
    const IntPolygon expected{{-409, -409}, {3686, -409}, {4505, -409}, {4505, 409}, {409, 409}, {-409, 409}};
    EXPECT_EQ(sweep, expected);
    EXPECT_EQ(sweep, ToInt({{-0.1f, -0.1f}, {0.9f, -0.1f}, {1.1f, -0.1f}, {1.1f, 0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}}));
    EXPECT_FLOAT_EQ(bound.pointA.x, -0.1f);
    EXPECT_FLOAT_EQ(bound.pointA.y, -0.1f);
    EXPECT_FLOAT_EQ(bound.pointB.x, 1.1f);
    EXPECT_FLOAT_EQ(bound.pointB.y, 0.1f);
}

TEST_F(ChiselSweepTest, UpwardMoveTakesTheFirstIndexOnTies) {
    // s = 0.1, -0.1, -0.1, 0.1: lo = 1 and hi = 0.
    BuildChiselSweep(square, {0.0f, -2.0f}, {0.0f, -1.0f}, sweep, bound);
    // The front half walks indices 1, 2, 3, 0 at the end position, wrapping past the last vertex.
    // Index 1 at the begin position opens the polygon and index 0 there closes it, so both
    // extremes appear twice: 4 + 2 = 6 points.
    EXPECT_EQ(sweep,
              ToInt({{0.1f, -2.1f}, {0.1f, -1.1f}, {0.1f, -0.9f}, {-0.1f, -0.9f}, {-0.1f, -1.1f}, {-0.1f, -2.1f}}));
    EXPECT_FLOAT_EQ(bound.pointA.x, -0.1f);
    EXPECT_FLOAT_EQ(bound.pointA.y, -2.1f);
    EXPECT_FLOAT_EQ(bound.pointB.x, 0.1f);
    EXPECT_FLOAT_EQ(bound.pointB.y, -0.9f);
}

TEST_F(ChiselSweepTest, ZeroMoveGivesTwoPointsAndTheEmptyBox) {
    BuildChiselSweep(square, {0.3f, -0.4f}, {0.3f, -0.4f}, sweep, bound);
    // Without a direction no vertex stands out, so the first one, (0.3 - 0.1, -0.4 - 0.1), is
    // written once for each position.
    EXPECT_EQ(sweep, ToInt({{0.2f, -0.5f}, {0.2f, -0.5f}}));
    const BoundingBox empty = BoundingBox::Empty();
    EXPECT_EQ(bound.pointA, empty.pointA);
    EXPECT_EQ(bound.pointB, empty.pointB);
}

TEST_F(ChiselSweepTest, SinglePointOutlineNeverGetsABox) {
    const std::vector<glm::vec2> point{{0.0f, 0.05f}};
    BuildChiselSweep(point, {0.0f, 0.0f}, {1.0f, -1.0f}, sweep, bound);
    EXPECT_EQ(sweep.size(), 2u);
    EXPECT_FALSE(bound.Overlap(BoundingBox({-10.0f, -10.0f}, {10.0f, 10.0f})));
}

TEST_F(ChiselSweepTest, EmptyOutlineIsASetUpErrorThatCutsNothing) {
    AssertRecorder asserts;
    BuildChiselSweep({}, {0.0f, 0.0f}, {1.0f, 0.0f}, sweep, bound);
    EXPECT_EQ(asserts.messages.size(), 1u);
    // After the assertion is reported the call still clears the old sweep and empties the box, so
    // nothing stale is left to cut with.
    EXPECT_TRUE(sweep.empty());
    EXPECT_FALSE(bound.Overlap(BoundingBox({-10.0f, -10.0f}, {10.0f, 10.0f})));
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

// A stroke that comes in through the left end face at half depth and runs along inside the
// wood, as a player can drag it: the chisel reaches the wood from outside, so everything
// between its path and the outside goes, and no tunnel is left under an untouched surface.
TEST(ChiselCut, StrokeInsideTheWoodTakesTheWoodOutsideItsPath) {
    const std::vector<glm::vec2> head{{-0.05f, -0.05f}, {0.05f, -0.05f}, {0.05f, 0.05f}, {-0.05f, 0.05f}};
    TurningProfile profile;
    profile.ResetState({0.0f, 0.0f});
    IntPolygon sweep;
    BoundingBox bound;
    glm::vec2 at{-0.7f, -0.5f};
    for (int frame = 0; frame < 60; ++frame) {
        const glm::vec2 next = at + glm::vec2(0.01f, 0.0f);
        BuildChiselCut(head, at, next, profile.OutsideY(), sweep, bound);
        at = next;
        if (profile.OverlapChisel(bound)) profile.Clip(sweep, {0.0f, 0.0f});
        ASSERT_NE(profile.Polygon(), nullptr);
        const std::vector<glm::vec2>& edge = profile.Edge();
        for (std::size_t k = 1; k < edge.size(); ++k) {
            EXPECT_GE(edge[k].x, edge[k - 1].x) << "the surface turns back at " << k << ", frame " << frame;
        }
    }
    // From the left end to where the chisel stopped, the radius is the chisel's path.
    const std::vector<glm::vec2>& edge = profile.Edge();
    ASSERT_GE(edge.size(), 3u);
    EXPECT_FLOAT_EQ(edge.front().x, -0.5f);
    EXPECT_NEAR(edge.front().y, 0.45f, 1e-3f);
    EXPECT_FLOAT_EQ(edge.back().y, 1.0f);
}

TEST(ChiselCut, HullOfBothHeadsAndTheirReachOutside) {
    const std::vector<glm::vec2> square{{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}};
    IntPolygon cut;
    BoundingBox bound;
    BuildChiselCut(square, {0.0f, -0.5f}, {0.5f, -0.3f}, -1.25f, cut, bound);

    const IntPolygon expected{{-409, -5120}, {2457, -5120}, {2457, -819}, {1638, -819}, {-409, -1638}};
    EXPECT_EQ(cut, expected);
    EXPECT_FLOAT_EQ(bound.pointA.y, -1.25f);
    EXPECT_NEAR(bound.pointB.y, -0.2f, 1e-3f);
    // A head already beyond the outside level sweeps as it would without it.
    IntPolygon plain;
    BuildChiselSweep(square, {0.0f, -2.0f}, {0.0f, -1.5f}, plain, bound);
    BuildChiselCut(square, {0.0f, -2.0f}, {0.0f, -1.5f}, -1.25f, cut, bound);
    EXPECT_EQ(cut, plain);
}

}  // namespace
}  // namespace ww
