/*
 * Exercises tweens that drive plain values through a getter and a setter instead of a scene
 * object. These tests pass nullptr where the object tweens take their target, and the lambdas
 * write to locals of the test, which must therefore outlive the updates that use them. The cases
 * cover the supported value types, the moment the start is read, From() and absent functions.
 */
#include "engine/tween/TweenFixture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace ww::test {
namespace {

using ValueTweens = TweenFixture;

TEST_F(ValueTweens, EachValueTypeReachesItsEndThroughGetterAndSetter) {
    float f = 2.0f;
    glm::vec2 shift(0.0f, 0.96f);
    glm::vec3 v(1.0f);
    glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.0f);
    int sets = 0;
    Tweens::To(
        nullptr, [&] { return f; },
        [&](float x) {
            f = x;
            ++sets;
        },
        -3.0f, 0.5f);
    Tweens::To(
        nullptr, [&] { return shift; }, [&](glm::vec2 x) { shift = x; }, glm::vec2(0.0f, 0.3f), 0.5f,
        {.ease = Ease::OutSine});
    Tweens::To(
        nullptr, [&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(0.25f, 4.0f, -2.0f), 0.5f);
    Tweens::To(
        nullptr, [&] { return colour; }, [&](glm::vec4 x) { colour = x; }, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f), 0.5f);
    Frames(2);
    EXPECT_GT(f, -3.0f);
    EXPECT_LT(f, 2.0f);
    // Two of five frames have played, so the ease is evaluated at 0.2 / 0.5 = 0.4 and applied to
    // the difference between end and start.
    EXPECT_NEAR(shift.y, 0.96f + (0.3f - 0.96f) * Evaluate(Ease::OutSine, 0.4f), 1e-5f);
    Frames(3);
    EXPECT_EQ(f, -3.0f);
    EXPECT_EQ(shift, glm::vec2(0.0f, 0.3f));
    EXPECT_EQ(v, glm::vec3(0.25f, 4.0f, -2.0f));
    EXPECT_EQ(colour, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(sets, 5) << "one write per update";
}

TEST_F(ValueTweens, StartIsReadWhenTheTweenStartsAndRelativeAddsToIt) {
    float f = 1.0f;
    Tweens::To(
        nullptr, [&] { return f; }, [&](float x) { f = x; }, 0.5f, 0.2f, {.delay = 0.1f, .relative = true});
    // Changed while the delay is still running, so the tween has to start from 4 and end at 4 +
    // 0.5 = 4.5. A start read at creation would end at 1.5.
    f = 4.0f;
    Frames(3);
    EXPECT_EQ(f, 4.5f);
}

TEST_F(ValueTweens, FixedStartValueAndFrom) {
    std::vector<float> seen;
    Tweens::Value(nullptr, 0.96f, 0.3f, 0.2f, [&](float x) { seen.push_back(x); }, {.ease = Ease::Linear});
    Frames(2);
    ASSERT_EQ(seen.size(), 2u);
    // The setter first runs on the first update, not at creation, so the first entry is the
    // midpoint: 0.96 + (0.3 - 0.96) * 0.5 = 0.63.
    EXPECT_NEAR(seen[0], 0.63f, 1e-5f);
    EXPECT_EQ(seen[1], 0.3f);

    glm::vec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    Tweens::To(
        nullptr, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1.0f), 0.2f)
        .From();
    EXPECT_EQ(colour, glm::vec4(1.0f));
    Frames(2);
    EXPECT_EQ(colour, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(ValueTweens, WithoutASetterNothingStarts) {
    LogCapture log;
    // The getter is empty too, but it is the setter that is reported, since a tween can do without
    // a getter.
    EXPECT_FALSE(Tweens::To(nullptr, std::function<float()>{}, std::function<void(float)>{}, 1.0f, 1.0f));
    EXPECT_EQ(log.CountContaining("no setter"), 1);
}

TEST_F(ValueTweens, AGetterlessTweenStartsFromZero) {
    float f = 9.0f;
    Tweens::To(nullptr, std::function<float()>{}, [&](float x) { f = x; }, 1.0f, 0.2f, {.ease = Ease::Linear});
    Frames(1);
    // Halfway from 0 to 1. The 9 held by f plays no part, as nothing reads it.
    EXPECT_NEAR(f, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace ww::test
