/*
 * Checks how repeated passes of a tween map elapsed time to a value, and when the tween counts as
 * complete. A table of loop counts and loop types is played frame by frame against expected
 * positions; two further tests cover eased yoyo passes and the degenerate loop settings. The moves
 * run from 0 to 10 over ten frames in the first two tests, so with linear easing one frame is one
 * unit.
 */
#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

using Loops = TweenFixture;

struct Checkpoint {
    int frame;  // frames of 0.1 s since the start
    float x;
};

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    // In ascending frame order, since the test only steps forward from one to the next.
    std::vector<Checkpoint> checkpoints;
    int completesOnFrame;  // -1: never
};

TEST_F(Loops, RestartYoyoIncrementalAndEndless) {
    // Worked values: yoyo at frame 12 is two frames into the way back, 10 - 2 = 8. Incremental at
    // frame 27 has two passes behind it, 20 + 7 = 27. Endless restart at frame 117 is seven frames
    // into its twelfth pass, so 7.
    const std::vector<LoopCase> cases = {
        {"once", 1, LoopType::Restart, {{5, 5}, {10, 10}, {14, 10}}, 10},
        {"restart x2", 2, LoopType::Restart, {{5, 5}, {13, 3}, {20, 10}}, 20},
        {"yoyo x2", 2, LoopType::Yoyo, {{5, 5}, {12, 8}, {15, 5}, {20, 0}}, 20},
        {"yoyo x3", 3, LoopType::Yoyo, {{15, 5}, {25, 5}, {30, 10}}, 30},
        {"incremental x3", 3, LoopType::Incremental, {{5, 5}, {15, 15}, {27, 27}, {30, 30}}, 30},
        {"endless restart", -1, LoopType::Restart, {{5, 5}, {105, 5}, {117, 7}}, -1},
        {"endless yoyo", -1, LoopType::Yoyo, {{105, 5}, {112, 8}, {118, 2}}, -1},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make(c.name);
        // Stays at -1 if the callback never runs, which is the value the endless cases expect.
        int completedOn = -1;
        // The engine keeps counting frames from case to case, so completion is measured from here.
        const auto start = engine.time().frameCount;
        Tweens::MoveX(o, 10.0f, 1.0f, {.ease = Ease::Linear, .loops = c.loops, .loopType = c.type}).OnComplete([&] {
            completedOn = static_cast<int>(engine.time().frameCount - start);
        });
        int frame = 0;
        for (const Checkpoint& p : c.checkpoints) {
            Frames(p.frame - frame);
            frame = p.frame;
            EXPECT_NEAR(o->Position().x, p.x, 1e-4f) << "frame " << p.frame;
        }
        EXPECT_EQ(completedOn, c.completesOnFrame);
        EXPECT_EQ(tweens.IsTweening(o), c.completesOnFrame < 0);
        // Ends the endless tweens before the locals that their callback refers to go out of scope.
        tweens.KillAll();
    }
}

TEST_F(Loops, YoyoRetracesTheEasedCurveBackwards) {
    SceneObject* o = Make();
    Tweens::MoveX(o, 10.0f, 1.0f, {.ease = Ease::OutQuad, .loops = 2, .loopType = LoopType::Yoyo});
    Frames(3);
    const float forward = o->Position().x;
    Frames(14);  // 1.7 s: 0.3 s before the end of the backward pass
    // At 0.3 s OutQuad gives 1 - 0.7² = 0.51, so 5.1. The way back must mirror that curve; easing
    // it afresh would give 10 × (1 - 0.91) = 0.9 here.
    EXPECT_NEAR(o->Position().x, forward, 1e-4f);
    EXPECT_NEAR(forward, 10.0f * Evaluate(Ease::OutQuad, 0.3f), 1e-4f);
    Frames(3);
    EXPECT_EQ(o->Position().x, 0.0f);
}

TEST_F(Loops, ZeroLoopsPlaysOnceAndEndlessZeroLengthIsRefusedAsOnce) {
    SceneObject* o = Make();
    LogCapture log;
    int done = 0;
    // Endless passes of no length could never use up any time, so this is played once and logged.
    Tweens::MoveX(o, 1.0f, 0.0f, {.loops = -1}).OnComplete([&] { ++done; });
    Tweens::MoveY(o, 1.0f, 0.2f, {.loops = 0});
    Frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->Position(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(log.CountContaining("would never end"), 1);
}

}  // namespace
}  // namespace ww::test
