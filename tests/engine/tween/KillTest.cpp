/*
 * Checks what ends a tween early and what that leaves behind: kills by id, tag, target or all at
 * once, with and without completing. Most tests start tweens through Tweens, advance the fixture's
 * engine with Frames, kill through the fixture's tween system, then compare positions, callback
 * counts and the returned number of tweens ended. A plain kill freezes the value and stays silent,
 * while a completing kill jumps to the end and fires the callbacks. The last tests kill, add and
 * complete from inside callbacks, while the system is in the middle of an update.
 */
#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

using Killing = TweenFixture;

struct Counters {
    int updates = 0;
    int completions = 0;
};

TEST_F(Killing, ById) {
    SceneObject* owner = Make("owner");
    int pointee = 0;
    // One id per kind of key. The two Of calls take different overloads: a SceneObject pointer
    // gives an identity key, a pointer to a plain int gives an address key.
    const std::vector<std::pair<const char*, TweenKey>> ids = {
        {"integer", 7},
        {"string", "Tut1"},
        {"object identity", TweenKey::Of(owner)},
        {"address", TweenKey::Of(&pointee)},
    };
    for (const auto& [name, id] : ids) {
        SCOPED_TRACE(name);
        SceneObject* o = Make(name);
        SceneObject* bystander = Make("bystander");
        // Fresh for each id, because the lambdas capture it by reference; the KillAll at the end
        // of the pass also makes sure no tween outlives it.
        Counters c;
        Tweens::MoveX(o, 10.0f, 1.0f,
                      {.id = id, .onUpdate = [&] { ++c.updates; }, .onComplete = [&] { ++c.completions; }});
        Tweens::MoveX(bystander, 10.0f, 1.0f);
        Frames(3);
        EXPECT_TRUE(tweens.IsTweening(id));
        // Taken after three of the ten frames the move needs, so a tween that kept running, or was
        // completed by the kill, would show a different value.
        const float frozen = o->Position().x;
        EXPECT_EQ(tweens.Kill(id), 1);
        EXPECT_FALSE(tweens.IsTweening(id));
        Frames(3);
        EXPECT_EQ(o->Position().x, frozen) << "a killed tween leaves the value where it was";
        EXPECT_EQ(c.updates, 3);
        EXPECT_EQ(c.completions, 0);
        EXPECT_TRUE(tweens.IsTweening(bystander));
        tweens.KillAll();
    }
}

TEST_F(Killing, KeysOfDifferentKindsOrObjectsNeverMatch) {
    SceneObject* a = Make("a");
    const TweenKey ofA = TweenKey::Of(a);
    // The index of a's id, passed as a plain integer, must not equal a's identity key even though
    // both come from the same object.
    EXPECT_NE(ofA, TweenKey(static_cast<int>(a->Id().index)));
    EXPECT_NE(TweenKey(42), TweenKey("42"));
    EXPECT_NE(ofA, TweenKey::Of(static_cast<const void*>(a))) << "object identity is not the address";
    engine.Destroy(a);
    SceneObject* b = Make("b");  // may well reuse a's memory and slot
    // Holds even when b gets a's old storage, so a key kept from a destroyed object can't hit
    // tweens of its successor.
    EXPECT_NE(TweenKey::Of(b), ofA);
    EXPECT_TRUE(TweenKey().Empty());
    EXPECT_TRUE(TweenKey("").Empty());
    EXPECT_TRUE(TweenKey::Of(static_cast<const Object*>(nullptr)).Empty());
}

// Neither tween has a tag and the first has no id, so a lookup that treated "nothing given" as a
// match would end them. The final count of 2 shows that no call did.
TEST_F(Killing, TheEmptyKeyMatchesNothing) {
    SceneObject* o = Make();
    Tweens::MoveX(o, 1.0f, 1.0f);
    Tweens::MoveY(o, 1.0f, 1.0f, {.id = ""});
    EXPECT_EQ(tweens.Kill(TweenKey{}), 0);
    EXPECT_EQ(tweens.Kill(""), 0);
    EXPECT_EQ(tweens.KillByTag(nullptr), 0);
    EXPECT_FALSE(tweens.IsTweening(TweenKey{}));
    EXPECT_FALSE(tweens.IsTweening(0)) << "a literal 0 is the integer id 0, not a null target";
    EXPECT_EQ(tweens.ActiveCount(), 2);
}

