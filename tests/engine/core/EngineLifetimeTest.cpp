// Engine lifetime and system-list edits from inside frame hooks.

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace ww {
namespace {

// Outside every engine call, Engine::Current() is "the engine that was created last and still
// lives". Each engine
// remembers the one that was current when it was made and restores it when destroyed; when
// engines die in creation order, the last one restores a pointer to one already gone. Value
// tweens without a target (and any other static user of Current()) then use freed memory.
TEST(EngineLifetime, CurrentEngineIsNeverOneThatWasDestroyed) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    const Engine* dead = first.get();
    first.reset();
    EXPECT_EQ(Engine::Current(), second.get());
    second.reset();
    EXPECT_NE(Engine::Current(), dead) << "Current() names an engine that was destroyed";
    EXPECT_EQ(Engine::Current(), nullptr);
}

// What a module keeps per engine goes with its engine, and while that engine is still the one
// code reaches: a state whose end still talks to "the engine" (a store flushing, a bus letting go)
// must not reach another engine, even a newer one.
struct Witness {
    Engine* madeIn = Engine::Current();
    bool* endedInItsEngine = nullptr;
    ~Witness() {
        if (endedInItsEngine) *endedInItsEngine = Engine::Current() == madeIn;
    }
};

TEST(EngineLifetime, StateIsPerEngineAndEndsWhileItsEngineIsCurrent) {
    bool endedInItsEngine = false;
    auto older = std::make_unique<Engine>();
    Engine newer;
    {
        const Engine::CurrentScope scope(*older);
        older->State<Witness>().endedInItsEngine = &endedInItsEngine;
        EXPECT_EQ(&CurrentState<Witness>(), &older->State<Witness>());
    }
    EXPECT_NE(&newer.State<Witness>(), &older->State<Witness>()) << "two engines share nothing";
    EXPECT_EQ(&CurrentState<Witness>(), &newer.State<Witness>()) << "outside every call: the newest engine";
    older.reset();
    EXPECT_TRUE(endedInItsEngine);
    EXPECT_EQ(Engine::Current(), &newer);
}

// Every frame hook walks a copy of the system list, so a system removed by an earlier system's
// hook is still called for the rest of that pass. A system removed and deleted there (as the
// AddSystem rule allows once it is unregistered) is then called after it was freed.
class Remover : public EngineSystem {
public:
    EngineSystem* victim = nullptr;
    void Update(Engine& engine, float) override {
        if (victim) engine.RemoveSystem(victim);
    }
};
class Counter : public EngineSystem {
public:
    int updates = 0;
    void Update(Engine&, float) override { ++updates; }
};

TEST(EngineLifetime, ASystemRemovedDuringAFrameHookIsNotCalledAfterwards) {
    EngineConfig config;
    config.fixedFrameTime = 0.1f;
    Engine engine(config);
    Remover remover;
    Counter counter;
    remover.victim = &counter;
    engine.AddSystem(&remover);
    engine.AddSystem(&counter);
    engine.Tick(0.0f);
    EXPECT_EQ(counter.updates, 0) << "removed before its turn, yet still updated in that frame";
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

TEST(EngineClock, BadFrameTimesCountAsNothing) {
    Engine engine;
    engine.Tick(0.1f);
    const double before = engine.time().time;
    engine.Tick(std::numeric_limits<float>::quiet_NaN());
    engine.Tick(-1.0f);
    EXPECT_EQ(engine.time().time, before);
    engine.Tick(0.1f);
    EXPECT_GT(engine.time().time, before) << "time goes on after a bad reading";
}

TEST(EngineClock, NoPhysicsStepsWithoutAStepLength) {
    struct Stepper : Component {
        int steps = 0;
        void OnFixedUpdate() override { ++steps; }
    };
    Engine engine;
    auto* s = engine.CreateObject("s")->AddComponent<Stepper>();
    engine.time().fixedDeltaTime = 0.0f;
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(s->steps, 0);
}

}  // namespace
}  // namespace ww
