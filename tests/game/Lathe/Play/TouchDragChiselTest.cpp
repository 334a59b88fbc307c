// The chisel's drag: it follows the finger's travel, no faster than its limit, slower in the wood,
// never trailing by more than its radius, and it ignores presses on the HUD and input that is not
// a number.

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/TurningChisel.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Play/TouchDragChisel.h"

#include <gtest/gtest.h>

#include <limits>

namespace ww {
namespace {

class TouchDragChiselTest : public ::testing::Test {
protected:
    TouchDragChiselTest() : engine(EngineConfig{.fixedFrameTime = 1.0f / 60.0f}) {
        SceneObject* cam = engine.CreateObject("Camera");
        cam->SetPosition({0.0f, 0.0f, 10.0f});
        camera = cam->AddComponent<Camera>();
        SceneObject* target = engine.CreateObject("Target");
        profile = target->AddComponent<TurningController>();  // the blank: x -0.5..0.5, radius 1
        chisel = engine.CreateObject("Chisel");
        chisel->SetPosition({0.0f, -2.0f, 0.0f});
        chisel->AddComponent<ChiselShape>()->points = {
            {-0.05f, -0.05f}, {0.05f, -0.05f}, {0.05f, 0.05f}, {-0.05f, 0.05f}};
        chisel->AddComponent<TurningChisel>();
        drag = chisel->AddComponent<TouchDragChisel>();
        drag->speed = 1.0f;
        drag->maxDragSpeedNormal = 1.2f;  // scene units per second: 0.02 a frame
        drag->maxDragSpeedContact = 0.3f;
        drag->OnChiselContactEnd();
        engine.RunFrames(1);
    }

    glm::vec2 Pixel(glm::vec2 world) const { return glm::vec2(camera->WorldToScreenPoint({world, 0.0f})); }
    glm::vec2 At() const { return {chisel->Position().x, chisel->Position().y}; }
    void Press(glm::vec2 world) {
        engine.input().PushDown(Pixel(world));
        engine.RunFrames(1);
    }
    void MoveTo(glm::vec2 world, int frames = 1) {
        engine.input().PushMove(Pixel(world));
        engine.RunFrames(frames);
    }

    Engine engine;
    Camera* camera = nullptr;
    TurningController* profile = nullptr;
    SceneObject* chisel = nullptr;
    TouchDragChisel* drag = nullptr;
};

TEST_F(TouchDragChiselTest, FollowsTheFingersTravelFromWhereItIsGrabbed) {
    Press({2.0f, 2.0f});  // anywhere: the chisel does not jump to the finger
    EXPECT_NEAR(At().x, 0.0f, 1e-4f);
    MoveTo({2.01f, 1.99f}, 3);
    EXPECT_NEAR(At().x, 0.01f, 1e-3f);
    EXPECT_NEAR(At().y, -2.01f, 1e-3f);
    engine.input().PushUp(Pixel({2.01f, 1.99f}));
    engine.RunFrames(1);
    MoveTo({3.0f, 3.0f}, 5);  // a hovering mouse moves nothing
    EXPECT_NEAR(At().x, 0.01f, 1e-3f);
}

TEST_F(TouchDragChiselTest, NoFasterThanItsLimitAndNeverFurtherBehindThanItsRadius) {
    Press({0.0f, 0.0f});
    MoveTo({1.0f, 0.0f});  // the finger jumps a whole unit
    EXPECT_NEAR(At().x, 0.02f, 1e-3f) << "one frame at 1.2 units per second";
    engine.RunFrames(30);
    // The finger ran ahead: the chisel catches up to within its radius of where it was, then stops.
    EXPECT_NEAR(At().x, 0.02f + drag->dragRadius, 2e-3f);
    EXPECT_FALSE(drag->InContact());
}

TEST_F(TouchDragChiselTest, SlowsDownWhileItTouchesTheWood) {
    chisel->SetPosition({0.0f, -1.04f, 0.0f});  // resting on the surface
    engine.RunFrames(1);
    EXPECT_TRUE(drag->InContact());
    EXPECT_FLOAT_EQ(drag->maxDragSpeed, drag->maxDragSpeedContact);
    Press({0.0f, 0.0f});
    MoveTo({0.05f, 0.0f});
    EXPECT_NEAR(At().x, 0.005f, 1e-3f) << "0.3 units per second";
}

TEST_F(TouchDragChiselTest, KeepsToItsClampsAndIgnoresTheHudAndNonNumbers) {
    drag->clampPositionY = {-3.0f, -1.5f};
    Press({0.0f, 0.0f});
    for (int i = 1; i <= 60; ++i) MoveTo({0.0f, 0.015f * static_cast<float>(i)});  // 0.9 up, slowly
    EXPECT_FLOAT_EQ(At().y, -1.5f);
    engine.input().PushMove({std::numeric_limits<float>::quiet_NaN(), 10.0f});
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(At().y, -1.5f);
    EXPECT_TRUE(std::isfinite(At().x));
    engine.input().PushUp(Pixel({0.0f, 0.9f}));
    engine.RunFrames(1);

    // A press on a HUD element grabs nothing.
    SceneObject* hud = engine.CreateObject("HUD");
    hud->AddComponent<Canvas>();
    SceneObject* button = engine.CreateObject("Button", hud);
    button->AddComponent<RectTransform>()->sizeDelta = glm::vec2(2000.0f);
    button->AddComponent<Image>();
    engine.RunFrames(1);
    const glm::vec2 before = At();
    Press({0.0f, 0.0f});
    MoveTo({0.0f, -1.0f}, 30);
    EXPECT_EQ(At(), before);
    EXPECT_FALSE(drag->Dragging());
}

}  // namespace
}  // namespace ww
