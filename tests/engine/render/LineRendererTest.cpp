// Line strips: geometry facing the camera, widths and colours along the line, local points.

#include "engine/render/LineRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace ww::test {
namespace {

// Each test gets its own engine with one object carrying a LineRenderer. The raw pointer `line`
// refers to a component of that engine's scene, so it is good only while `engine` lives.
class Lines : public ::testing::Test {
protected:
    void SetUp() override {
        // The bad-index test logs an error on purpose. The switch is global, so TearDown has to
        // turn it back on for the tests that follow.
        SetLogToStderr(false);
        line = engine.CreateObject("laser")->AddComponent<LineRenderer>();
    }
    void TearDown() override { SetLogToStderr(true); }
    Engine engine;
    LineRenderer* line = nullptr;
};

TEST_F(Lines, StripFacesTheCameraWithWidthAndColourRunningAlong) {
    line->SetPositions({{0, 0, 0}, {2, 0, 0}});
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    Mesh& m = line->BuildMesh({1, 0, 5});  // camera in front (+z)
    // Each point yields two vertices: 0 and 1 sit at the start, 2 and 3 at the end, so the
    // distance within a pair is the width there.
    ASSERT_EQ(m.VertexCount(), 4);
    EXPECT_EQ(m.TriangleCount(), 2);
    // The strip spreads across y, perpendicular to both the line and the view.
    EXPECT_NEAR(glm::distance(m.Positions()[0], m.Positions()[1]), 0.2f, 1e-5f);
    EXPECT_NEAR(glm::distance(m.Positions()[2], m.Positions()[3]), 0.6f, 1e-5f);
    EXPECT_NEAR(m.Positions()[0].z, 0.0f, 1e-5f);
    EXPECT_EQ(m.Colors()[0], glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.Colors()[3], glm::vec4(0, 0, 1, 1));
}

TEST_F(Lines, LocalPointsFollowTheObject) {
    line->useWorldSpace = false;
    line->sceneObject().SetPosition({0, 10, 0});
    line->SetPositions({{0, 0, 0}, {1, 0, 0}});
    Mesh& m = line->BuildMesh({0, 10, 5});
    // The two vertices of a point lie on either side of it, so their average cancels the width and
    // leaves the point: local y 0 plus the object's 10.
    EXPECT_NEAR((m.Positions()[0].y + m.Positions()[1].y) * 0.5f, 10.0f, 1e-5f);
}

TEST_F(Lines, PositionEditsAndBadIndices) {
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 3, 0});
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 3, 0));
    LogCapture log;
    // With two points the valid indices are 0 and 1. Index 2 is refused with an error and does not
    // lengthen the line.
    line->SetPosition(2, {1, 1, 1});
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    EXPECT_EQ(line->PositionCount(), 2);
    line->SetPositionCount(1);
    EXPECT_EQ(line->BuildMesh({0, 0, 5}).VertexCount(), 0) << "one point draws nothing";
}

TEST_F(Lines, LoopClosesTheStrip) {
    line->loop = true;
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Three points make two open segments; closing the loop adds a third, and at two triangles
    // each that is 6.
    EXPECT_EQ(line->BuildMesh({0, 0, 5}).TriangleCount(), 6);
}

}  // namespace
}  // namespace ww::test
