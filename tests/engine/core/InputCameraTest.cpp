/*
 * Checks how queued pointer events turn into per-frame input state, and how a camera maps between
 * pixels and world space. Pushed events are read after the next BeginFrame, so the input tests
 * alternate pushes with BeginFrame calls. The camera tests share a 400 by 800 screen and a camera
 * at z = 10 looking down minus z.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

TEST(Input, PrimaryPointerFollowsTheFirstSource) {
    Input in;
    in.PushDown({10, 20});
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_TRUE(in.GetPointer());
    in.PushMove({30, 40});
    // Starting a new frame ends the "down" report, while the pointer itself stays held until the
    // release.
    in.BeginFrame();
    EXPECT_FALSE(in.GetPointerDown());
    EXPECT_EQ(in.PointerPosition(), glm::vec2(30, 40));
    in.PushUp({31, 41});
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointerUp());
    EXPECT_FALSE(in.GetPointer());
}

TEST(Input, SecondFingerDoesNotTakeThePrimaryPointer) {
    Input in;
    in.PushDown({1, 1}, 0);
    in.PushDown({100, 100}, 1);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.PointerPosition(), glm::vec2(1, 1));
    // Finger 1 is lifted while finger 0 still holds the primary pointer, so no primary release may
    // be reported.
    in.PushUp({100, 100}, 1);
    in.BeginFrame();
    EXPECT_FALSE(in.GetPointerUp());
    EXPECT_TRUE(in.GetPointer());
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 1) << "ended touches leave the list the frame after";
}

TEST(Input, PressAndReleaseInOneFrameReportBoth) {
    Input in;
    in.PushDown({5, 5});
    // Both events arrive before one BeginFrame; the press must still be seen although the pointer
    // is already up when the frame starts.
    in.PushUp({5, 5});
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_TRUE(in.GetPointerUp());
    EXPECT_FALSE(in.GetPointer());
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() : engine(EngineConfig{.screen = {.width = 400, .height = 800}}) {
        SceneObject* o = engine.CreateObject("cam");
        o->SetPosition({0, 0, 10});
        camera = o->AddComponent<Camera>();
    }
    Engine engine;
    // Owned by the engine through its object, so the fixture does not delete it.
    Camera* camera;
};

TEST_F(CameraTest, CentreRayLooksDownMinusZ) {
    const Ray r = camera->ScreenPointToRay({200, 400});
    EXPECT_NEAR(r.direction.z, -1.0f, 1e-5f);
    EXPECT_NEAR(r.origin.x, 0.0f, 1e-5f);
    EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(CameraTest, WorldAndScreenRoundTrip) {
    // Two opposite corners and two points off centre, so a swapped axis or a wrong scale shows up,
    // which the centre alone would hide.
    const glm::vec2 pixels[] = {{0, 0}, {400, 800}, {123, 456}, {10, 790}};
    for (float shift : {0.0f, 0.25f}) {
        // The shift must be applied in both directions; if only one used it, the pixel would not
        // come back.
        camera->lensShift = {0.0f, shift};
        for (glm::vec2 p : pixels) {
            const glm::vec3 world = camera->ScreenToWorldPoint({p.x, p.y, 7.0f});
            EXPECT_NEAR(world.z, 3.0f, 1e-3f) << "depth 7 in front of a camera at z = 10";
            const glm::vec3 back = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
            EXPECT_NEAR(back.z, 7.0f, 1e-3f);
        }
    }
}

TEST_F(CameraTest, ScreenTopIsWorldUp) {
    const glm::vec3 top = camera->ScreenToWorldPoint({200, 800, 10});
    const glm::vec3 right = camera->ScreenToWorldPoint({400, 400, 10});
    EXPECT_GT(top.y, 0.0f);
    EXPECT_GT(right.x, 0.0f);
    // With 30 degrees as the half angle, the top edge at depth 10 lies at tan(30°) * 10, about
    // 5.77.
    EXPECT_NEAR(top.y, std::tan(glm::radians(30.0f)) * 10.0f, 1e-3f) << "half the vertical field of view";
}

}  // namespace
}  // namespace ww
