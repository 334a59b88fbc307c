/*
 * Checks that tweens end when what they depend on goes away: a target, its parent, a linked
 * object, a step's target, a scene or the engine itself. The fixture tests destroy objects between
 * frames or from callbacks and then run further frames, expecting no update and no completion from
 * the dead tweens. The registry tests build their own Engine instead, because they look at how a
 * TweenSystem is created for an engine, found again, released and not carried over to the next
 * engine.
 */
#include "engine/tween/TweenFixture.h"

#include <optional>

namespace ww::test {
namespace {

using Lifetime = TweenFixture;

struct Counters {
    int updates = 0;
    int completions = 0;
};

TweenSettings Counting(Counters& c) {
    // Both callbacks hold a reference to the caller's Counters, which therefore has to outlive the
    // tweens using these settings.
    return {.onUpdate = [&c] { ++c.updates; }, .onComplete = [&c] { ++c.completions; }};
}

TEST_F(Lifetime, ADestroyedTargetStopsItsTweensSilently) {
    SceneObject* o = Make();
    Counters c;
    auto move = Tweens::MoveX(o, 1.0f, 1.0f, Counting(c));
    auto punch = Tweens::PunchRotation(o, {0, 0, 8}, 1.0f, 10, 1.0f, Counting(c));
    auto turn = Tweens::RotateBy(o, {0, 0, 360}, 1.0f, Counting(c));
    Frames(2);
    engine.Destroy(o);  // outside a frame: gone at once
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // Two seconds is twice the length of each tween, so a survivor would have updated and
    // completed by now. The count stays at 6: three tweens times the two frames before the
    // destroy.
    Frames(20);
    EXPECT_EQ(c.updates, 6);
    EXPECT_EQ(c.completions, 0);
    move.Kill(true);  // completing a tween whose target is gone runs nothing
    EXPECT_EQ(c.completions, 0);
}

TEST_F(Lifetime, TargetDestroyedFromAnotherTweensCallbackIsNotTouchedAgain) {
    SceneObject* killer = Make("killer");
    SceneObject* victim = Make("victim");
    SceneObject* earlyVictim = Make("early victim");
    Counters early;
    Counters late;
    // This one updates before the killer in every frame.
    Tweens::MoveX(earlyVictim, 1.0f, 0.2f, Counting(early));
    // All three moves last two frames and update in creation order. In frame 2 the early victim
    // finishes, then the killer completes and destroys both objects, and only then would the other
    // victim's turn come. Its single update is from frame 1.
    Tweens::MoveX(killer, 1.0f, 0.2f).OnComplete([&] {
        engine.Destroy(victim);
        engine.Destroy(earlyVictim);
    });
    // Both end in the same update as the killer; neither may run its callbacks after it.
    Tweens::MoveX(victim, 1.0f, 0.2f, Counting(late));
    Frames(2);
    EXPECT_EQ(late.updates, 1) << "no update after the destroy in the same frame";
    EXPECT_EQ(late.completions, 0);
    EXPECT_EQ(early.completions, 1) << "it had already finished before the destroy";
    EXPECT_EQ(engine.Find("victim"), nullptr);
    Frames(3);
    EXPECT_EQ(late.completions, 0);
}

TEST_F(Lifetime, TweensOfChildrenDieWithTheirParent) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    Counters c;
    Tweens::Scale(child, 2.0f, 1.0f, Counting(c));
    // The child's tween was created first, so it gets its one update in frame 1 before the
    // parent's move completes and destroys both.
    Tweens::MoveX(parent, 1.0f, 0.1f).OnComplete([&] { engine.Destroy(parent); });
    Frames(1);
    EXPECT_EQ(c.updates, 1);
    // Destroy was called on the parent only; the child must count as gone already, before any
    // later frame.
    EXPECT_FALSE(tweens.IsTweening(child)) << "its parent is being destroyed";
    Frames(3);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Lifetime, AValueTweenDiesWithTheObjectItIsLinkedTo) {
    SceneObject* renderer = Make();
    float linked = 0.0f;
    float free = 0.0f;
    Tweens::Value(renderer, 0.0f, 1.0f, 1.0f, [&](float v) { linked = v; });
    // Without a link there is no object whose destruction could end this one, so it serves as the
    // control.
    Tweens::Value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { free = v; });
    Frames(2);
    const float frozen = linked;
    engine.Destroy(renderer);
    // Ten frames in all, exactly the 1 s that the unlinked tween needs to reach 1.
    Frames(8);
    EXPECT_EQ(linked, frozen);
    EXPECT_EQ(free, 1.0f) << "a value tween without a link runs on the current engine";
}

