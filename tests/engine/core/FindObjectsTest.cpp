/*
 * Checks which components the engine's type searches return and in what order, while tests edit
 * the scene tree between searches. The fixture owns the engine; Make creates an object with a
 * Tagged component of the same name, and Tags turns a search result into a list of names that can
 * be compared in one step. Since searches are repeated after re-parenting, disabling and
 * destruction, a result must follow the current tree and not the state at the first search. The
 * last test checks that frame callbacks keep the same tree order, using a log that components
 * reach through a global pointer.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ww {
namespace {

class Tagged : public Component {
public:
    explicit Tagged(std::string tag = "") : tag(std::move(tag)) {}
    std::string tag;
};
class Special final : public Tagged {
public:
    using Tagged::Tagged;
};
class Plain final : public Component {};

// Records every OnUpdate and OnLateUpdate in the order the frame makes them.
std::vector<std::string>* g_order = nullptr;
class Ticker final : public Component {
public:
    explicit Ticker(std::string tag) : tag_(std::move(tag)) {}
    void OnUpdate() override { g_order->push_back(tag_); }
    // The quote mark separates the two passes in the shared log: "a" is an update, "a'" a late
    // update.
    void OnLateUpdate() override { g_order->push_back(tag_ + "'"); }

private:
    std::string tag_;
};

// Looks for the Tagged components while it is being created, before later ones on its object are.
class Seeker final : public Component {
public:
    void OnCreate() override { seen = static_cast<int>(engine().FindObjectsOfType<Tagged>().size()); }
    // Stays -1 if the hook never ran, which differs from a search that found nothing (0).
    int seen = -1;
};

class FindObjectsTest : public ::testing::Test {
protected:
    FindObjectsTest() { g_order = &order; }
    // The body runs before the members are destroyed, so g_order is already null when the engine
    // goes. A Ticker may therefore write to it only from frame callbacks, not from teardown hooks.
    ~FindObjectsTest() override { g_order = nullptr; }

    // T needs a tag member, so this works for Tagged and types derived from it, but not for Plain
    // or Component.
    template <class T = Tagged>
    std::vector<std::string> Tags(bool includeInactive = false) {
        std::vector<std::string> out;
        for (T* t : engine.FindObjectsOfType<T>(includeInactive)) out.push_back(t->tag);
        return out;
    }
    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->AddComponent<Tagged>(name);
        return o;
    }

    std::vector<std::string> order;
    Engine engine{EngineConfig{.fixedFrameTime = 0.02f}};
};

using Names = std::vector<std::string>;

TEST_F(FindObjectsTest, ResultsFollowTheSceneTreeNotCreationOrder) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    EXPECT_EQ(Tags(), (Names{"a", "b"})) << "asked once: the list exists from now on";
    Make("a1", a);  // created last, but a's child comes before b
    EXPECT_EQ(Tags(), (Names{"a", "a1", "b"}));
    b->SetSiblingIndex(0);
    EXPECT_EQ(Tags(), (Names{"b", "a", "a1"}));
    // Takes a1 out from under a, so it now follows its new parent b and comes before a.
    a->Child(0)->SetParent(b);
    EXPECT_EQ(Tags(), (Names{"b", "a1", "a"}));
    b->AddComponent<Tagged>("b2");  // an object's components, in order, before its children
    EXPECT_EQ(Tags(), (Names{"b", "b2", "a1", "a"}));
}

TEST_F(FindObjectsTest, InactiveDisabledAndDyingAreLeftOutUnlessAsked) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    Make("other");
    // Disables just the component; the child object itself stays active.
    child->GetComponent<Tagged>()->SetEnabled(false);
    EXPECT_EQ(Tags(), (Names{"parent", "other"}));
    EXPECT_EQ(Tags(true), (Names{"parent", "child", "other"}));

    parent->SetActive(false);
    EXPECT_EQ(Tags(), (Names{"other"})) << "an inactive ancestor hides the subtree";
    EXPECT_EQ(Tags(true), (Names{"parent", "child", "other"}));
    // The single-object search skips inactive ones too: parent comes first in the tree, yet other
    // is returned.
    EXPECT_EQ(engine.FindObjectOfType<Tagged>()->tag, "other");

    parent->SetActive(true);
    struct Destroyer final : Component {
        void OnUpdate() override {
            // The search below runs in the same callback as this request. Of parent, child and
            // other, only other may still be counted, even with inactive ones included.
            if (victim) engine().Destroy(victim);
            victim = nullptr;
            seen = static_cast<int>(engine().FindObjectsOfType<Tagged>(true).size());
        }
        SceneObject* victim = nullptr;
        int seen = -1;
    };
    auto* destroyer = engine.CreateObject("destroyer")->AddComponent<Destroyer>();
    destroyer->victim = parent;
    engine.Tick(0.02f);
    EXPECT_EQ(destroyer->seen, 1) << "a tree queued for destruction is gone from searches at once";
    EXPECT_EQ(Tags(true), (Names{"other"}));
}

TEST_F(FindObjectsTest, BaseTypesFindDerivedOnesAndListsMadeLateSeeEverything) {
    Make("t");
    engine.CreateObject("s")->AddComponent<Special>("s");
    engine.CreateObject("p")->AddComponent<Plain>();
    EXPECT_EQ(Tags(), (Names{"t", "s"}));
    EXPECT_EQ(Tags<Special>(), (Names{"s"}));
    EXPECT_EQ(engine.FindObjectsOfType<Plain>().size(), 1u);
    engine.CreateObject("s2")->AddComponent<Special>("s2");  // a type seen before: its lists known
    EXPECT_EQ(Tags(), (Names{"t", "s", "s2"}));
    EXPECT_EQ(Tags<Special>(), (Names{"s", "s2"}));
    // One component each on t, s, p and s2: the common base finds them all.
    EXPECT_EQ(engine.FindObjectsOfType<Component>().size(), 4u);

    engine.Destroy(engine.Find("s"));
    EXPECT_EQ(Tags(), (Names{"t", "s2"}));
    EXPECT_EQ(Tags<Special>(), (Names{"s2"}));
    int visited = 0;
    // A wrong visit adds 100, so a total of 1 proves that s2 was visited once and nothing else
    // was; also visiting s would give 101.
    engine.ForEachObjectOfType<Special>([&](Special& s) { visited += s.tag == "s2" ? 1 : 100; });
    EXPECT_EQ(visited, 1);
}

// The subtree walk visits what the child list holds, in the same order; an inactive subtree only
// when asked. Base types find derived components there too.
TEST_F(FindObjectsTest, ComponentsInChildrenWalkTheSubtreeInOrder) {
    SceneObject* root = Make("root");
    SceneObject* a = Make("a", root);
    // Make already put a Tagged on a1, so this object carries two matches, "a1" and then "a1s".
    Make("a1", a)->AddComponent<Special>("a1s");
    SceneObject* b = Make("b", root);
    Make("other");
    b->SetActive(false);
    // Runs the callback form and the list form with the same flag and requires equal results, so
    // each expectation below covers both.
    auto walk = [&](bool includeInactive) {
        Names seen;
        root->ForEachComponentInChildren<Tagged>([&](Tagged& t) { seen.push_back(t.tag); }, includeInactive);
        Names listed;
        for (Tagged* t : root->GetComponentsInChildren<Tagged>(includeInactive)) listed.push_back(t->tag);
        EXPECT_EQ(seen, listed);
        return seen;
    };
    EXPECT_EQ(walk(false), (Names{"root", "a", "a1", "a1s"}));
    EXPECT_EQ(walk(true), (Names{"root", "a", "a1", "a1s", "b"}));
    // The starting object is subject to the filter as well: once root is inactive, not even its
    // own component is visited.
    root->SetActive(false);
    EXPECT_EQ(walk(false), Names{});
}

TEST_F(FindObjectsTest, TheLiveWalkIsTheFullWalkLessWhatIsNotActiveAndEnabled) {
    // Checked at each stage, also from inside creation hooks, where a component is found but
    // not live yet.
    std::vector<std::string> mismatches;
    // Compares the live walk with a full walk filtered by hand, and notes the stage where they
    // differ. It returns the live names so that callers can also check the contents, as two
    // equally wrong lists would match.
    auto check = [&](const std::string& when) {
        Names full, live;
        engine.ForEachObjectOfType<Tagged>([&](Tagged& t) {
            if (t.IsActiveAndEnabled()) full.push_back(t.tag);
        });
        engine.ForEachLiveObjectOfType<Tagged>([&](Tagged& t) { live.push_back(t.tag); });
        if (full != live) mismatches.push_back(when);
        return live;
    };
    struct Hook final : Tagged {
        std::function<void()> onCreate;
        void OnCreate() override {
            // Empty for the first Hook, which is added to an active object before a test could
            // assign anything.
            if (onCreate) onCreate();
        }
    };
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    Make("other");
    auto* hook = engine.CreateObject("hooked")->AddComponent<Hook>();
    hook->tag = "hooked";
    EXPECT_EQ(check("all live"), (Names{"parent", "child", "other", "hooked"}));

    SceneObject* late = engine.CreateObject("late");
    // Being inactive delays OnCreate until SetActive(true), which leaves time to set the tag and
    // the hook first.
    late->SetActive(false);
    auto* lateHook = late->AddComponent<Hook>();
    lateHook->tag = "late";
    Names duringCreate;
    lateHook->onCreate = [&] { duringCreate = check("in a creation hook"); };
    late->SetActive(true);
    EXPECT_EQ(duringCreate, (Names{"parent", "child", "other", "hooked"})) << "not live while it is being created";

    child->GetComponent<Tagged>()->SetEnabled(false);
    EXPECT_EQ(check("a component disabled"), (Names{"parent", "other", "hooked", "late"}));
    parent->SetActive(false);
    EXPECT_EQ(check("an ancestor inactive"), (Names{"other", "hooked", "late"}));
    engine.Destroy(late);
    EXPECT_EQ(check("an object destroyed"), (Names{"other", "hooked"}));
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
}

TEST_F(FindObjectsTest, ACreationHookSeesLaterComponentsOfItsObject) {
    // Seeker is added first so that its creation hook runs ahead of the one for "later".
    // Activating components one by one as they are added would make it find 0.
    Template tpl{.name = "built", .build = [](SceneObject& root) {
                     root.AddComponent<Seeker>();
                     root.AddComponent<Tagged>("later");
                 }};
    SceneObject* built = engine.Instantiate(tpl, glm::vec3(0.0f));
    EXPECT_EQ(built->GetComponent<Seeker>()->seen, 1) << "the whole copy is active before the first creation hook runs";
}

TEST_F(FindObjectsTest, FrameCallbacksRunInSceneOrderAndSkipWhatWentAway) {
    SceneObject* a = engine.CreateObject("a");
    a->AddComponent<Ticker>("a");
    SceneObject* b = engine.CreateObject("b");
    b->AddComponent<Ticker>("b");
    engine.CreateObject("a1", a)->AddComponent<Ticker>("a1");
    // These have no frame callbacks of their own and must not disturb the order of the three that
    // do.
    for (int i = 0; i < 200; ++i) engine.CreateObject("bystander")->AddComponent<Plain>();
    engine.Tick(0.02f);
    // Every update comes before the first late update, and a1 runs before b although it was
    // created after it.
    EXPECT_EQ(order, (Names{"a", "a1", "b", "a'", "a1'", "b'"}));

    order.clear();
    b->SetSiblingIndex(0);
    // Silences a1 as well, through its inactive parent, so b alone is left to log.
    a->SetActive(false);
    engine.Tick(0.02f);
    EXPECT_EQ(order, (Names{"b", "b'"}));
}

}  // namespace
}  // namespace ww
