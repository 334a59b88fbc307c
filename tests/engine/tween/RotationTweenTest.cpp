/*
 * Checks the rotation tweens: Rotate, RotateLocal and RotateBy, with the path they take as well as
 * where they end. The path matters because different turns can end in the same rotation, so
 * several tests stop part of the way and measure the angle with AngleAbout or compare with
 * SameRotation. Linear easing is used where intermediate angles are checked. The first test pins
 * the conversion between Euler angles and quaternions to the one SceneObject uses.
 */
#include "engine/tween/TweenFixture.h"

namespace ww::test {
namespace {

using RotationTweens = TweenFixture;

const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Takes degrees; the tests multiply such turns, where the right-hand factor is applied in the axes
// of the left-hand one.
glm::quat About(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

TEST(EulerAngles, MatchTheSceneObjectConvention) {
    Engine engine;
    SceneObject* o = engine.CreateObject("o");
    for (const glm::vec3& e : {glm::vec3(0, 0, 0), glm::vec3(30, 0, 0), glm::vec3(0, 0, -360), glm::vec3(10, 20, 30),
                               glm::vec3(-45, 170, 95)}) {
        o->SetLocalEulerAngles(e);
        EXPECT_TRUE(SameRotation(o->LocalRotation(), EulerDegreesToQuat(e)));
        // The round trip compares rotations, not angles, because several triples describe the same
        // one: (0, 0, -360) is no turn at all and may come back as zeros.
        EXPECT_TRUE(SameRotation(EulerDegreesToQuat(QuatToEulerDegrees(o->LocalRotation())), o->LocalRotation()));
    }
}

TEST_F(RotationTweens, RotateToARotationEndsOnIt) {
    SceneObject* o = Make();
    const glm::quat end = About(90.0f, kY) * About(20.0f, kX);
    int done = 0;
    Tweens::Rotate(o, end, 0.5f).OnComplete([&] { ++done; });
    Frames(4);
    // One frame short of the 0.5 s, so the end mustn't be reached yet.
    EXPECT_FALSE(SameRotation(o->Rotation(), end));
    Frames(1);
    EXPECT_TRUE(SameRotation(o->Rotation(), end, 1e-6f));
    EXPECT_EQ(done, 1);
}

TEST_F(RotationTweens, ShortestGoesTheShortWayAndBeyond360TheLongWay) {
    SceneObject* shortWay = Make("short");
    SceneObject* longWay = Make("long");
    Tweens::Rotate(shortWay, glm::vec3(0, 350, 0), 1.0f, RotateMode::Shortest, {.ease = Ease::Linear});
    Tweens::Rotate(longWay, glm::vec3(0, 350, 0), 1.0f, RotateMode::Beyond360, {.ease = Ease::Linear});
    Frames(5);
    // Turning to 350 degrees the short way is a turn of -10, so half way is -5. Taking the angle
    // literally, half way is 175, although both end in the same rotation.
    EXPECT_NEAR(AngleAbout(shortWay->Rotation(), kY), -5.0f, 1e-3f);
    EXPECT_NEAR(AngleAbout(longWay->Rotation(), kY), 175.0f, 1e-3f);
    Frames(5);
    EXPECT_TRUE(SameRotation(shortWay->Rotation(), About(-10.0f, kY)));
    EXPECT_TRUE(SameRotation(longWay->Rotation(), About(-10.0f, kY)));
}

TEST_F(RotationTweens, FullTurnToThreeSixtySpinsSteadilyWhenLoopingForever) {
    // A log's spin: local rotation to (0, 360, 0), linear, endless restarting loops.
    SceneObject* log = Make();
    Tweens::RotateLocal(log, glm::vec3(0, 360, 0), 1.0f, RotateMode::Beyond360,
                        {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Restart});
    // 36 degrees per frame, read back as a signed angle: frame 6 is 216, which shows as 216 - 360
    // = -144. Frame 10 ends the pass at 360, the same as 0, so frame 11 carries on at 36 without a
    // jump.
    const float expected[] = {36, 72, 108, 144, 180, -144, -108, -72, -36, 0, 36, 72};
    for (float angle : expected) {
        Frames(1);
        EXPECT_NEAR(AngleAbout(log->LocalRotation(), kY), angle, 1e-3f) << "frame " << engine.time().frameCount;
    }
    EXPECT_TRUE(tweens.IsTweening(log));
}

TEST_F(RotationTweens, AddingMinus360AboutLocalZMakesOneFullTurn) {
    SceneObject* o = Make();
    // The tilt makes the object's own z differ from its parent's z, so the order of the factors
    // below decides which of them is being tested.
    const glm::quat start = About(30.0f, kX);
    o->SetLocalRotation(start);
    int done = 0;
    Tweens::RotateBy(o, glm::vec3(0, 0, -360), 1.0f, {.ease = Ease::Linear}).OnComplete([&] { ++done; });
    Frames(3);
    EXPECT_TRUE(SameRotation(o->LocalRotation(), start * About(-108.0f, kZ))) << "about the object's own z";
    Frames(2);
    // After five frames the turn is -180, which is the same rotation as +180.
    EXPECT_TRUE(SameRotation(o->LocalRotation(), start * About(180.0f, kZ))) << "half way is half a turn";
    Frames(2);
    // -252 could also be reached as +108; together with the -108 at frame 3 it shows that the turn
    // keeps going in one direction.
    EXPECT_TRUE(SameRotation(o->LocalRotation(), start * About(-252.0f, kZ)));
    Frames(3);
    EXPECT_TRUE(SameRotation(o->LocalRotation(), start)) << "a full turn ends where it began";
    EXPECT_EQ(done, 1);
}

TEST_F(RotationTweens, RotateByUnderARotatedParentTurnsAboutTheObjectsOwnAxes) {
    SceneObject* parent = Make("parent");
    parent->SetLocalRotation(About(90.0f, kY));
    SceneObject* o = Make("child", parent);
    Tweens::RotateBy(o, glm::vec3(90, 0, 0), 0.5f);
    Frames(5);
    // The local rotation is the same as it would be without a parent; the parent's turn only
    // enters the world rotation, as the left-hand factor.
    EXPECT_TRUE(SameRotation(o->LocalRotation(), About(90.0f, kX)));
    EXPECT_TRUE(SameRotation(o->Rotation(), About(90.0f, kY) * About(90.0f, kX)));
}

TEST_F(RotationTweens, RelativeRotateComposesWithTheStart) {
    SceneObject* o = Make();
    o->SetRotation(About(45.0f, kZ));
    // Relative makes 45 an addition to the start of 45, hence 90 at the end; as an absolute target
    // it would leave the object where it was.
    Tweens::Rotate(o, glm::vec3(0, 0, 45), 0.3f, RotateMode::Beyond360, {.relative = true});
    Frames(3);
    EXPECT_TRUE(SameRotation(o->Rotation(), About(90.0f, kZ)));
}

}  // namespace
}  // namespace ww::test
