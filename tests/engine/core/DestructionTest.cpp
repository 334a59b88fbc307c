// Destruction and tree edits from inside engine callbacks: whatever a callback destroys, creates,
// re-parents or re-activates, the walk that called it must neither touch freed memory nor leave a
// component with an OnEnable that never gets its OnDisable, or an OnCreate without an OnDestroy.

#include "engine/core/Action.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ww {
namespace {

using Calls = std::vector<std::string>;

// Records every lifecycle callback per tag and lets a test hook any of them.
class Tracked : public Component {
public:
    Tracked(std::map<std::string, Calls>* ledger, std::string tag) : ledger_(ledger), tag_(std::move(tag)) {}
    std::function<void(Tracked&)> onCreate, onEnable, onDisable, onDestroy;

    void OnCreate() override { Run("create", onCreate); }
    void OnEnable() override { Run("enable", onEnable); }
    void OnDisable() override { Run("disable", onDisable); }
    void OnDestroy() override { Run("destroy", onDestroy); }

private:
    void Run(const char* what, const std::function<void(Tracked&)>& hook) {
        (*ledger_)[tag_].push_back(what);
        if (hook) hook(*this);
    }
    std::map<std::string, Calls>* ledger_;
    std::string tag_;
};

// Holds a subscription while enabled, as every bus subscriber does.
Action<> g_bus;
class Subscriber : public Component {
public:
    void OnEnable() override { g_bus.Add(this, &Subscriber::Hear); }
    void OnDisable() override { g_bus.Remove(this, &Subscriber::Hear); }
    void Hear() { ++heard; }
    int heard = 0;
};

// Destroys its victim in its first OnUpdate: destruction requested inside a frame.
class Killer : public Component {
public:
    SceneObject* victim = nullptr;
    void OnUpdate() override {
        if (victim) engine().Destroy(std::exchange(victim, nullptr));
    }
};

class DestructionTest : public ::testing::Test {
protected:
    DestructionTest() : engine(EngineConfig{.fixedFrameTime = 0.02f}) { g_bus.Clear(); }
    ~DestructionTest() override { g_bus.Clear(); }

    Tracked* Add(SceneObject* o, const std::string& tag) { return o->AddComponent<Tracked>(&ledger, tag); }
    // Destroys `o` from a frame callback, or directly between frames.
    void DestroyFrom(bool inFrame, SceneObject* o) {
        if (inFrame) {
            engine.CreateObject("killer")->AddComponent<Killer>()->victim = o;
            engine.Tick(0.02f);
        } else {
            engine.Destroy(o);
        }
    }
    // Each tag went through create, enable, disable and destroy, once each and in that order.
    void ExpectFullLives(std::initializer_list<std::string> tags) {
        for (const std::string& tag : tags) {
            EXPECT_EQ(ledger[tag], (Calls{"create", "enable", "disable", "destroy"})) << tag;
        }
    }

