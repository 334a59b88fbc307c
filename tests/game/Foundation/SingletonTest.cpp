/*
 * Exercises the lookup behind Instance(), the values and event bus kept per engine, and the
 * logger. A lookup returns a placed manager if there is one, otherwise builds a persistent one,
 * and refuses with null once an instance of that type was destroyed, until the scene is loaded
 * again or a new engine starts. Calls made outside a frame go to the newest engine unless a scope
 * names another, so the order in which engines are created decides what the tests below read. The
 * captured log tells found, created, duplicate and refused apart.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/Extensions.h"
#include "game/Foundation/Singleton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace ww {

class SampleManager : public Singleton<SampleManager> {};
// No test places one, so its lookup has to create it.
class OtherManager : public Singleton<OtherManager> {};
class SampleService : public PersistentSingleton<SampleService> {};
// Asks for its own instance while it is being created (as a manager's enable hook may).
class SelfAskingManager : public Singleton<SelfAskingManager> {
public:
    SelfAskingManager* seenOnEnable = nullptr;
    // Runs inside the outer Instance() call, before that call has returned the new object.
    void OnEnable() override { seenOnEnable = Instance(); }
};

namespace {

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() { SetLogToStderr(false); }
    ~SingletonTest() override { SetLogToStderr(true); }
    // Declared before the engine, so capture begins before the engine is built and ends after it
    // is destroyed.
    LogCapture log;
    Engine engine;
};

TEST_F(SingletonTest, FindsThePlacedInstanceAndLogsOnce) {
    SceneObject* placed = engine.CreateObject("Managers");
    auto* manager = placed->AddComponent<SampleManager>();
    EXPECT_EQ(SampleManager::Instance(), manager);
    EXPECT_EQ(SampleManager::Instance(), manager);
    EXPECT_EQ(log.Count("[Singleton] Using instance already created: Managers"), 1);
    EXPECT_EQ(log.Lines().size(), 1u) << "later calls log nothing";
}

TEST_F(SingletonTest, FindsAPlacedInstanceOnAnInactiveObjectOrDisabled) {
    for (const bool deactivate : {true, false}) {
        // Being the newest, `run` is the engine Instance() searches, not the fixture's.
        Engine run;  // each case a fresh run
        SceneObject* placed = run.CreateObject("Hidden");
        auto* manager = placed->AddComponent<SampleManager>();
        if (deactivate) {
            placed->SetActive(false);
        } else {
            manager->SetEnabled(false);
        }
        EXPECT_EQ(SampleManager::Instance(), manager) << (deactivate ? "inactive object" : "disabled");
        EXPECT_EQ(run.Find("(singleton) SampleManager"), nullptr) << "none is made beside it";
        run.DestroyAllObjects();
    }
}

TEST_F(SingletonTest, CreatesAPersistentInstanceWhenNoneIsPlaced) {
    OtherManager* made = OtherManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().Name(), "(singleton) OtherManager");
    EXPECT_TRUE(made->sceneObject().IsPersistent());
    EXPECT_EQ(log.Count("[Singleton] An instance of OtherManager is needed in the scene, so '(singleton) "
                        "OtherManager (SceneObject)' was created and kept across scene loads."),
              1);
    engine.RegisterScene("other", [](Engine&) {});
    engine.LoadScene("other");
    EXPECT_EQ(OtherManager::Instance(), made);
}

// While its scene unloads, a manager's type refuses (nothing going with the scene builds a new
// one); the scene built again has its own placed manager, found like the first.
TEST_F(SingletonTest, RefusesOnceAnInstanceWasDestroyedUntilTheSceneIsBuiltAgain) {
    // The builder writes here on each load, so the variable has to outlive both.
    SampleManager* placed = nullptr;
    engine.RegisterScene("board",
                         [&](Engine& e) { placed = e.CreateObject("Managers")->AddComponent<SampleManager>(); });
    engine.LoadScene("board");
    SampleManager* first = placed;
    // Tells later whether the first manager is gone without touching its pointer.
    const Handle<SampleManager> firstHandle(first);
    ASSERT_EQ(SampleManager::Instance(), first);
    engine.Destroy(&first->sceneObject());
    log.Clear();
    EXPECT_EQ(SampleManager::Instance(), nullptr);
    // A newly placed manager does not lift the refusal; the load below does. Both refused calls
    // log, hence the count of 2.
    engine.CreateObject("Again")->AddComponent<SampleManager>();
    EXPECT_EQ(SampleManager::Instance(), nullptr);
    EXPECT_EQ(log.Count("[Singleton] Instance 'SampleManager' already destroyed on application quit. Won't "
                        "create again - returning null."),
              2);
    EXPECT_NE(OtherManager::Instance(), nullptr) << "the refusal is per type";

    engine.LoadScene("board");
    ASSERT_FALSE(firstHandle);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(SampleManager::Instance(), placed) << "the rebuilt scene's manager is found";
    EXPECT_EQ(engine.Find("(singleton) SampleManager"), nullptr) << "none is made beside it";
}

// A value kept per engine, as the game's modules keep theirs.
struct Counted {
    // Neither 0 nor a value the test writes, so reading 7 means that this engine's copy is
    // untouched.
    int value = 7;
};

// Two engines on one thread: each call reaches the engine it is made in (its frame, or a scope
// naming it), never the other, whichever was made last.
TEST_F(SingletonTest, TwoEnginesKeepTheirOwnManagersValuesAndBus) {
    Engine other;
    SampleManager* mine = nullptr;
    SampleManager* theirs = nullptr;
    {
        // `other` is the newer engine, so without this scope the three lines below would act on
        // it. Its end at the brace makes `other` current again.
        const Engine::CurrentScope scope(engine);
        mine = engine.CreateObject("M")->AddComponent<SampleManager>();
        CurrentState<Counted>().value = 1;
        EventManager::Bus().GridSpawn.Add([] {});
    }
    theirs = other.CreateObject("M")->AddComponent<SampleManager>();
    EXPECT_EQ(SampleManager::Instance(), theirs) << "outside every call: the newest engine";
    EXPECT_EQ(CurrentState<Counted>().value, 7);
    EXPECT_EQ(EventManager::Bus().GridSpawn.Count(), 0u);
    CurrentState<Counted>().value = 2;

    const Engine::CurrentScope scope(engine);
    EXPECT_EQ(SampleManager::Instance(), mine);
    EXPECT_EQ(CurrentState<Counted>().value, 1);
    EXPECT_EQ(EventManager::Bus().GridSpawn.Count(), 1u);
    int seenInFrame = 0;
    // A local class cannot use the test's local variables, so it gets a pointer to write through.
    struct Probe : Component {
        int* seen = nullptr;
        void OnUpdate() override { *seen = CurrentState<Counted>().value; }
    };
    other.CreateObject("probe")->AddComponent<Probe>()->seen = &seenInFrame;
    // The scope above still names `engine`, whose value is 1; Tick makes `other` current for its
    // frame, so the probe reads 2.
    other.Tick(0.016f);
    EXPECT_EQ(seenInFrame, 2) << "a frame of the other engine reads that engine's value";
}

TEST_F(SingletonTest, TwoPlacedInstancesReportAnErrorAndKeepTheFirst) {
    auto* first = engine.CreateObject("A")->AddComponent<SampleManager>();
    engine.CreateObject("B")->AddComponent<SampleManager>();
    EXPECT_EQ(SampleManager::Instance(), first);
    EXPECT_EQ(log.Count("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                        "Reopening the scene might fix it."),
              1);
}

TEST_F(SingletonTest, ANewRunStartsAfresh) {
    {
        auto* m = engine.CreateObject("A")->AddComponent<SampleManager>();
        // Instance() was not called before this: destroying the component is enough for the type
        // to refuse.
        engine.Destroy(&m->sceneObject());
    }
    EXPECT_EQ(SampleManager::Instance(), nullptr);
    Engine fresh;
    EXPECT_NE(SampleManager::Instance(), nullptr);
}

TEST_F(SingletonTest, SecondPersistentSingletonRemovesItsOwnObject) {
    auto* first = engine.CreateObject("first")->AddComponent<SampleService>();
    SceneObject* second = engine.CreateObject("second");
    // The raw pointer dangles once the object is removed; the handle turns false instead.
    Handle<SceneObject> secondHandle(second);
    second->AddComponent<SampleService>();
    engine.Tick(0.016f);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(SampleService::Instance(), first);
}

TEST_F(SingletonTest, LoggerWritesOnlyErrors) {
    Extensions::Logger("quiet", LogTypes::LOG);
    Extensions::Logger("quiet too", LogTypes::WARNING);
    Extensions::Logger(42, LogTypes::ERROR);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "42");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

// Subscribed only while enabled. Each Add needs its Remove: without it, every re-enabling would
// leave one more entry on the bus and one event would be counted several times.
struct Subscriber : Component {
    int heard = 0;
    void OnEnable() override { EventManager::Bus().GridSpawn.Add(this, &Subscriber::Hear); }
    void OnDisable() override { EventManager::Bus().GridSpawn.Remove(this, &Subscriber::Hear); }
    void Hear() { ++heard; }
};

TEST_F(SingletonTest, ReenabledSubscriberHearsEachEventOnce) {
    auto* s = engine.CreateObject("s")->AddComponent<Subscriber>();
    for (int i = 0; i < 3; ++i) {
        s->SetEnabled(false);
        s->SetEnabled(true);
    }
    s->sceneObject().SetActive(false);
    s->sceneObject().SetActive(true);
    // Enabled once at creation, three times in the loop and once with its object: had no entry
    // been removed, `heard` would be 5.
    EventManager::Bus().GridSpawn.Invoke();
    EXPECT_EQ(s->heard, 1);
    engine.Destroy(&s->sceneObject());
    EXPECT_EQ(EventManager::Bus().GridSpawn.Count(), 0u) << "a destroyed subscriber leaves the bus";
}

TEST_F(SingletonTest, TheEndOfARunLeavesTheBusEmpty) {
    {
        Engine run;
        run.CreateObject("s")->AddComponent<Subscriber>();
        run.CreateObject("kept")->AddComponent<Subscriber>()->sceneObject().MarkPersistent();
        EXPECT_EQ(EventManager::Bus().GridSpawn.Count(), 2u);
    }
    EXPECT_EQ(EventManager::Bus().GridSpawn.Count(), 0u) << "the next run starts from an empty bus";
}

// The lookup may be entered again from inside itself: a manager created on demand asks for
// Instance() from its own hooks (a lookup lock once made that deadlock).
// Asked on the test's own thread, as the game asks; a watchdog that the test joins ends the
// process with a clear line if the lookup never returns, so nothing outlives the test.
TEST_F(SingletonTest, AnInstanceCreatedOnDemandMayAskForItselfWhileItIsCreated) {
    // The thread starts in its member initialiser and uses the other members, so it has to be
    // declared last.
    struct Watchdog {
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
        std::thread thread{[this] {
            std::unique_lock lock(mutex);
            // The predicate is tested under the lock before waiting, so a notification sent before
            // the thread got here is not lost, and a spurious wake-up does not end the wait. False
            // means that 120 s passed with `done` still unset.
            if (!wake.wait_for(lock, std::chrono::seconds(120), [this] { return done; })) {
                std::fputs("SingletonTest: Instance() deadlocked\n", stderr);
                // A stuck lookup cannot be unwound, so the process ends at once without running
                // destructors.
                std::_Exit(1);
            }
        }};
        ~Watchdog() {
            {
                // The lock must be released before join(): the thread needs the mutex to wake, and
                // would otherwise never finish.
                std::lock_guard lock(mutex);
                done = true;
            }
            wake.notify_one();
            thread.join();
        }
    };
    SelfAskingManager* made = nullptr;
    {
        // Its destructor stops the watch as soon as the lookup returns, before the checks run.
        Watchdog watchdog;
        made = SelfAskingManager::Instance();
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenOnEnable, made);
    EXPECT_EQ(made->sceneObject().Name(), "(singleton) SelfAskingManager");
    EXPECT_EQ(engine.FindObjectsOfType<SelfAskingManager>().size(), 1u) << "exactly one was made";
}

}  // namespace
}  // namespace ww
