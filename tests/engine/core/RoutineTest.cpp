/*
 * Runs coroutine routines on an engine whose frames are a fixed 0.1 s long, and checks in which
 * frame each wait resumes and what ends a routine for good. The test components write to a log or
 * a field as their routines pass each wait, so the tests read progress from that and from the
 * frame count. A routine belongs to the component that started it: stopping, deactivating or
 * destroying that side must end it, while suspending its tree first lets it sleep and go on later.
 * Several tests build a fresh engine per case so that frame numbers and routine counts start from
 * zero.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ww {
namespace {

// Its routines leave a trace in `log`, whose length tells how far a routine has come.
struct Runner : Component {
    std::vector<std::string> log;
    // Read by the last wait of Waits() when the engine tests its condition; a test sets it between
    // frames.
    bool flag = false;

    // One log entry comes before each wait and one after the last, so one entry means it waits for
    // a frame, two for time, three for `flag`, and four that it has finished.
    Routine Waits() {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(engine().time().frameCount));
        co_await WaitForSeconds{0.5f};
        log.push_back("seconds at " + std::to_string(engine().time().frameCount));
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until at " + std::to_string(engine().time().frameCount));
    }
    // Logs before it waits, so after N frames the log holds N + 1 ticks: one from the start and
    // one per frame.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    // The stop comes while the body is still running, so the body goes on to its next wait and
    // must not come back from it.
    Routine StopsItself() {
        log.push_back("before");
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
    // With a fixed frame time the clock depends on the frame count alone: frame n is at n x 0.1 s,
    // although the tests pass 0 to Tick.
    RoutineTest() : engine(EngineConfig{.fixedFrameTime = 0.1f}) {
        runner = engine.CreateObject("runner")->AddComponent<Runner>();
    }
    Engine engine;
    Runner* runner;
};

TEST_F(RoutineTest, EachWaitResumesAtItsFrame) {
    runner->StartRoutine(runner->Waits());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
    engine.Tick(0);  // frame 1, t = 0.1
    EXPECT_EQ(runner->log.back(), "frame 1");
    engine.RunFrames(4);  // t = 0.5: 0.5 s after frame 1 is frame 6
    // Frame 5 is only 0.4 s after frame 1, where the timed wait began, so the second entry is
    // still the last.
    EXPECT_EQ(runner->log.size(), 2u);
    engine.Tick(0);
    EXPECT_EQ(runner->log.back(), "seconds at 6");
    // Frames 7 to 9 test the condition while `flag` is false; once it is set, frame 10 is the
    // first to find it true.
    engine.RunFrames(3);
    EXPECT_EQ(runner->log.size(), 3u);
    runner->flag = true;
    engine.Tick(0);
    EXPECT_EQ(runner->log.back(), "until at 10");
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    runner->StartRoutine(runner->ZeroWait());
    // The body has already reached its wait here; an empty log shows that a wait of zero does not
    // fall straight through.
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
        Engine e(EngineConfig{.fixedFrameTime = 0.1f});
        Runner* r = e.CreateObject("r")->AddComponent<Runner>();
        r->StartRoutine(r->Forever());
        // One tick from the start and one for each of the two frames make the three entries
        // checked next.
        e.RunFrames(2);
        ASSERT_EQ(r->log.size(), 3u);
        // Taken before the stop because one case destroys the component: `r` may then dangle, and
        // the handle tells whether it can still be read.
        const Handle<Runner> alive(r);
        c.stop(e, *r);
        e.RunFrames(3);
        if (alive) {
            EXPECT_EQ(r->log.size(), 3u);
            // Matters for the deactivated case; after StopAllRoutines the object is active already
            // and this changes nothing.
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
    // Uses up frame 1 first, so the timed routine below starts at a frame other than zero and has
    // to count from there.
    runner->StartRoutine(runner->ZeroWait());
    engine.Tick(0);
    runner->log.clear();
    struct Timed : Component {
        // Stays -1 if the routine never resumes, which no real frame difference can be.
        int frames = -1;
        Routine Go() {
            const auto start = engine().time().frameCount;
            co_await WaitForSeconds{0.2f};
            frames = static_cast<int>(engine().time().frameCount - start);
        }
    };
    auto* t = engine.CreateObject("t")->AddComponent<Timed>();
    t->StartRoutine(t->Go());
    // Each frame adds 0.1 x 0.5 = 0.05 s of scaled time, so 0.2 s are over after four; the other
    // frames leave room for a late resume to show up as a wrong number.
    engine.RunFrames(10);
    EXPECT_EQ(t->frames, 4) << "0.2 s at half speed takes four frames of 0.1 s";
}

// A tree put to sleep (a mode left for another) wakes with its routines where they waited: the
// time asleep is left out of a timed wait, and a routine outside the tree runs on meanwhile.
TEST_F(RoutineTest, ASleepingTreeWakesWithItsRoutinesWhereTheyWaited) {
    SceneObject* root = engine.CreateObject("mode");
    // Two levels below the root, so suspending has to reach deeper than direct children.
    Runner* asleep = engine.CreateObject("deep", engine.CreateObject("child", root))->AddComponent<Runner>();
    asleep->StartRoutine(asleep->Waits());
    runner->StartRoutine(runner->Forever());
    engine.RunFrames(3);  // t = 0.3: the timed wait (from frame 1) is 0.2 s in, 0.3 s to go
    ASSERT_EQ(asleep->log.size(), 2u);

    // Suspending comes before deactivating, since deactivating an object ends the routines still
    // running on it.
    engine.SuspendRoutines(*root);
    root->SetActive(false);
    engine.RunFrames(20);
    // One tick at the start, three before the sleep and 20 during it.
    EXPECT_EQ(runner->log.size(), 24u) << "outside the tree it goes on";
    root->SetActive(true);
    engine.ResumeRoutines(*root);
    EXPECT_EQ(engine.SuspendedRoutineCount(), 0);
    // The clock stands at frame 23 with 0.3 s of the wait left, so frames 24 and 25 must pass
    // without a resume and frame 26 brings it.
    engine.RunFrames(2);
    EXPECT_EQ(asleep->log.size(), 2u) << "the time asleep does not count";
    engine.Tick(0);
    EXPECT_EQ(asleep->log.back(), "seconds at 26");
    asleep->flag = true;
    engine.Tick(0);
    EXPECT_EQ(asleep->log.back(), "until at 27");
}

// A suspended routine must still be found by each way of ending it, and resuming the tree
// afterwards must not bring it back.
TEST_F(RoutineTest, ARoutineEndedWhileAsleepNeverWakes) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Runner&, RoutineId)> end;
    };
    const Case cases[] = {
        {"its component destroyed", [](Engine& e, Runner& r, RoutineId) { e.Destroy(&r.sceneObject()); }},
        {"StopAllRoutines", [](Engine&, Runner& r, RoutineId) { r.StopAllRoutines(); }},
        {"StopRoutine", [](Engine&, Runner& r, RoutineId id) { r.StopRoutine(id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(EngineConfig{.fixedFrameTime = 0.1f});
        SceneObject* root = e.CreateObject("mode");
        Runner* r = e.CreateObject("r", root)->AddComponent<Runner>();
        const RoutineId id = r->StartRoutine(r->Forever());
        e.Tick(0);
        e.SuspendRoutines(*root);
        root->SetActive(false);
        const Handle<Runner> alive(r);
        c.end(e, *r, id);
        e.RunFrames(2);
        EXPECT_EQ(e.SuspendedRoutineCount(), 0);
        root->SetActive(true);
        e.ResumeRoutines(*root);
        e.RunFrames(3);
        if (alive) {
            // The two ticks are from the start and from frame 1, before the tree was put to sleep.
            EXPECT_EQ(r->log.size(), 2u);
        }
        EXPECT_EQ(e.RunningRoutineCount(), 0);
    }
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
    runner->sceneObject().SetActive(false);
    // Calling Forever() only makes the routine; its body would first run inside StartRoutine,
    // which refuses here with id 0, so nothing is logged.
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
                // The condition stops the routine and then still answers true, so an engine that
                // acted on the answer would resume it and log "resumed".
                co_await WaitUntil{[this] {
                    inCondition(*this);
                    return true;
                }};
                log.push_back("resumed");
            }
        };
        Engine e(EngineConfig{.fixedFrameTime = 0.1f});
        auto* checker = e.CreateObject("c")->AddComponent<Checker>();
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
    ASSERT_EQ(runner->log.size(), 3u);
    // Off and on again with no frame in between: the routine has to end at the moment of
    // deactivation, as a check made once per frame would find the object active.
    runner->sceneObject().SetActive(false);
    runner->sceneObject().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(runner->log.size(), 3u) << "deactivating the object ended the routine, even between frames";
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

// Waits used the clock of the newest engine alive rather than their own engine's.
TEST_F(RoutineTest, WaitsKeepTheirOwnEnginesClockWhileAnotherEngineLives) {
    engine.RunFrames(10);  // t = 1.0
    // Never ticked, so its clock stays at 0 while the fixture's engine goes on from 1.0 s.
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
    EXPECT_EQ(t->resumedAt, 15) << "0.5 s after frame 10 of this engine";
}

}  // namespace
}  // namespace ww