    std::map<std::string, Calls> ledger;
    Engine engine;
};

// Outside a frame a destroy happens at once, but one requested from inside a callback used to
// happen inside that callback: the walk that called it went on over the freed object (its other
// components, its children), and so did the rest of the callback.
TEST_F(DestructionTest, ACallbackDestroyingItsOwnObjectOutsideAFrameWaitsForTheEngineCallToReturn) {
    SceneObject* o = engine.CreateObject("o");
    o->SetActive(false);
    Add(engine.CreateObject("child", o), "child");
    std::string seen;
    Add(o, "self")->onEnable = [&seen](Tracked& t) {
        t.engine().Destroy(&t.sceneObject());
        seen = t.sceneObject().Name();
    };
    const Handle<SceneObject> handle(o);
    o->SetActive(true);
    EXPECT_EQ(seen, "o") << "the object stays whole while the callback runs";
    EXPECT_FALSE(handle) << "and is gone once the engine call returned";
    ExpectFullLives({"self", "child"});
}

TEST_F(DestructionTest, AComponentRemovingItsObjectOnCreationCanStillReadIt) {
    // The persistent-singleton pattern: the base hook destroys the object, the derived one goes on.
    struct SelfRemover : Component {
        explicit SelfRemover(std::string* seen) : seen_(seen) {}
        void OnCreate() override {
            engine().Destroy(&sceneObject());
            *seen_ = sceneObject().Name() + " still readable";
        }
        std::string* seen_;
    };
    std::string seen;
    SceneObject* q = engine.CreateObject("q");
    const Handle<SceneObject> handle(q);
    q->AddComponent<SelfRemover>(&seen);
    EXPECT_EQ(seen, "q still readable");
    EXPECT_FALSE(handle);
}

TEST_F(DestructionTest, DestroyingAnEarlierSiblingComponentWhileTheObjectGoesKeepsEveryPairing) {
    for (const bool inFrame : {false, true}) {
        SCOPED_TRACE(inFrame ? "inside a frame" : "outside a frame");
        ledger.clear();
        SceneObject* o = engine.CreateObject("o");
        Tracked* before = Add(o, "before");
        Add(o, "killer")->onDisable = [before](Tracked& t) { t.engine().Destroy(before); };
        Add(o, "after");
        const Handle<SceneObject> handle(o);
        DestroyFrom(inFrame, o);
        EXPECT_FALSE(handle);
        ExpectFullLives({"before", "killer", "after"});
    }
}

TEST_F(DestructionTest, ComponentsAddedToADyingObjectAreHarmless) {
    SceneObject* o = engine.CreateObject("o");
    for (int i = 0; i < 4; ++i) {
        // Enough additions to make the component list reallocate while it is being walked.
        Add(o, "t" + std::to_string(i))->onDisable = [](Tracked& t) {
            for (int k = 0; k < 16; ++k) t.sceneObject().AddComponent<Subscriber>();
        };
    }
    const Handle<SceneObject> handle(o);
    DestroyFrom(true, o);
    EXPECT_FALSE(handle);
    ExpectFullLives({"t0", "t1", "t2", "t3"});
    EXPECT_EQ(g_bus.Count(), 0u) << "components added to a dying object never come alive";
}

// Objects that joined a dying subtree while it was being taken down were freed with it without
// their OnDisable and OnDestroy: a bus then called into the freed subscriber.
TEST_F(DestructionTest, ObjectsJoiningADyingSubtreeGoThroughTheirWholeLife) {
    for (const bool inFrame : {false, true}) {
        for (const bool created : {true, false}) {
            SCOPED_TRACE(std::string(created ? "created under it" : "re-parented into it") +
                         (inFrame ? ", inside a frame" : ", outside a frame"));
            ledger.clear();
            g_bus.Clear();
            SceneObject* outsider = engine.CreateObject("outsider");
            outsider->AddComponent<Subscriber>();
            Add(outsider, "outsider");
            SceneObject* doomed = engine.CreateObject("doomed");
            Add(doomed, "host")->onDestroy = [this, created, outsider](Tracked& t) {
                if (created) {
                    SceneObject* late = t.engine().CreateObject("late", &t.sceneObject());
                    late->AddComponent<Subscriber>();
                    Add(late, "late");
                } else {
                    outsider->SetParent(&t.sceneObject());
                }
            };
            DestroyFrom(inFrame, doomed);
            if (created) {
                ExpectFullLives({"host", "late"});
                EXPECT_EQ(g_bus.Count(), 1u) << "only the outsider's subscriber is left";
                engine.Destroy(outsider);
            } else {
                ExpectFullLives({"host", "outsider"});
            }
            EXPECT_EQ(g_bus.Count(), 0u);
            g_bus.Invoke();  // would call into a freed subscriber
            EXPECT_EQ(engine.Find("doomed"), nullptr);
            EXPECT_EQ(engine.Find("late"), nullptr);
            EXPECT_EQ(engine.Find("outsider"), nullptr);
            if (inFrame) {
                if (SceneObject* k = engine.Find("killer")) engine.Destroy(k);
            }
        }
    }
}

TEST_F(DestructionTest, ReactivatingDuringADeactivationCascadeLeavesEveryComponentInStep) {
    SceneObject* o = engine.CreateObject("o");
    // Shared, not a local reference: the hook runs again when the fixture tears the object down,
    // after this body has returned.
    auto once = std::make_shared<bool>(true);
    Add(o, "first")->onDisable = [once](Tracked& t) {
        if (std::exchange(*once, false)) t.sceneObject().SetActive(true);
    };
    Add(o, "second");
    Add(o, "third");
    o->SetActive(false);
    ASSERT_TRUE(o->ActiveInHierarchy());
    for (const auto& c : o->Components()) {
        EXPECT_TRUE(c->IsActiveAndEnabled()) << "a component left disabled on an active object";
    }
    for (const std::string tag : {"second", "third"}) {
        const Calls& calls = ledger[tag];
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "enable") - std::count(calls.begin(), calls.end(), "disable"),
                  1)
            << tag;
    }
}

}  // namespace
}  // namespace ww
