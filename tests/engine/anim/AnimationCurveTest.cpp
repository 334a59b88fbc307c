/*
 * Checks keyed curves of floats, vectors and colours, which turn a time into a value by linear,
 * smooth or constant interpolation. Keys are sorted by time when a curve is built and when one is
 * added, and Evaluate blends the two keys around the asked time or holds the end values outside
 * them. The tests pin the exact values at keys, the shape between them, and the results for empty,
 * single-key and NaN input.
 */
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace ww {
namespace {

TEST(AnimationCurve, EveryInterpolationPassesThroughItsKeys) {
    for (Interpolation mode : {Interpolation::Linear, Interpolation::Smooth, Interpolation::Constant}) {
        const FloatCurve curve({{0.0f, 1.0f}, {0.25f, 1.2f}, {0.4f, 0.7f}, {1.0f, 3.0f}}, mode);
        for (const auto& key : curve.Keys()) {
            // In Constant mode this means that a key's own time already gives the new value, not
            // the one held before it.
            EXPECT_FLOAT_EQ(curve.Evaluate(key.time), key.value)
                << "mode " << static_cast<int>(mode) << " t " << key.time;
        }
    }
}

TEST(AnimationCurve, BetweenKeysEachModeHasItsShape) {
    FloatCurve curve({{1.0f, 10.0f}, {3.0f, 20.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 12.5f);  // linear

    curve.interpolation = Interpolation::Constant;
    EXPECT_FLOAT_EQ(curve.Evaluate(2.99f), 10.0f);

    curve.interpolation = Interpolation::Smooth;  // two keys: flat ends, i.e. smoothstep
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 15.0f);
    // A quarter of the way in, smoothstep gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, so the value
    // is 11.5625 where linear would give 12.5.
    EXPECT_NEAR(curve.Evaluate(1.5f), 10.0f + 10.0f * 0.15625f, 1e-4f);
    EXPECT_NEAR(curve.Evaluate(1.01f), 10.0f, 0.01f);  // eases out of the first key
}

TEST(AnimationCurve, SmoothNeverOvershootsItsKeys) {
    // A press-and-release scale punch must not dip below its rest size or exceed its peak.
    const FloatCurve punch({{0.0f, 1.0f}, {0.1f, 1.2f}, {0.5f, 1.0f}}, Interpolation::Smooth);
    // Monotone keys with uneven steps stay monotone in between.
    const FloatCurve ramp({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.2f, 1.05f}, {1.0f, 3.0f}}, Interpolation::Smooth);
    float previous = -1.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.001f) {
        const float p = punch.Evaluate(t);
        EXPECT_GE(p, 1.0f - 1e-6f) << t;
        EXPECT_LE(p, 1.2f + 1e-6f) << t;
        const float r = ramp.Evaluate(t);
        // Comparing with the previous sample catches a dip anywhere, not just at the keys; the
        // small slack allows for float rounding.
        EXPECT_GE(r, previous - 1e-6f) << t;
        previous = r;
    }
    // An interior key that is not an extremum keeps the curve moving through it.
    EXPECT_GT(ramp.Evaluate(0.21f), ramp.Evaluate(0.2f));
}

TEST(AnimationCurve, HoldsItsEndsAndHandlesDegenerateCurves) {
    const FloatCurve curve({{0.5f, 2.0f}, {1.0f, 4.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), 4.0f);
    // NaN compares false with every number, so it needs a defined result: the first key's value.
    EXPECT_FLOAT_EQ(curve.Evaluate(NAN), 2.0f);
    EXPECT_FLOAT_EQ(FloatCurve().Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatCurve({{0.3f, 5.0f}}, Interpolation::Smooth).Evaluate(0.0f), 5.0f);
    EXPECT_FLOAT_EQ(curve.EndTime(), 1.0f);
}

TEST(AnimationCurve, KeysAreSortedAndATimeHoldsOneKey) {
    FloatCurve curve({{1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 5.0f}});
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);  // the later of two keys at one time wins
    curve.AddKey(0.5f, 10.0f);
    // Time 0 already has a key, so this replaces its value and the count stays at 3.
    curve.AddKey(0.0f, -1.0f);
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), -1.0f);
    // Halfway between 10 at 0.5 and 5 at 1.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 7.5f);
}

TEST(AnimationCurve, VectorCurvesInterpolatePerComponent) {
    const Vec3Curve curve({{0.0f, {0, 10, 0}}, {1.0f, {1, 0, 0}}, {2.0f, {3, 5, 0}}}, Interpolation::Smooth);
    const glm::vec3 mid = curve.Evaluate(0.5f);
    EXPECT_GT(mid.x, 0.0f);
    EXPECT_LT(mid.x, 1.0f);
    EXPECT_GT(mid.y, 0.0f);
    EXPECT_LT(mid.y, 10.0f);
    EXPECT_GE(curve.Evaluate(1.05f).y, 0.0f) << "y turns at the middle key and must not dip below it";

    const ColorCurve fade({{0.0f, {1, 1, 1, 1}}, {2.0f, {1, 0, 0, 0}}});
    // Halfway along, red stays at 1 and the other three channels, alpha included, reach 0.5.
    EXPECT_EQ(fade.Evaluate(1.0f), glm::vec4(1.0f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace ww
