/*
 * Casts rays into small scenes and checks which component comes back. The fixture aims the pointer
 * down the line x = y = 0, where the tests place their boxes, so a test varies depth, layer and
 * component type alone. A hit has to pass the layer mask first; for the pointer ray the nearest
 * one that does then decides the answer, whether or not it carries the type asked for. The mask
 * belongs to the running engine, so changing it in one test does not reach the next.
 */
#include "game/Foundation/RaycastManager.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace ww {
namespace {

struct Cell : Component {};
struct Other : Component {};

// A camera at z = 10 looking down -z, the pointer in the middle of a 400 x 800 screen.
class RaycastManagerTest : public ::testing::Test {
protected:
    RaycastManagerTest() {
        engine.screen() = {.width = 400, .height = 800};
        SceneObject* cam = engine.CreateObject("Main Camera");
        cam->SetPosition({0, 0, 10});
        cam->AddComponent<Camera>();
        PointAt({200, 400});
    }
    void PointAt(glm::vec2 pixel) {
        // No frame runs in these tests, so BeginFrame is called by hand to take in the pushed
        // move.
        engine.input().PushMove(pixel);
        engine.input().BeginFrame();
    }
    SceneObject* Box(const char* name, float z, int layer) {
        SceneObject* o = engine.CreateObject(name);
        o->SetPosition({0, 0, z});
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>();
        return o;
    }

    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
    // Built from the engine, so it has to be declared after it; it is also destroyed first.
    PhysicsSystem physics{engine};
};

TEST_F(RaycastManagerTest, PointerRayIgnoresEveryColliderOutsideLayer3HoweverClose) {
    Cell* cell = Box("Cell", 0, 3)->AddComponent<Cell>();
    // Depths run from z = 8.0 for layer 0 to 4.9 for layer 31, between the camera at 10 and the
    // cell at 0.
    for (int layer : {0, 1, 2, 6, 31}) {
        // Right in front of the camera, each with a Cell of its own that must not be returned.
        Box("Blocker", 8.0f - 0.1f * static_cast<float>(layer), layer)->AddComponent<Cell>();
    }
    // 8 is 1 << 3, the bit of layer 3 alone.
    EXPECT_EQ(RaycastManager::Run().layerMask, 8);
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Cell>(), cell);
}

TEST_F(RaycastManagerTest, PointerRayReturnsNoneForMissesAndForObjectsWithoutTheType) {
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Cell>(), nullptr) << "nothing there";

    Box("Cell", 0, 3)->AddComponent<Cell>();
    Box("Tool", 2, 3)->AddComponent<Other>();
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Cell>(), nullptr)
        << "the nearest layer-3 hit decides, even without a Cell";
    EXPECT_NE(RaycastManager::SendRayFromCameraToMousePos<Other>(), nullptr);

    PointAt({5, 5});
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Other>(), nullptr) << "the pointer is off the boxes";
}

TEST_F(RaycastManagerTest, PointerRayLogsNothingAndNeedsAMainCamera) {
    Cell* cell = Box("Cell", 0, 3)->AddComponent<Cell>();
    LogCapture capture;
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Cell>(), cell);
    EXPECT_TRUE(capture.Lines().empty()) << "the hit's name goes to the logger at LOG, which writes nothing";

    engine.Find("Main Camera")->SetActive(false);
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Cell>(), nullptr);
}

TEST_F(RaycastManagerTest, LayerMaskCanBeChangedAndStartsAtEightInEveryRun) {
    Other* tool = Box("Tool", 2, 6)->AddComponent<Other>();
    RaycastManager::Run().layerMask = 1 << 6;
    EXPECT_EQ(RaycastManager::SendRayFromCameraToMousePos<Other>(), tool);
    {
        // While it lives, `next` is the current engine, so Run() no longer reaches the mask of 64
        // set above.
        Engine next;
        EXPECT_EQ(RaycastManager::Run().layerMask, 8) << "a new run starts from the initial value";
    }
}

TEST_F(RaycastManagerTest, RayToGivenPosHonoursRangeAndMask) {
    Cell* near = Box("Near", 0, 5)->AddComponent<Cell>();
    Cell* far = Box("Far", -5, 0)->AddComponent<Cell>();
    const glm::vec3 from{0, 0, 10}, down{0, 0, -1};
    EXPECT_EQ(RaycastManager::SendRayToGivenPos<Cell>(from, down, 100.0f, ~0), near);
    // Near is on layer 5, so this mask lets the ray pass through it to Far.
    EXPECT_EQ(RaycastManager::SendRayToGivenPos<Cell>(from, down, 100.0f, 1 << 0), far);
    EXPECT_EQ(RaycastManager::SendRayToGivenPos<Cell>(from, down, 9.0f, 1 << 0), nullptr) << "Far's face is 14.5 away";
    EXPECT_EQ(RaycastManager::SendRayToGivenPos<Other>(from, down, 100.0f, ~0), nullptr);
}

}  // namespace
}  // namespace ww