TEST_F(Killing, CompletingJumpsToTheEndAndRunsTheCallbacksOnce) {
    SceneObject* o = Make();
    std::vector<std::string> calls;
    Tweens::Move(
        o, {1.0f, 2.0f, 3.0f}, 1.0f,
        {.id = 3, .onUpdate = [&] { calls.push_back("update"); }, .onComplete = [&] { calls.push_back("complete"); }});
    Frames(2);
    // Drops the two "update" entries from the frames above, so that what follows comes from the
    // kill alone.
    calls.clear();
    EXPECT_EQ(tweens.Kill(3, true), 1);
    EXPECT_EQ(o->Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "complete"}));
    // Two more frames show that the completed tween is really gone and doesn't report a second
    // time.
    Frames(2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Killing, CompletingATweenThatHasNotStartedYetReadsItsStartFirst) {
    SceneObject* o = Make();
    o->SetPosition({5.0f, 0.0f, 0.0f});
    int done = 0;
    // The delay of 5 s keeps the tween from starting before the kill. Being relative, its end is
    // start plus 2: 5 + 2 = 7, whereas a start left at zero would give 2.
    Tweens::MoveX(o, 2.0f, 1.0f, {.delay = 5.0f, .relative = true, .id = "late", .onComplete = [&] { ++done; }});
    tweens.Kill("late", true);
    EXPECT_EQ(o->Position().x, 7.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(Killing, CompletingAnEndlessLoopEndsItsCurrentPass) {
    SceneObject* restart = Make("restart");
    SceneObject* yoyo = Make("yoyo");
    int done = 0;
    Tweens::MoveX(restart, 10.0f, 1.0f, {.loops = -1, .id = "spin", .onComplete = [&] { ++done; }});
    Tweens::MoveX(yoyo, 10.0f, 1.0f, {.loops = -1, .loopType = LoopType::Yoyo, .id = "hand"});
    // 1.4 s into passes of 1 s puts both in their second pass. The restarting one heads for 10
    // again, the yoyo for 0, and completing ends that pass instead of looking for a last one.
    Frames(14);  // pass 1: the yoyo is on its way back
    tweens.Kill("spin", true);
    tweens.Kill("hand", true);
    EXPECT_EQ(restart->Position().x, 10.0f);
    EXPECT_EQ(yoyo->Position().x, 0.0f) << "a backward pass ends at the start value";
    EXPECT_EQ(done, 1);
}

TEST_F(Killing, ByTagTargetAndAll) {
    SceneObject* bark = Make("bark");
    SceneObject* piece = Make("piece");
    SceneObject* other = Make("other");
    const TweenKey tag = TweenKey::Of(bark);
    std::vector<std::string> calls;
    Tweens::RotateLocal(bark, glm::vec3(0, 360, 0), 1.0f, RotateMode::Beyond360, {.loops = -1, .tag = tag});
    Tweens::Sequence()
        .Append(Tweens::MoveX(piece, 1.0f, 0.5f))
        .AppendCallback([&] { calls.push_back("piece done"); })
        .SetTag(tag);
    Tweens::MoveX(other, 1.0f, 0.5f).OnComplete([&] { calls.push_back("other done"); });
    Frames(1);

    EXPECT_TRUE(tweens.IsTweening(piece)) << "a step of a running sequence counts";
    // Counts the endless turn of bark and the sequence as one each. The sequence's callback sits
    // at 0.5 s and only 0.1 s has passed, so completing has to run it on the way to the end.
    EXPECT_EQ(tweens.KillByTag(tag, true), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"piece done"}));
    EXPECT_EQ(piece->Position().x, 1.0f);
    EXPECT_FALSE(tweens.IsTweening(bark));

    Tweens::MoveY(piece, 1.0f, 0.5f);
    // Only the second step is on piece, yet killing by that target takes the whole sequence,
    // including the step on bark.
    auto seq = Tweens::Sequence().Append(Tweens::MoveZ(bark, 1.0f, 0.5f)).Append(Tweens::MoveZ(piece, 1.0f, 0.5f));
    EXPECT_EQ(tweens.KillTarget(piece), 2) << "the tween on it and the sequence with a step on it";
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(tweens.IsTweening(other));

    Tweens::MoveY(other, 1.0f, 0.5f).OnComplete([&] { calls.push_back("other y done"); });
    // What remains are the two moves on other, x created before y, and their callbacks must fire
    // in that order.
    EXPECT_EQ(tweens.KillAll(true), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"piece done", "other done", "other y done"})) << "in creation order";
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Killing, KillingAndAddingFromInsideACallbackSkipsNoTween) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    SceneObject* c = Make("c");
    SceneObject* d = Make("d");
    bool once = false;
    Tweens::MoveX(a, 1.0f, 1.0f, {.ease = Ease::Linear}).OnUpdate([&] {
        // OnUpdate fires on each update, so without this guard the second frame would start
        // another tween on d.
        if (once) return;
        once = true;
        // b and c come after a in creation order, so both the removal and the addition hit the
        // list while a's update is still under way.
        tweens.Kill("b");
        Tweens::MoveX(d, 1.0f, 1.0f, {.ease = Ease::Linear});
    });
    Tweens::MoveX(b, 1.0f, 1.0f, {.id = "b"});
    Tweens::MoveX(c, 1.0f, 1.0f, {.ease = Ease::Linear});
    Frames(1);
    EXPECT_EQ(b->Position().x, 0.0f) << "killed before its turn in the same update";
    EXPECT_NEAR(c->Position().x, 0.1f, 1e-5f) << "the one after it still moved";
    EXPECT_EQ(d->Position().x, 0.0f) << "a tween added mid-update first moves next update";
    Frames(1);
    EXPECT_NEAR(d->Position().x, 0.1f, 1e-5f);
    EXPECT_NEAR(c->Position().x, 0.2f, 1e-5f);
}

