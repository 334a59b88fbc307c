/*
 * Checks that BoundingBox keeps pointA as the lower and pointB as the upper corner on both axes,
 * that shared edges and corners count as overlap, and that an empty box can be grown point by
 * point.
 */
#include "game/Lathe/Geometry/BoundingBox.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

TEST(BoundingBox, ConstructorOrdersCornersComponentwise) {
    // Neither argument is the lower corner on both axes, so each stored corner mixes the two: x =
    // -2 comes from the second and y = -1 from the first.
    const BoundingBox box({1.0f, -1.0f}, {-2.0f, 3.0f});
    EXPECT_EQ(box.pointA, glm::vec2(-2.0f, -1.0f));
    EXPECT_EQ(box.pointB, glm::vec2(1.0f, 3.0f));
}

struct OverlapCase {
    const char* name;
    BoundingBox other;
    bool overlaps;
};

TEST(BoundingBox, OverlapIncludesTouchingEdges) {
    const BoundingBox box({0.0f, 0.0f}, {1.0f, 1.0f});
    const OverlapCase cases[] = {
        {"inside", BoundingBox({0.2f, 0.2f}, {0.4f, 0.4f}), true},
        {"crossing", BoundingBox({-1.0f, 0.5f}, {2.0f, 0.6f}), true},
        {"touching the right edge", BoundingBox({1.0f, 0.0f}, {2.0f, 1.0f}), true},
        {"touching the top edge", BoundingBox({0.0f, 1.0f}, {1.0f, 2.0f}), true},
        {"touching a corner", BoundingBox({1.0f, 1.0f}, {2.0f, 2.0f}), true},
        {"flat box on the edge", BoundingBox({0.0f, -1.0f}, {1.0f, 0.0f}), true},
        {"just right", BoundingBox({1.0001f, 0.0f}, {2.0f, 1.0f}), false},
        {"just below", BoundingBox({0.0f, -1.0f}, {1.0f, -0.0001f}), false},
        {"empty", BoundingBox::Empty(), false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.Overlap(c.other), c.overlaps);
        // The answer must not depend on which box is asked, so each case runs both ways.
        EXPECT_EQ(c.other.Overlap(box), c.overlaps);
    }
}

TEST(BoundingBox, EmptyBoxOverlapsNothingAndGrowsToItsPoints) {
    BoundingBox box = BoundingBox::Empty();
    const BoundingBox everything({-1e30f, -1e30f}, {1e30f, 1e30f});
    EXPECT_FALSE(box.Overlap(everything));
    box.Encapsulate({0.5f, -0.5f});
    // The first point becomes both corners, giving a box of zero size; nothing of the empty box's
    // starting corners may remain.
    EXPECT_EQ(box.pointA, glm::vec2(0.5f, -0.5f));
    EXPECT_EQ(box.pointB, glm::vec2(0.5f, -0.5f));
    box.Encapsulate({-0.5f, 0.25f});
    EXPECT_EQ(box.pointA, glm::vec2(-0.5f, -0.5f));
    EXPECT_EQ(box.pointB, glm::vec2(0.5f, 0.25f));
    EXPECT_TRUE(box.Overlap(everything));
}

}  // namespace
}  // namespace ww
