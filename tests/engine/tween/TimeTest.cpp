/*
 * Pins down when tweens begin, advance and complete in relation to engine frames, covering zero
 * durations, delays, callbacks, time scale and float rounding. Tests start tweens through Tweens,
 * step the fixture's engine with Frames(n), then compare object state and callback results with
 * what that number of frames should give. A frame lasts 0.1 s here, except in FloatFrames, which
 * uses 0.02 s.
 */
#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

using TweenTime = TweenFixture;

TEST_F(TweenTime, ZeroDurationCompletesOnTheNextUpdateWithItsEndValueSet) {
    SceneObject* o = Make();
    glm::vec3 seenInCallback(-1.0f);
    int done = 0;
    Tweens::Move(o, {0.0f, 15.0f, 0.0f}, 0.0f).OnComplete([&] {
        ++done;
        // Reading the position inside the callback proves that the end value is written before
        // completion is reported.
        seenInCallback = o->Position();
    });
    EXPECT_EQ(o->Position(), glm::vec3(0.0f)) << "nothing happens before an update";
    EXPECT_TRUE(tweens.IsTweening(o));
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seenInCallback, glm::vec3(0.0f, 15.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTime, TweensStartedInAFrameCallbackMoveInThatFramesTweenUpdate) {
    SceneObject* o = Make();
    auto* hook = o->AddComponent<Hook>();
    int done = 0;
    hook->onUpdate = [&] {
        Tweens::MoveY(o, 18.0f, 0.0f).OnComplete([&] { ++done; });
        hook->onUpdate = nullptr;
    };
    Frames(1);
    // One frame is enough because component callbacks run before the tween update, so the tween is
    // created and completed within the same Tick.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->Position().y, 18.0f);
}

TEST_F(TweenTime, TweensStartedFromATweenCallbackFirstMoveOnTheNextUpdate) {
    SceneObject* o = Make();
    int secondDone = 0;
    Tweens::MoveX(o, 1.0f, 0.0f).OnComplete([&] { Tweens::MoveY(o, 1.0f, 0.0f).OnComplete([&] { ++secondDone; }); });
    // This frame completes MoveX, whose callback starts MoveY. MoveY has no duration, so it would
    // finish at once if the running update picked it up; y still being 0 shows that it waits.
    Frames(1);
    EXPECT_EQ(secondDone, 0);
    EXPECT_EQ(o->Position().y, 0.0f);
    Frames(1);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(TweenTime, DelayCountsBeforeTheTweenEvenForZeroDuration) {
    SceneObject* o = Make();
    int doneOn = 0;
    // With 0.1 s frames the 0.3 s delay is used up on frame 3, and the tween completes on that
    // same frame.
    Tweens::MoveX(o, 3.0f, 0.0f, {.delay = 0.3f}).OnComplete([&] {
        doneOn = static_cast<int>(engine.time().frameCount);
    });
    Frames(2);
    EXPECT_EQ(o->Position().x, 0.0f);
    Frames(2);
    EXPECT_EQ(doneOn, 3);
}

TEST_F(TweenTime, ScaledTimeFollowsTheTimeScaleAndUnscaledDoesNot) {
    SceneObject* scaled = Make("scaled");
    SceneObject* unscaled = Make("unscaled");
    Tweens::MoveX(scaled, 10.0f, 1.0f, {.ease = Ease::Linear});
    Tweens::MoveX(unscaled, 10.0f, 1.0f, {.ease = Ease::Linear, .unscaledTime = true});
    engine.time().timeScale = 0.5f;
    // Ten frames at half speed give 0.5 s of scaled time, so 5 of the 10 units, while the unscaled
    // tween gets its full second. The last five frames at scale 1 supply the missing 0.5 s.
    Frames(10);
    EXPECT_NEAR(scaled->Position().x, 5.0f, 1e-4f);
    EXPECT_EQ(unscaled->Position().x, 10.0f);
    engine.time().timeScale = 0.0f;
    Frames(5);
    EXPECT_NEAR(scaled->Position().x, 5.0f, 1e-4f) << "a time scale of 0 holds scaled tweens";
    engine.time().timeScale = 1.0f;
    Frames(5);
    EXPECT_EQ(scaled->Position().x, 10.0f);
}

TEST_F(TweenTime, UnscaledTimeCanBeSetThroughTheHandle) {
    SceneObject* o = Make();
    engine.time().timeScale = 0.0f;
    // Time is already stopped, so the tween can finish only if the flag set after creation takes
    // effect.
    Tweens::Scale(o, 2.0f, 0.3f).SetUnscaledTime();
    Frames(3);
    EXPECT_EQ(o->LocalScale(), glm::vec3(2.0f));
}

TEST_F(TweenTime, NegativeDurationCountsAsZeroWithAWarning) {
    SceneObject* o = Make();
    LogCapture log;
    Tweens::MoveX(o, 2.0f, -1.0f);
    EXPECT_EQ(log.CountContaining("negative or invalid duration"), 1);
    Frames(1);
    EXPECT_EQ(o->Position().x, 2.0f);
}

// Float frame times do not add up exactly: 25 frames of 0.02f sum to a little under 0.5.
class FloatFrames : public TweenFixture {
protected:
    FloatFrames() : TweenFixture(0.02f) {}
};

TEST_F(FloatFrames, ATweenEndsOnTheFrameItsDurationIsReached) {
    SceneObject* o = Make();
    int doneOn = 0;
    Tweens::MoveX(o, 1.0f, 0.5f).OnComplete([&] { doneOn = static_cast<int>(engine.time().frameCount); });
    Frames(30);
    // The end must fall on frame 25 and not 26, although the summed time is slightly short of the
    // duration. Running 30 frames lets a late end show up as a wrong frame number.
    EXPECT_EQ(doneOn, 25);
}

}  // namespace
}  // namespace ww::test
