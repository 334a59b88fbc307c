/*
 * Checks punch tweens, which knock a value away from its start, let it swing and bring it back.
 * PunchPath is tested directly for its number of swings and their size. The fixture tests record
 * the offset from the start once per frame with Trace, and ShapeOf boils that down to the extremes
 * and the number of sign changes, so that the exact curve needn't be spelled out. Frames are 1/60
 * s here, fine enough to catch swings of a few hundredths of a second.
 */
#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

class PunchTweens : public TweenFixture {
protected:
    PunchTweens() : TweenFixture(1.0f / 60.0f) {}

    // Offsets along the punch direction, one per frame, until the tween is done.
    std::vector<float> Trace(const std::function<float()>& along, int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            out.push_back(along());
        }
        return out;
    }
};

struct Shape {
    // Both extremes begin at 0, the resting offset, so a trace that stays on one side reports 0
    // for the other.
    float highest = 0.0f;
    float lowest = 0.0f;
    int signChanges = 0;
};

Shape ShapeOf(const std::vector<float>& trace) {
    Shape s;
    int lastSign = 0;
    for (float v : trace) {
        s.highest = std::max(s.highest, v);
        s.lowest = std::min(s.lowest, v);
        // Offsets within 1e-4 count as no sign, which keeps rounding noise near the start from
        // passing for a swing.
        const int sign = v > 1e-4f ? 1 : (v < -1e-4f ? -1 : 0);
        if (sign != 0 && lastSign != 0 && sign != lastSign) ++s.signChanges;
        // A zero leaves the last sign alone, so 0.2, 0, -0.1, 0.05 counts two changes.
        if (sign != 0) lastSign = sign;
    }
    return s;
}

TEST(PunchPath, SwingsPerSecondWithAtLeastTwoAndRestsAtBothEnds) {
    struct Case {
        int vibrato;
        float duration;
        std::size_t swings;
    };
    // The count is vibrato times duration, cut to a whole number and at least 2: 10 × 0.45 = 4.5
    // gives 4, 3 × 0.1 = 0.3 gives 2, and a negative vibrato gives 2 as well.
    for (const Case& c :
         {Case{10, 0.45f, 4}, Case{10, 1.0f, 10}, Case{0, 1.0f, 2}, Case{3, 0.1f, 2}, Case{-5, 2.0f, 2}}) {
        const PunchPath path({0.0f, 1.0f, 0.0f}, c.duration, c.vibrato, 1.0f);
        EXPECT_EQ(path.SwingCount(), c.swings) << c.vibrato << " x " << c.duration;
        EXPECT_EQ(path.OffsetAt(0.0f, Ease::OutQuad), glm::vec3(0.0f));
        EXPECT_EQ(path.OffsetAt(1.0f, Ease::OutQuad), glm::vec3(0.0f));
    }
    // Four swings end at 1/10, 3/10, 6/10 and 1 of the way: the first one reaches the punch.
    const PunchPath path({2.0f, 0.0f, 0.0f}, 0.45f, 10, 0.5f);
    EXPECT_NEAR(path.OffsetAt(0.1f, Ease::Linear).x, 2.0f, 1e-5f);
    // The second peak is damped to 0.75 and, being on the far side of the start, also scaled by
    // the elasticity of 0.5: -0.75. The third is damped to 0.5 but is on the punch side, where
    // elasticity plays no part, so it reaches 1.
    EXPECT_NEAR(path.OffsetAt(0.3f, Ease::Linear).x, -2.0f * 0.75f * 0.5f, 1e-5f) << "back past the start, damped";
    EXPECT_NEAR(path.OffsetAt(0.6f, Ease::Linear).x, 2.0f * 0.5f, 1e-5f);
}

