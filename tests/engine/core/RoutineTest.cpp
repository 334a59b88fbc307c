/*
 * Checks when coroutines started on a component resume, and what ends them. StartRoutine runs the
 * body up to its first wait; after that the engine resumes it during later frames, once its wait
 * is over. The routines write to a log on their component, so the log's size and last entry show
 * how far they got, and RunningRoutineCount shows whether the engine still holds any. The engines
 * use a fixed frame of 0.1 s, which lets waits in seconds be checked by frame number.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ww {
namespace {

struct Runner : Component {
    std::vector<std::string> log;
    bool flag = false;

    // Goes through the three kinds of wait in turn and logs the frame in which each one ended.
    Routine Waits() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(engine().time().frameCount));
        co_await WaitForSeconds{0.5f};
        log.push_back("seconds at " + std::to_string(engine().time().frameCount));
        // The condition reads flag through this, so the component must live as long as the wait
        // does.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until at " + std::to_string(engine().time().frameCount));
    }
    // Adds one entry at the start and one per frame, so the log's size tells how many times it has
    // run.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        log.push_back("before");
        // Called while this very routine is running: the body still continues to its next
        // co_await, but is not resumed from there.
        StopAllRoutines();
        co_await NextFrame{};
        log.push_back("after");
    }
    Routine ZeroWait() {
        co_await WaitForSeconds{0.0f};
        log.push_back("zero at " + std::to_string(engine().time().frameCount));
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : engine(EngineConfig{.fixedFrameTime = 0.1f}) {
        runner = engine.CreateObject("runner")->AddComponent<Runner>();
    }
    Engine engine;
    Runner* runner;
};

TEST_F(RoutineTest, EachWaitResumesAtItsFrame) {
    runner->StartRoutine(runner->Waits());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
    // The 0 passed here does not matter, as the configured frame time of 0.1 s is used instead.
    engine.Tick(0);  // frame 1, t = 0.1
    EXPECT_EQ(runner->log.back(), "frame 1");
    engine.RunFrames(4);  // t = 0.5: 0.5 s after frame 1 is frame 6
    // Frame 5 is at t = 0.5, only 0.4 s after the wait began at t = 0.1, so nothing new may be
    // logged.
    EXPECT_EQ(runner->log.size(), 2u);
    engine.Tick(0);
    EXPECT_EQ(runner->log.back(), "seconds at 6");
    engine.RunFrames(3);
    // Frames 7 to 9 test the condition while it is false, and the routine stays where it is.
    EXPECT_EQ(runner->log.size(), 3u);
    runner->flag = true;
    engine.Tick(0);
    EXPECT_EQ(runner->log.back(), "until at 10");
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    runner->StartRoutine(runner->ZeroWait());
    EXPECT_TRUE(runner->log.empty());
    engine.Tick(0);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"zero at 1"}));
}

TEST_F(RoutineTest, RoutinesStop) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Runner&)> stop;
    };
    const Case cases[] = {
        {"StopAllRoutines", [](Engine&, Runner& r) { r.StopAllRoutines(); }},
        {"object deactivated", [](Engine&, Runner& r) { r.sceneObject().SetActive(false); }},
        {"object destroyed", [](Engine& e, Runner& r) { e.Destroy(&r.sceneObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so a routine left over from one cannot affect the count in
        // the next.
        Engine e(EngineConfig{.fixedFrameTime = 0.1f});
        Runner* r = e.CreateObject("r")->AddComponent<Runner>();
        r->StartRoutine(r->Forever());
        e.RunFrames(2);
        // One entry from the start and two from the frames.
        ASSERT_EQ(r->log.size(), 3u);
        const Handle<Runner> alive(r);
        c.stop(e, *r);
        e.RunFrames(3);
        // In the destroyed case r dangles, so the log may be read only while the handle still
        // tests true.
        if (alive) {
            EXPECT_EQ(r->log.size(), 3u);
            r->sceneObject().SetActive(true);
            e.RunFrames(2);
            EXPECT_EQ(r->log.size(), 3u) << "a stopped routine does not come back on reactivation";
        }
        EXPECT_EQ(e.RunningRoutineCount(), 0);
    }
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    runner->StartRoutine(runner->StopsItself());
    engine.RunFrames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, WaitsCountScaledTime) {
    engine.time().timeScale = 0.5f;
    runner->StartRoutine(runner->ZeroWait());
    // Lets the zero wait finish first, so that the timed routine below starts at frame 1 and not
    // at 0.
    engine.Tick(0);
    runner->log.clear();
    struct Timed : Component {
        int frames = -1;
        Routine Go() {
            const auto start = engine().time().frameCount;
            co_await WaitForSeconds{0.2f};
            frames = static_cast<int>(engine().time().frameCount - start);
        }
    };
    auto* t = engine.CreateObject("t")->AddComponent<Timed>();
    t->StartRoutine(t->Go());
    engine.RunFrames(10);
    // Each frame adds 0.1 * 0.5 = 0.05 s of scaled time, and 0.2 / 0.05 = 4.
    EXPECT_EQ(t->frames, 4) << "0.2 s at half speed takes four frames of 0.1 s";
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
    runner->sceneObject().SetActive(false);
    // An id of 0 means the routine was not started. The log stays empty because calling Forever()
    // only makes the coroutine; its body first runs inside StartRoutine.
    EXPECT_EQ(runner->StartRoutine(runner->Forever()), 0u);
    EXPECT_TRUE(runner->log.empty());
}

// A wait's condition may end its own routine (deactivating the object, StopAllRoutines): the
// engine used to go on with the frame it had just freed, and even resume it.
TEST_F(RoutineTest, AConditionThatStopsItsOwnRoutineEndsItCleanly) {
    struct Case {
        const char* name;
        std::function<void(Component&)> stop;
    };
    const Case cases[] = {
        {"StopAllRoutines", [](Component& r) { r.StopAllRoutines(); }},
        {"object deactivated", [](Component& r) { r.sceneObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Checker : Component {
            std::function<void(Component&)> inCondition;
            std::vector<std::string> log;
            Routine Go() {
                co_await WaitUntil{[this] {
                    inCondition(*this);
                    // Returns true after the stop, so an engine that looked only at the result
                    // would resume the routine and log "resumed".
                    return true;
                }};
                log.push_back("resumed");
            }
        };
        Engine e(EngineConfig{.fixedFrameTime = 0.1f});
        auto* checker = e.CreateObject("c")->AddComponent<Checker>();
        // Set before StartRoutine, since the wait calls it without checking that it is filled.
        checker->inCondition = c.stop;
        checker->StartRoutine(checker->Go());
        e.RunFrames(3);
        EXPECT_TRUE(checker->log.empty()) << "a stopped routine must not run on";
        EXPECT_EQ(e.RunningRoutineCount(), 0);
    }
}

TEST_F(RoutineTest, DeactivationStopsTheRoutinesOfADisabledComponent) {
    runner->StartRoutine(runner->Forever());
    runner->SetEnabled(false);  // a disabled component's routines go on, as long as its object is active
    engine.RunFrames(2);
    // One entry from the start and two from frames run while disabled, which shows that disabling
    // alone stops nothing.
    ASSERT_EQ(runner->log.size(), 3u);
    runner->sceneObject().SetActive(false);
    // Reactivated with no frame in between, so the routine has to end in SetActive(false) itself
    // and not at a check in the next frame.
    runner->sceneObject().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(runner->log.size(), 3u) << "deactivating the object ended the routine, even between frames";
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

// Waits used the clock of the newest engine alive rather than their own engine's.
TEST_F(RoutineTest, WaitsKeepTheirOwnEnginesClockWhileAnotherEngineLives) {
    engine.RunFrames(10);  // t = 1.0
    // Made last and not ticked, so its time stands still: a wait measured on this clock would not
    // end during the test.
    Engine newer(EngineConfig{.fixedFrameTime = 0.1f});
    struct Timed : Component {
        std::int64_t resumedAt = -1;
        Routine Go() {
            co_await WaitForSeconds{0.5f};
            resumedAt = engine().time().frameCount;
        }
    };
    auto* t = engine.CreateObject("t")->AddComponent<Timed>();
    t->StartRoutine(t->Go());
    engine.RunFrames(10);
    // Ten frames put this engine at t = 1.0, so the wait ends at t = 1.5, which is frame 15.
    EXPECT_EQ(t->resumedAt, 15) << "0.5 s after frame 10 of this engine";
}

}  // namespace
}  // namespace ww
