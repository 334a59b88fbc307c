/*
 * Records what the process-wide event bus calls, in order, and compares that log with the expected
 * one after registering, removing, clearing and notifying. The fixture's bus is a reference to the
 * singleton, so tests share it and rely on a new Engine to start with it empty. The last test
 * leaves the bus and drives engine input instead: it pushes raw presses, begins a frame to take
 * them in, then reads the touches.
 */
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/TouchUtility.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww {
namespace {

// Writes one entry per call, such as "a:7". A payload that is missing or is not an int is logged
// as -1, so the log shows both who was called and what arrived.
struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnEvent(const std::any& p) { log->push_back(name + ":" + std::to_string(GUIEventParam<int>(p, -1))); }
};

class GUIEventDispatcherTest : public ::testing::Test {
protected:
    Engine engine;  // a fresh run: the dispatcher starts empty
    GUIEventDispatcher& bus = GUIEventDispatcher::Instance();
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
};

TEST_F(GUIEventDispatcherTest, CallsInRegistrationOrderWithRepeats) {
    bus.RegisterEvent(GUIEventID::UpdateMoney, &a, &Listener::OnEvent);
    bus.RegisterEvent(GUIEventID::UpdateMoney, &b, &Listener::OnEvent);
    // The same object and method a second time is a second registration, not a replacement.
    bus.RegisterEvent(GUIEventID::UpdateMoney, &a, &Listener::OnEvent);
    bus.NotifyEvent(GUIEventID::UpdateMoney, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));

    // One removal takes the last registration of the pair only.
    log.clear();
    // The log tells which one went: had the first registration of the pair been taken, it would
    // read b:8, a:8.
    bus.RemoveEvent(GUIEventID::UpdateMoney, &a, &Listener::OnEvent);
    bus.NotifyEvent(GUIEventID::UpdateMoney, 8);
    EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8"}));
}

TEST_F(GUIEventDispatcherTest, RemovingTheLastCallbackRemovesTheId) {
    bus.RegisterEvent(GUIEventID::StartLevel, &a, &Listener::OnEvent);
    // Same method, other object: a removal has to match both, so a's registration stays.
    bus.RemoveEvent(GUIEventID::StartLevel, &b, &Listener::OnEvent);  // not registered: nothing
    EXPECT_TRUE(bus.HasEvent(GUIEventID::StartLevel));
    bus.RemoveEvent(GUIEventID::StartLevel, &a, &Listener::OnEvent);
    EXPECT_FALSE(bus.HasEvent(GUIEventID::StartLevel));
    bus.NotifyEvent(GUIEventID::StartLevel);
    EXPECT_TRUE(log.empty());

    // An id that was dropped can be used again. The notification carries no value, hence the
    // fallback -1.
    bus.RegisterEvent(GUIEventID::StartLevel, &b, &Listener::OnEvent);
    bus.NotifyEvent(GUIEventID::StartLevel);
    EXPECT_EQ(log, (std::vector<std::string>{"b:-1"}));
}

TEST_F(GUIEventDispatcherTest, ClearDropsEveryListener) {
    bus.RegisterEvent(GUIEventID::StartLevel, &a, &Listener::OnEvent);
    // A lambda has no object and method to be found by, so its registration hands back a token for
    // removal.
    const auto token = bus.RegisterEvent(GUIEventID::LetTryAgain, [this](const std::any&) { log.push_back("t"); });
    bus.ClearEvent();
    bus.NotifyEvent(GUIEventID::StartLevel);
    bus.NotifyEvent(GUIEventID::LetTryAgain);
    bus.RemoveEvent(GUIEventID::LetTryAgain, token);  // harmless after a clear
    EXPECT_TRUE(log.empty());
}

TEST_F(GUIEventDispatcherTest, ClearFromInsideACallbackStopsTheRestOfThatNotification) {
    // The callback empties the map while a notification is walking it. The listener behind it was
    // registered when the notification began, yet must not be called.
    bus.RegisterEvent(GUIEventID::ExitTurning, [this](const std::any&) {
        log.push_back("first");
        bus.ClearEvent();
    });
    bus.RegisterEvent(GUIEventID::ExitTurning, &a, &Listener::OnEvent);
    bus.NotifyEvent(GUIEventID::ExitTurning);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(GUIEventDispatcherTest, ParametersReadBackWithTheirTypeOrTheFallback) {
    float accuracy = -1.0f;
    bus.RegisterEvent(GUIEventID::StartEvaluating,
                      [&](const std::any& p) { accuracy = GUIEventParam<float>(p, -2.0f); });
    bus.NotifyEvent(GUIEventID::StartEvaluating, 0.75f);
    EXPECT_FLOAT_EQ(accuracy, 0.75f);
    // std::any converts nothing, so the int 3 does not read as 3.0f. The fallback -2 differs from
    // the starting -1, which proves that the callback ran.
    bus.NotifyEvent(GUIEventID::StartEvaluating, 3);  // an int where a float belongs
    EXPECT_FLOAT_EQ(accuracy, -2.0f);
}

TEST(GUIEventDispatcherRun, ANewRunStartsWithAnEmptyMap) {
    {
        Engine first;
        // Nothing removes this registration; only the change of engine lies between it and the
        // check below.
        GUIEventDispatcher::Instance().RegisterEvent(GUIEventID::StartLevel, [](const std::any&) {});
        EXPECT_TRUE(GUIEventDispatcher::Instance().HasEvent(GUIEventID::StartLevel));
    }
    Engine second;
    EXPECT_FALSE(GUIEventDispatcher::Instance().HasEvent(GUIEventID::StartLevel));
}

TEST(TouchUtilityTest, MouseCountsAsATouchOnlyWhileNoFingerIsDown) {
    Engine engine;
    engine.input().PushDown({10, 20});
    engine.input().BeginFrame();
    ASSERT_EQ(TouchUtility::TouchCount(), 1);
    EXPECT_EQ(TouchUtility::GetTouch(0).fingerId, TouchUtility::MouseFingerId);
    EXPECT_EQ(TouchUtility::GetTouch(0).phase, TouchPhase::Began);

    // The mouse is still down here. The count stays 1 and not 2, because the finger replaces the
    // mouse.
    engine.input().PushDown({30, 40}, 3);
    engine.input().BeginFrame();
    ASSERT_EQ(TouchUtility::TouchCount(), 1);
    EXPECT_EQ(TouchUtility::GetTouch(0).fingerId, 3);

    engine.input().PushUp({30, 40}, 3);
    engine.input().PushUp({10, 20});
    // The count is read two frames after the releases, so nothing is claimed about the frame that
    // takes them in.
    engine.input().BeginFrame();
    engine.input().BeginFrame();
    EXPECT_EQ(TouchUtility::TouchCount(), 0);
    EXPECT_EQ(TouchUtility::GetTouch(5).fingerId, 0);  // out of range: a default record
}

}  // namespace
}  // namespace ww
