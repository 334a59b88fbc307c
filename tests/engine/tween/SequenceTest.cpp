/*
 * Checks sequences: how appended, joined and inserted steps are laid out in time, when their
 * callbacks run, and what loops, nesting and kills do to them. Tests build a sequence from tweens,
 * intervals and callbacks, run frames, then compare positions and a log of callback names with the
 * frame each ran in. A sequence has to be put together before its first update, as later steps are
 * refused. Steps that share an instant run in order, so the log checks order within a frame as
 * well as timing.
 */
#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

class Sequences : public TweenFixture {
protected:
    // A callback that records its name and the frame it ran in.
    std::function<void()> Note(const std::string& name) {
        // Copies the name, as the callback outlives this call, and reads the frame count when it
        // runs rather than when it is made. The first frame logs as 1.
        return [this, name] { log.push_back(name + "@" + std::to_string(engine.time().frameCount)); };
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
// Linear easing makes positions part of the way through a step simple fractions.
const TweenSettings kLinear{.ease = Ease::Linear};

TEST_F(Sequences, StretchSpinAndReturnKeepTheirTiming) {
    // The merge swing: move out along x over S, joined by a full turn about local z over 1.2 S,
    // then back to the start over C, then the end action. S = 0.5, C = 0.3.
    SceneObject* b = Make();
    const glm::vec3 home = b->Position();
    int completed = 0;
    // The joined pair lasts as long as its longer half, 0.6 s, so the way back runs from 0.6 to
    // 0.9 s and the end action falls on frame 9.
    Tweens::Sequence(b)
        .Append(Tweens::MoveX(b, home.x - 0.6f, 0.5f, kLinear))
        .Join(Tweens::RotateBy(b, {0.0f, 0.0f, -360.0f}, 0.6f, kLinear))
        .Append(Tweens::Move(b, home, 0.3f, kLinear))
        .AppendCallback(Note("end"))
        .OnComplete([&] { ++completed; });

    Frames(3);
    // Frame 3 is 0.3 of 0.5 s, so -0.6 × 0.6 = -0.36, while the spin is at 0.3 of 0.6 s.
    EXPECT_NEAR(b->Position().x, -0.36f, 1e-5f);
    // Takes the absolute value because half a turn may be reported as 180 or -180.
    EXPECT_NEAR(std::abs(AngleAbout(b->LocalRotation(), {0, 0, 1})), 180.0f, 1e-3f) << "the spin is half way";
    Frames(2);
    EXPECT_EQ(b->Position().x, -0.6f);
    Frames(1);
    EXPECT_EQ(b->Position().x, -0.6f) << "the way back waits for the longer joined spin";
    EXPECT_TRUE(SameRotation(b->LocalRotation(), glm::quat(1, 0, 0, 0)));
    Frames(1);
    // A third of the way home: -0.6 + 0.2 = -0.4.
    EXPECT_NEAR(b->Position().x, -0.4f, 1e-5f);
    Frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(b->Position(), home);
    EXPECT_EQ(log, (Log{"end@9"}));
    EXPECT_EQ(completed, 1);
    Frames(3);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(tweens.IsTweening(b));
}

TEST_F(Sequences, SequencesWithTheSameTimingEndInTheOrderTheyWereCreated) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    // Built on b first although a is the older object, so the log can tell the order of the
    // sequences from that of their targets.
    Tweens::Sequence(b).Append(Tweens::MoveX(b, 1.0f, 0.5f)).AppendCallback(Note("first"));
    Tweens::Sequence(a).Append(Tweens::MoveX(a, 1.0f, 0.5f)).AppendCallback(Note("second"));
    Frames(6);
    EXPECT_EQ(log, (Log{"first@5", "second@5"}));
}

TEST_F(Sequences, CallbacksRunOncePerPassInTimeOrderWithRestartLoops) {
    SceneObject* o = Make();
    int completed = 0;
    Tweens::Sequence(o)
        .InsertCallback(0.0f, Note("start"))
        .Append(Tweens::MoveX(o, 3.0f, 0.3f, kLinear))
        .AppendCallback(Note("mid"))
        .AppendInterval(0.2f)
        .AppendCallback(Note("end"))
        .SetLoops(2, LoopType::Restart)
        .OnComplete([&] { ++completed; });
    Frames(7);
    // 0.7 s is 0.2 s into the second pass of 0.5 s, two thirds of the move to 3. Without going
    // back to the start value it would stand at 3.
    EXPECT_NEAR(o->Position().x, 2.0f, 1e-5f) << "the second pass started again from the start value";
    Frames(6);
    // The first pass ends and the second begins at the same instant, frame 5.
    EXPECT_EQ(log, (Log{"start@1", "mid@3", "end@5", "start@5", "mid@8", "end@10"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(o->Position().x, 3.0f);
}

TEST_F(Sequences, YoyoPlaysBackwardsWithCallbacksInReverseOrder) {
    SceneObject* o = Make();
    Tweens::Sequence(o)
        .AppendCallback(Note("a"))
        .Append(Tweens::MoveX(o, 1.0f, 0.2f, kLinear))
        .AppendCallback(Note("b"))
        .Append(Tweens::MoveX(o, 2.0f, 0.2f, kLinear))
        .AppendCallback(Note("c"))
        .SetLoops(2, LoopType::Yoyo);
    Frames(3);
    // A pass lasts 0.4 s. Frame 3 is half way from 1 to 2; frame 6 is 0.2 s into the way back,
    // where the second move has been undone, and frame 7 is half way through undoing the first.
    EXPECT_NEAR(o->Position().x, 1.5f, 1e-5f);
    Frames(3);
    EXPECT_NEAR(o->Position().x, 1.0f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(o->Position().x, 0.5f, 1e-5f);
    Frames(3);
    EXPECT_EQ(o->Position().x, 0.0f);
    // "c" shows twice in frame 4 because it closes the forward pass and opens the backward one at
    // the same instant.
    EXPECT_EQ(log, (Log{"a@1", "b@2", "c@4", "c@4", "b@6", "a@8"}));
}

TEST_F(Sequences, JoinInsertIntervalAndStepDelaysPlaceStepsInTime) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    SceneObject* c = Make("c");
    SceneObject* d = Make("d");
    SceneObject* e = Make("e");
    // The layout to keep in mind: Join goes back to the start of the last appended tween and skips
    // the interval, and Insert leaves the end alone. So e is appended at 0.8 s, and its own delay
    // moves it to 0.9.
    auto seq = Tweens::Sequence();
    seq.Append(Tweens::MoveX(a, 1.0f, 0.4f, kLinear))                                  // 0.0 .. 0.4
        .AppendInterval(0.3f)                                                          // 0.4 .. 0.7 nothing
        .Join(Tweens::MoveX(b, 1.0f, 0.2f, kLinear))                                   // with a: 0.0 .. 0.2
        .Append(Tweens::MoveX(c, 1.0f, 0.1f, kLinear))                                 // 0.7 .. 0.8
        .Insert(0.2f, Tweens::MoveX(d, 1.0f, 0.2f, kLinear))                           // 0.2 .. 0.4
        .Append(Tweens::MoveX(e, 1.0f, 0.2f, {.ease = Ease::Linear, .delay = 0.1f}));  // 0.9 .. 1.1
    Frames(1);
    EXPECT_NEAR(a->Position().x, 0.25f, 1e-5f);
    EXPECT_NEAR(b->Position().x, 0.5f, 1e-5f) << "joined with a, not after the interval";
    EXPECT_EQ(d->Position().x, 0.0f);
    Frames(2);
    EXPECT_EQ(b->Position().x, 1.0f);
    EXPECT_NEAR(d->Position().x, 0.5f, 1e-5f);
    // Frame 7 is the very start of c's step, so it hasn't moved; one frame later it is done.
    Frames(4);
    EXPECT_EQ(c->Position().x, 0.0f);
    Frames(1);
    EXPECT_EQ(c->Position().x, 1.0f);
    Frames(1);
    EXPECT_EQ(e->Position().x, 0.0f) << "a step's own delay counts inside the sequence";
    Frames(1);
    EXPECT_NEAR(e->Position().x, 0.5f, 1e-5f);
    EXPECT_TRUE(seq.IsActive());
    Frames(1);
    EXPECT_EQ(e->Position().x, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(Sequences, StepsThatFollowEachOtherTakeTheirStartFromTheStepBefore) {
    SceneObject* o = Make();
    Tweens::Sequence()
        .Append(Tweens::MoveY(o, 2.0f, 0.2f))
        .Append(Tweens::MoveY(o, 1.0f, 0.2f).SetRelative())
        .Append(Tweens::Scale(o, 0.0f, 0.1f));
    Frames(5);
    // The relative step reads its start when its turn comes: 2 + 1 = 3. Read at creation, when y
    // was 0, it would end at 1.
    EXPECT_EQ(o->Position().y, 3.0f);
    EXPECT_EQ(o->LocalScale(), glm::vec3(0.0f));
}

TEST_F(Sequences, ANestedSequenceRunsItsCallbacksInEveryPassOfItsParent) {
    SceneObject* o = Make();
    auto inner = Tweens::Sequence();
    // The inner sequence takes 0.2 s and the outer adds 0.1 s, so a pass lasts 0.3 s and the
    // second begins in frame 3.
    inner.AppendCallback(Note("in0")).Append(Tweens::MoveX(o, 1.0f, 0.2f, kLinear)).AppendCallback(Note("in1"));
    Tweens::Sequence()
        .AppendCallback(Note("out"))
        .Append(inner)
        .Append(Tweens::MoveX(o, 5.0f, 0.1f, kLinear))
        .SetLoops(2, LoopType::Restart);
    Frames(1);
    EXPECT_NEAR(o->Position().x, 0.5f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(o->Position().x, 1.0f, 1e-5f);
    Frames(1);
    // The first pass reaches 5 at this same instant, but the restart is applied in the same
    // update, so what shows is the start value.
    EXPECT_NEAR(o->Position().x, 0.0f, 1e-5f) << "the restart put the nested steps back too";
    Frames(1);
    EXPECT_NEAR(o->Position().x, 0.5f, 1e-5f);
    Frames(3);
    EXPECT_EQ(log, (Log{"out@1", "in0@1", "in1@2", "out@3", "in0@3", "in1@5"}));
    EXPECT_EQ(o->Position().x, 5.0f);
}

TEST_F(Sequences, OnlyCallbacksCompleteOnTheNextUpdateInOrder) {
    Tweens::Sequence().AppendCallback(Note("one")).AppendCallback(Note("two")).OnComplete(Note("done"));
    // A sequence of no length still waits for an update instead of running its callbacks while it
    // is being built.
    EXPECT_TRUE(log.empty());
    Frames(2);
    EXPECT_EQ(log, (Log{"one@1", "two@1", "done@1"}));
}

TEST_F(Sequences, RefusesStepsOnceStartedAndTweensThatAreAlreadyPlaying) {
    SceneObject* o = Make();
    // Named apart from the fixture's log, which holds the callback entries.
    LogCapture capture;
    auto running = Tweens::MoveX(o, 1.0f, 1.0f);
    auto seq = Tweens::Sequence().Append(Tweens::MoveY(o, 1.0f, 0.2f));
    // One frame starts both, which makes the tween unfit for joining a sequence and the sequence
    // closed to further steps.
    Frames(1);
    auto other = Tweens::Sequence();
    other.Append(running);
    seq.AppendCallback(Note("late"));
    EXPECT_EQ(capture.CountContaining("already started playing"), 1);
    EXPECT_EQ(capture.CountContaining("before the sequence starts"), 1);
    EXPECT_TRUE(running.IsActive()) << "a refused tween plays on by itself";
    auto third = Tweens::Sequence();
    auto spare = Tweens::MoveZ(o, 1.0f, 0.2f);
    third.Append(spare);
    // Refused as it belongs to third already, which then plays it, so z still reaches 1.
    other.Append(spare);
    EXPECT_EQ(capture.CountContaining("already in a sequence"), 1);
    Frames(10);
    EXPECT_TRUE(log.empty());
    // Eleven frames cover the 1 s move on x, and the refusals have cost none of the three axes its
    // end value.
    EXPECT_EQ(o->Position(), glm::vec3(1.0f));
}

TEST_F(Sequences, KillingItFromItsOwnCallbackStopsTheRest) {
    int completed = 0;
    // Both callbacks lie at time 0 and fall in the same update, so the kill has to take effect
    // between them and also suppress the completion.
    Tweens::Sequence()
        .AppendCallback([&] { tweens.Kill("swing"); })
        .AppendCallback(Note("never"))
        .SetId("swing")
        .OnComplete([&] { ++completed; });
    Frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tweens.IsTweening("swing"));
}

TEST_F(Sequences, ValueStepsWithRigidBodyStyleCallbacksAndAnInterval) {
    // A peel: a value 0 -> 1 over 1.5 s, then an action, then 3 s, then the skin goes.
    SceneObject* skin = Make();
    // Starts outside the range from 0 to 1, so the check after one frame shows that the setter has
    // run.
    float peeling = -1.0f;
    Tweens::Sequence(skin)
        .Append(Tweens::Value(skin, 0.0f, 1.0f, 1.5f, [&](float v) { peeling = v; }))
        .AppendCallback(Note("push"))
        .AppendInterval(3.0f)
        .AppendCallback([skin] { skin->SetActive(false); });
    Frames(1);
    EXPECT_GT(peeling, 0.0f);
    Frames(14);
    EXPECT_EQ(peeling, 1.0f);
    EXPECT_EQ(log, (Log{"push@15"}));
    // The interval runs from 1.5 to 4.5 s. This brings the count to frame 44, the last one before
    // the skin is switched off in frame 45.
    Frames(29);
    EXPECT_TRUE(skin->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(skin->ActiveSelf());
}

}  // namespace
}  // namespace ww::test