TEST_F(Killing, ATweenMayKillEverythingOrCompleteItselfFromItsOwnCallbacks) {
    SceneObject* o = Make();
    int completions = 0;
    // The tween ends itself and its neighbour from within its own update. No completion may
    // follow, as KillAll without an argument doesn't complete.
    Tweens::MoveX(o, 1.0f, 1.0f).OnUpdate([&] { tweens.KillAll(); }).OnComplete([&] { ++completions; });
    Tweens::MoveY(o, 1.0f, 1.0f);
    Frames(2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);

    // Declared before the assignment so that the callbacks can capture it by reference; they first
    // run inside Frames, when it already holds the handle.
    TweenHandle self;
    self = Tweens::MoveZ(o, 4.0f, 1.0f).OnUpdate([&] { self.Complete(); }).OnComplete([&] {
        ++completions;
        // Completing again from the completion callback must be a no-op, otherwise the count would
        // pass 1 or the calls would recurse.
        self.Complete();
    });
    Frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o->Position().z, 4.0f);
}

TEST_F(Killing, HandlesOfFinishedTweensDoNothing) {
    SceneObject* o = Make();
    auto h = Tweens::MoveX(o, 1.0f, 0.1f);
    Frames(1);
    EXPECT_FALSE(h);
    // Each setter on a dead handle still returns something to chain on, and the completing kill at
    // the end must not run the callback just passed in.
    h.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL() << "never runs"; }).Kill(true);
    EXPECT_EQ(h.Duration(), 0.0f);
    Frames(2);
    EXPECT_EQ(o->Position().x, 1.0f);
}

}  // namespace
}  // namespace ww::test
