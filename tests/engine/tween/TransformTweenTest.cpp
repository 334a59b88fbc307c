/*
 * Checks the tweens that move and scale scene objects: exact end values, default easing, world
 * against local space, single axes, relative ends, delays and From(). Tests place an object, start
 * a tween on it and step 0.1 s frames, so a duration of 1.0f takes ten of them. Exact comparison
 * is used where a tween has to land on its end value, and a tolerance where the value comes from
 * interpolation or a parent transform.
 */
#include "engine/tween/TweenFixture.h"

#include <glm/gtx/string_cast.hpp>

namespace ww::test {
namespace {

using TransformTweens = TweenFixture;

// One row of the table test below: start launches the tween, read fetches the property it should
// change, and end is what read must return once the tween is done.
struct VectorCase {
    const char* name;
    std::function<TweenHandle(SceneObject*)> start;
    std::function<glm::vec3(const SceneObject&)> read;
    glm::vec3 end;
};

glm::vec3 Position(const SceneObject& o) {
    return o.Position();
}
glm::vec3 LocalPosition(const SceneObject& o) {
    return o.LocalPosition();
}
glm::vec3 LocalScale(const SceneObject& o) {
    return o.LocalScale();
}

TEST_F(TransformTweens, ReachExactEndValuesOnTheirLastFrame) {
    const TweenSettings linear{.ease = Ease::Linear};
    // Objects start at {1, 2, 3} in local position, so single-axis rows repeat the untouched
    // components in their end, as in {-0.6, 2, 3} for MoveX. Many ends, such as 4.1f, have no
    // exact float form, so adding a difference to the start could miss them by a rounding error.
    const std::vector<VectorCase> cases = {
        {"Move",
         [&](SceneObject* o) {
             return Tweens::Move(o, {4.1f, -5.3f, 6.7f}, 1.0f, linear);
         },
         Position,
         {4.1f, -5.3f, 6.7f}},
        {"MoveLocal",
         [&](SceneObject* o) {
             return Tweens::MoveLocal(o, {0.3f, 0.7f, -0.1f}, 1.0f, linear);
         },
         LocalPosition,
         {0.3f, 0.7f, -0.1f}},
        {"MoveX", [&](SceneObject* o) { return Tweens::MoveX(o, -0.6f, 1.0f, linear); }, Position, {-0.6f, 2.0f, 3.0f}},
        {"MoveY", [&](SceneObject* o) { return Tweens::MoveY(o, 15.0f, 1.0f, linear); }, Position, {1.0f, 15.0f, 3.0f}},
        {"MoveZ", [&](SceneObject* o) { return Tweens::MoveZ(o, -5.0f, 1.0f, linear); }, Position, {1.0f, 2.0f, -5.0f}},
        {"MoveLocalY",
         [&](SceneObject* o) { return Tweens::MoveLocalY(o, 18.0f, 1.0f, linear); },
         LocalPosition,
         {1.0f, 18.0f, 3.0f}},
        {"Scale",
         [&](SceneObject* o) {
             return Tweens::Scale(o, {0.375f, 0.1f, 3.3f}, 1.0f, linear);
         },
         LocalScale,
         {0.375f, 0.1f, 3.3f}},
        {"Scale uniform", [&](SceneObject* o) { return Tweens::Scale(o, 0.0f, 1.0f); }, LocalScale, {0.0f, 0.0f, 0.0f}},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make(c.name);
        o->SetLocalPosition({1.0f, 2.0f, 3.0f});
        int completions = 0;
        c.start(o).OnComplete([&] { ++completions; });
        // Nine frames play 0.9 of the second, so the value has to be short of its end and the
        // tween still active. The tenth frame completes it.
        Frames(9);
        EXPECT_NE(c.read(*o), c.end) << "not there before its last frame";
        EXPECT_TRUE(tweens.IsTweening(o));
        Frames(1);
        EXPECT_EQ(c.read(*o), c.end) << glm::to_string(c.read(*o));
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tweens.IsTweening(o));
        // Further frames show that a finished tween does not report completion again.
        Frames(3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(c.read(*o), c.end);
    }
}

TEST_F(TransformTweens, DefaultEaseIsOutQuad) {
    SceneObject* o = Make();
    Tweens::MoveX(o, 10.0f, 1.0f);
    Frames(5);
    // Halfway through, the ease gives 1 - (1 - 0.5)^2 = 0.75, so 7.5 of the 10 units; linear would
    // give 5.
    EXPECT_NEAR(o->Position().x, 7.5f, 1e-4f);
}

TEST_F(TransformTweens, WorldAndLocalMovesUnderAScaledParent) {
    SceneObject* parent = Make("parent");
    parent->SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent->SetLocalScale(glm::vec3(2.0f));
    SceneObject* world = Make("world", parent);
    SceneObject* local = Make("local", parent);
    world->SetLocalPosition({1.0f, 0.0f, 0.0f});
    local->SetLocalPosition({1.0f, 0.0f, 0.0f});
    Tweens::Move(world, {0.0f, 4.0f, 0.0f}, 0.5f);
    Tweens::MoveLocal(local, {0.0f, 4.0f, 0.0f}, 0.5f);
    Frames(5);
    // The parent maps local x to 10 + 2x and local y to 2y. World (0, 4) therefore needs local
    // (-5, 2), while local (0, 4) ends up at world (10, 8).
    EXPECT_NEAR(glm::distance(world->Position(), glm::vec3(0.0f, 4.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(world->LocalPosition(), glm::vec3(-5.0f, 2.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_EQ(local->LocalPosition(), glm::vec3(0.0f, 4.0f, 0.0f));
    EXPECT_NEAR(glm::distance(local->Position(), glm::vec3(10.0f, 8.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST_F(TransformTweens, SingleAxisMovesLeaveTheOtherAxesToOthers) {
    SceneObject* o = Make();
    o->SetPosition({0.0f, 0.0f, 9.0f});
    Tweens::MoveX(o, 5.0f, 1.0f, {.ease = Ease::Linear});
    Tweens::MoveY(o, -4.0f, 0.5f, {.ease = Ease::Linear});
    // After 0.3 s, x is at 5 * 0.3 = 1.5 and y at -4 * 0.6 = -2.4. If either tween wrote back a
    // whole vector captured at its start, it would undo the other's progress.
    Frames(3);
    EXPECT_NEAR(o->Position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(o->Position().y, -2.4f, 1e-4f);
    Frames(7);
    EXPECT_EQ(o->Position(), glm::vec3(5.0f, -4.0f, 9.0f));
}

TEST_F(TransformTweens, RelativeEndIsAnOffsetFromWhereTheDelayEndsNotFromCreation) {
    SceneObject* o = Make();
    o->SetPosition({1.0f, 0.0f, 0.0f});
    Tweens::Move(o, {2.0f, 0.0f, -1.0f}, 0.5f, {.delay = 0.3f, .relative = true});
    Frames(2);
    EXPECT_EQ(o->Position(), glm::vec3(1.0f, 0.0f, 0.0f)) << "untouched while it waits";
    o->SetPosition({5.0f, 1.0f, 0.0f});  // moved by someone else during the delay
    // One frame finishes the delay and five play the tween. The offset is added to {5, 1, 0},
    // giving {7, 1, -1}; adding it to the position at creation would give {3, 0, -1}.
    Frames(6);
    EXPECT_EQ(o->Position(), glm::vec3(7.0f, 1.0f, -1.0f));
}

TEST_F(TransformTweens, AbsoluteEndStartsFromWhereTheDelayEnds) {
    SceneObject* o = Make();
    Tweens::MoveX(o, 10.0f, 1.0f, {.ease = Ease::Linear, .delay = 0.5f});
    Frames(3);
    o->SetPosition({6.0f, 0.0f, 0.0f});
    Frames(2);  // the delay ends on frame 5: start read there, 0 s played
    EXPECT_NEAR(o->Position().x, 6.0f, 1e-4f);
    Frames(5);
    // Half of the second has now played, from the start of 6 read after the delay: 6 + (10 - 6) *
    // 0.5 = 8.
    EXPECT_NEAR(o->Position().x, 8.0f, 1e-4f);
}

TEST_F(TransformTweens, FromJumpsAtOnceAndPlaysBackToTheCurrentValue) {
    SceneObject* o = Make();
    o->SetLocalScale({1.0f, 2.0f, 1.0f});
    // From() turns the tween round: the given value becomes the start and the value the object had
    // before the jump becomes the end.
    Tweens::Scale(o, 0.0f, 0.4f).From();
    EXPECT_EQ(o->LocalScale(), glm::vec3(0.0f)) << "jumps when From() is called";
    Frames(2);
    EXPECT_GT(o->LocalScale().y, 0.0f);
    Frames(2);
    EXPECT_EQ(o->LocalScale(), glm::vec3(1.0f, 2.0f, 1.0f));

    SceneObject* p = Make();
    p->SetPosition({3.0f, 0.0f, 0.0f});
    // SetRelative() comes first because From() jumps at once and must know by then that 1 is an
    // offset: 3 + 1 = 4 is the start and 3 the end.
    Tweens::Move(p, {1.0f, 0.0f, 0.0f}, 0.2f).SetRelative().From();
    EXPECT_EQ(p->Position(), glm::vec3(4.0f, 0.0f, 0.0f)) << "relative from: current plus the offset";
    Frames(2);
    EXPECT_EQ(p->Position(), glm::vec3(3.0f, 0.0f, 0.0f));
}

TEST_F(TransformTweens, MissingTargetStartsNothingAndSaysSo) {
    LogCapture log;
    // A null target gives a handle that tests false, one log message per call and no active tween.
    EXPECT_FALSE(Tweens::Move(nullptr, glm::vec3(1.0f), 1.0f));
    EXPECT_FALSE(Tweens::PunchScale(nullptr, glm::vec3(1.0f), 1.0f));
    EXPECT_EQ(log.CountContaining("no target object"), 2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace ww::test
