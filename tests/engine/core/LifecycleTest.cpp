/*
 * Checks when the engine calls component hooks, and how activation, destruction, scene loads and
 * reparenting affect objects. A Recorder writes each hook as "tag:hook" into the fixture's list
 * through a global pointer, and Take() hands over what was written since the last call and empties
 * the list. Tests therefore act, take the calls and compare them, often with one extra Take() to
 * drop the calls made during setup. Frames last 0.02 s whatever is passed to Tick, so delays can
 * be counted in frames.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ww {
namespace {

std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnFixedUpdate() override { Note("fixed"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) {
        // The fixture's destructor clears g_calls before the engine member is destroyed, so a hook
        // that runs during that teardown finds null here and is dropped.
        if (g_calls) g_calls->push_back(tag_ + ":" + what);
    }
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() : engine(EngineConfig{.fixedFrameTime = 0.02f}) { g_calls = &calls; }
    ~LifecycleTest() override { g_calls = nullptr; }

    // Moves the list out and leaves an empty one behind, so each comparison covers only the calls
    // since the previous Take().
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    // Must stay above engine: members are destroyed in reverse order, so the list outlives the
    // engine.
    std::vector<std::string> calls;
    Engine engine;
};

TEST_F(LifecycleTest, CallbacksRunInEngineOrder) {
    SceneObject* o = engine.CreateObject("o");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:enable"}));

    engine.Tick(0.02f);  // one fixed step per 0.02 s frame
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:start", "r:update", "r:late"}))
        << "a component gets no physics step before its first frame";
    engine.Tick(0.02f);
    // From the second frame on, the physics step comes before the update of the same frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:fixed", "r:update", "r:late"}));

    // Outside a frame there is nothing to wait for, so disable and destroy run before Destroy
    // returns.
    engine.Destroy(o);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:disable", "r:destroy"}));
}

TEST_F(LifecycleTest, DestructionInsideAFrameWaitsForTheEndOfIt) {
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void OnUpdate() override {
            engine().Destroy(victim);
            // Reads the victim right after Destroy, which is valid only because the object lives
            // on to the end of the frame. The hook does not clear victim, so the test ticks once
            // only.
            g_calls->push_back(victim->GetComponent<Recorder>() ? "victim still there" : "victim gone");
        }
    };
    SceneObject* victim = engine.CreateObject("victim");
    victim->AddComponent<Recorder>("v");
    Handle<SceneObject> handle(victim);
    engine.CreateObject("killer")->AddComponent<Killer>()->victim = victim;
    // Drops the victim's create and enable calls.
    Take();
    engine.Tick(0.02f);
    const auto got = Take();
    EXPECT_NE(std::find(got.begin(), got.end(), "victim still there"), got.end());
    // The victim's destroy call must be the last of the frame, after the hooks of the frame have
    // run.
    EXPECT_EQ(got.back(), "v:destroy");
    EXPECT_FALSE(handle) << "handles test false once the object is destroyed";
}

TEST_F(LifecycleTest, ActivationCascadesToChildren) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* child = engine.CreateObject("child", parent);
    child->AddComponent<Recorder>("c");
    Take();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:disable"}));

    // The child is already inactive through its parent, so its own flag changes without a hook
    // call; that flag then keeps it off when the parent returns.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "an inactive child stays inactive under an active parent";
    child->SetActive(true);
    // Only enable is called: creation happens once, and the child was created before its first
    // deactivation.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:enable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedWhenFirstActivated) {
    SceneObject* o = engine.CreateObject("o");
    o->SetActive(false);
    o->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty());
    engine.Tick(0.02f);
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:enable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledNorUpdated) {
    SceneObject* o = engine.CreateObject("o");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    // Has to be disabled before the first activation; on an active object AddComponent would
    // already have called enable.
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create"}));
    engine.Tick(0.02f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    engine.Tick(0.02f);
    // Start was held back as well and comes in the first frame in which the component is enabled,
    // not when it is created.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, InstantiateCreatesComponentsOnlyOnceTheHierarchyIsBuilt) {
    struct SeesChild : Component {
        bool sawChild = false;
        void OnCreate() override { sawChild = sceneObject().Find("blade") != nullptr; }
    };
    Template tpl{.name = "Tool", .build = [](SceneObject& root) {
                     // SeesChild is added before "blade" exists, so it can find the child only if
                     // its creation hook waits for the whole build function.
                     root.AddComponent<SeesChild>();
                     root.engine().CreateObject("blade", &root);
                 }};
    SceneObject* copy = engine.Instantiate(tpl, {1, 2, 3});
    EXPECT_TRUE(copy->GetComponent<SeesChild>()->sawChild);
    EXPECT_EQ(copy->Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->Name(), "Tool");
}

TEST_F(LifecycleTest, DestroyingAComponentAloneLeavesItsObject) {
    SceneObject* o = engine.CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    Handle<Recorder> h(r);
    Take();
    engine.Destroy(r);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:disable", "r:destroy"}));
    EXPECT_FALSE(h);
    // Only the component goes: the object no longer lists it, but can still be found by name.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.Find("o"), o);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledSeconds) {
    SceneObject* o = engine.CreateObject("o");
    Handle<SceneObject> h(o);
    engine.Destroy(o, 0.1f);
    // Four frames make 0.08 s, short of the 0.1 s delay; the fifth reaches it.
    engine.RunFrames(4);
    EXPECT_TRUE(h);
    engine.RunFrames(1);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, FindObjectsSkipsInactiveUnlessAsked) {
    engine.CreateObject("a")->AddComponent<Recorder>();
    SceneObject* b = engine.CreateObject("b");
    b->AddComponent<Recorder>();
    b->SetActive(false);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
    // The component on b is enabled, but its object is inactive, so only the search that asks for
    // inactive ones counts it.
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentObjects) {
    // Runs during LoadScene and fills the new scene, so "fresh" must survive the removal of the
    // old objects.
    engine.RegisterScene("next", [](Engine& e) { e.CreateObject("fresh"); });
    engine.CreateObject("old");
    engine.CreateObject("kept")->MarkPersistent();
    engine.LoadScene("next");
    EXPECT_EQ(engine.Find("old"), nullptr);
    EXPECT_NE(engine.Find("kept"), nullptr);
    EXPECT_NE(engine.Find("fresh"), nullptr);
    EXPECT_EQ(engine.ActiveSceneName(), "next");
}

TEST_F(LifecycleTest, SiblingOrderAndReparentingKeepWorldPose) {
    SceneObject* a = engine.CreateObject("a");
    SceneObject* b = engine.CreateObject("b");
    a->SetPosition({10, 0, 0});
    b->SetPosition({1, 2, 3});
    b->SetParent(a);
    EXPECT_NEAR(glm::distance(b->Position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    // The world position stays at (1, 2, 3), so the local one has to absorb the parent's offset: 1
    // - 10 = -9.
    EXPECT_NEAR(glm::distance(b->LocalPosition(), glm::vec3(-9, 2, 3)), 0.0f, 1e-5f);

    SceneObject* c = engine.CreateObject("c", a);
    // b already holds index 0 under a, so the new child is appended at 1.
    EXPECT_EQ(c->SiblingIndex(), 1);
    c->SetSiblingIndex(0);
    EXPECT_EQ(a->Child(0), c);
    EXPECT_EQ(a->Find("b"), b);
}

}  // namespace
}  // namespace ww