TEST_F(PunchTweens, ScalePunchSwingsAroundTheStartAndEndsExactlyOnIt) {
    // A tool's landing: scale punch (-0.3, 0.25, 0) over 0.45 s, vibrato 10, elasticity 1.
    SceneObject* mesh = Make();
    const glm::vec3 start(0.375f);
    mesh->SetLocalScale(start);
    const glm::vec3 punch(-0.3f, 0.25f, 0.0f);
    const glm::vec3 direction = glm::normalize(punch);
    int done = 0;
    Tweens::PunchScale(mesh, punch, 0.45f, 10, 1.0f).OnComplete([&] { ++done; });

    // Projecting onto the punch direction turns the three axes into one signed offset. 26 frames
    // are about 0.433 s, so the trace ends just before the tween does.
    const auto trace = Trace([&] { return glm::dot(mesh->LocalScale() - start, direction); }, 26);
    const Shape shape = ShapeOf(trace);
    // The punch is about 0.39 long, so the bounds are roughly 0.31 one way and -0.16 the other.
    EXPECT_GT(shape.highest, 0.8f * glm::length(punch)) << "knocked nearly the whole punch";
    EXPECT_LT(shape.lowest, -0.4f * glm::length(punch)) << "full elasticity swings back past the start";
    EXPECT_GE(shape.signChanges, 2);
    EXPECT_EQ(mesh->LocalScale().z, start.z) << "an axis without punch never moves";
    EXPECT_EQ(done, 0);

    Frames(1);  // 27 frames of 1/60 s cover 0.45 s
    EXPECT_EQ(mesh->LocalScale(), start);
    EXPECT_EQ(done, 1);
}

TEST_F(PunchTweens, WithoutElasticityItNeverSwingsPastTheStart) {
    SceneObject* o = Make();
    o->SetLocalPosition({1.0f, 2.0f, 3.0f});
    Tweens::PunchPosition(o, {0.0f, 1.0f, 0.0f}, 1.0f, 8, 0.0f);
    const auto trace = Trace([&] { return o->LocalPosition().y - 2.0f; }, 60);
    const Shape shape = ShapeOf(trace);
    // The small allowance is for the rounding in adding the offset to 2 and subtracting it again.
    EXPECT_GE(shape.lowest, -1e-6f);
    EXPECT_GT(shape.highest, 0.8f);
    EXPECT_EQ(o->LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(PunchTweens, RotationPunchShakesAboutLocalZAndComesBackToTheStartRotation) {
    SceneObject* button = Make();
    button->SetLocalRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
    const glm::quat start = button->LocalRotation();
    Tweens::PunchRotation(button, {0.0f, 0.0f, 8.0f}, 0.5f, 10, 1.0f);
    // Multiplying by the inverse of the start leaves just the turn made since then, seen in the
    // button's own axes, so the initial tilt about x doesn't disturb the angle about z.
    const auto trace = Trace([&] { return AngleAbout(glm::inverse(start) * button->LocalRotation(), {0, 0, 1}); }, 30);
    const Shape shape = ShapeOf(trace);
    EXPECT_GT(shape.highest, 6.0f);
    EXPECT_LT(shape.lowest, -3.0f);
    EXPECT_GE(shape.signChanges, 3);
    // Exactly the start rotation is written back; setting a rotation renormalises it, which may
    // move the last bit.
    const glm::quat end = button->LocalRotation();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(end[i], start[i], 2.5e-7f);
    EXPECT_FALSE(tweens.IsTweening(button));
}

TEST_F(PunchTweens, GuardedByItsIdRepeatedRequestsDoNotStackShakes) {
    SceneObject* button = Make();
    const TweenKey id = TweenKey::Of(button);
    for (int frame = 0; frame < 10; ++frame) {
        // Ten frames are about 0.17 s of a 0.5 s shake, so just the first pass starts one. Without
        // the check there would be ten running at once.
        if (!tweens.IsTweening(id)) Tweens::PunchRotation(button, {0, 0, 8}, 0.5f, 10, 1.0f, {.id = id});
        Frames(1);
    }
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

}  // namespace
}  // namespace ww::test