TEST_F(Lifetime, ASequenceDiesWithTheTargetOfAnyStep) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    std::vector<std::string> calls;
    Tweens::Sequence()
        .Append(Tweens::MoveX(a, 1.0f, 0.2f))
        .AppendCallback([&] { calls.push_back("after a"); })
        .Append(Tweens::MoveX(b, 1.0f, 0.2f))
        .AppendCallback([&] { calls.push_back("after b"); })
        .OnComplete([&] { calls.push_back("complete"); });
    // At 0.3 s the step on a is over and the step on b is half done, so "after a" has run and the
    // rest is still ahead.
    Frames(3);
    engine.Destroy(b);
    Frames(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"after a"}));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Lifetime, ACoinThatDestroysItselfInItsOwnSequenceRunsNothingAfterwards) {
    // The coin: its holder flies, the coin is destroyed by a step of the holder's sequence.
    SceneObject* coin = Make("coin");
    // The holder is a child of the coin, so destroying the coin also takes the object that the
    // sequence is tied to and its steps move.
    SceneObject* holder = Make("holder", coin);
    std::vector<std::string> calls;
    Tweens::Sequence(holder)
        .Append(Tweens::MoveY(holder, -2.0f, 0.4f, {.relative = true}))
        .AppendCallback([&] { coin->SetLayerRecursively(0); })
        .Append(Tweens::Move(holder, {3.0f, 9.0f, 0.0f}, 0.5f))
        .AppendCallback([&] {
            calls.push_back("destroy");
            // Reached at 0.4 + 0.5 = 0.9 s, in frame 9. The next callback and the completion lie
            // at the same instant, so the sequence has to notice the loss between two callbacks,
            // not just between frames.
            engine.Destroy(coin);
        })
        .AppendCallback([&] { calls.push_back("after destroy"); })
        .OnComplete([&] { calls.push_back("complete"); });
    Frames(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy"}));
    EXPECT_EQ(engine.Find("coin"), nullptr);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Lifetime, SceneLoadsEndTweensOnUnloadedObjectsOnly) {
    SceneObject* kept = Make("kept");
    // Marks the object to survive the scene load, which is the only difference between the two
    // targets.
    kept->MarkPersistent();
    SceneObject* lost = Make("lost");
    engine.RegisterScene("next", [](Engine&) {});
    Tweens::MoveX(kept, 1.0f, 1.0f);
    Tweens::MoveX(lost, 1.0f, 1.0f);
    Frames(1);
    engine.LoadScene("next");
    // The frame after the request is when the effect of the load is checked; the tween on the
    // persistent object must still be running.
    Frames(1);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    EXPECT_TRUE(tweens.IsTweening(kept));
}

// --- which system runs the tweens ---------------------------------------------------------------

EngineConfig Deterministic() {
    EngineConfig config;
    // A fixed step makes RunFrames predictable: two frames are 0.2 s, just enough to finish a 0.2
    // s tween.
    config.fixedFrameTime = 0.1f;
    return config;
}

TEST(TweenSystemRegistry, OfCreatesOneSystemPerEngineOnFirstUse) {
    Engine engine(Deterministic());
    // A new engine has no tween system until one is asked for through Of.
    EXPECT_EQ(engine.GetSystem<TweenSystem>(), nullptr);
    TweenSystem& system = TweenSystem::Of(engine);
    EXPECT_EQ(&TweenSystem::Of(engine), &system);
    EXPECT_EQ(engine.GetSystem<TweenSystem>(), &system);
    SceneObject* o = engine.CreateObject("o");
    // No system is passed in; the check on the next line shows that the tween landed in the one
    // belonging to the object's engine.
    Tweens::MoveX(o, 1.0f, 0.2f);
    EXPECT_TRUE(system.IsTweening(o));
    engine.RunFrames(2);
    EXPECT_EQ(o->Position().x, 1.0f) << "the engine's frame advanced it";
    TweenSystem::Release(engine);
    EXPECT_EQ(engine.GetSystem<TweenSystem>(), nullptr);
}

TEST(TweenSystemRegistry, AnOwnedSystemIsTheOneFound) {
    Engine engine(Deterministic());
    // Declared after the engine and so destroyed before it. Of must return this one rather than
    // create a second system beside it.
    TweenSystem own(engine);
    EXPECT_EQ(&TweenSystem::Of(engine), &own);
}

TEST(TweenSystemRegistry, ALaterEngineAtTheSameAddressStartsWithNoTweens) {
    // An optional keeps its value in its own storage, so emplacing again builds the second engine
    // at the address of the first. A registry that went by address alone could mistake one for the
    // other.
    std::optional<Engine> engine;
    engine.emplace(Deterministic());
    const Engine* first = &*engine;
    float leftover = 0.0f;
    Tweens::Value(engine->CreateObject("o"), 0.0f, 1.0f, 10.0f, [&](float v) { leftover = v; });
    // Both tweens write to the same variable and last 10 s, so if either survived the engine
    // change, running the new engine would alter it.
    Tweens::Value(nullptr, 0.0f, 1.0f, 10.0f, [&](float v) { leftover = v; }, {.id = "stale"});
    engine->RunFrames(1);
    engine.reset();  // its tween system goes with it
    engine.emplace(Deterministic());
    // The test proves nothing unless the addresses agree, so it stops here if they don't.
    ASSERT_EQ(&*engine, first);
    TweenSystem& fresh = TweenSystem::Of(*engine);
    EXPECT_EQ(fresh.ActiveCount(), 0);
    EXPECT_FALSE(fresh.IsTweening("stale"));
    const float before = leftover;
    engine->RunFrames(3);
    EXPECT_EQ(leftover, before);
    TweenSystem::Release(*engine);
}

TEST(TweenSystemRegistry, ValueTweensWithoutAnEngineStartNothing) {
    // Needs a moment with no live engine, since an unlinked value tween or sequence would
    // otherwise start on the current one.
    ASSERT_EQ(Engine::Current(), nullptr);
    LogCapture log;
    EXPECT_FALSE(Tweens::Value(nullptr, 0.0f, 1.0f, 1.0f, [](float) {}));
    EXPECT_FALSE(Tweens::Sequence());
    // One message for each of the two refused calls, which both return a handle that tests false.
    EXPECT_EQ(log.CountContaining("no engine is running"), 2);
}

}  // namespace
}  // namespace ww::test
