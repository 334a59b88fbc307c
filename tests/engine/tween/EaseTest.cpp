/*
 * Checks the easing curves in three ways: against fixed values, against each other, and through
 * their names. One table of in, out and in-out triples drives every test except the one with fixed
 * values, which lists its own inputs. Linear belongs to no triple, so tests that cover it name it
 * themselves.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ww {
namespace {

struct Family {
    const char* name;
    Ease in, out, inOut;
    bool overshoots;  // Back and Elastic leave 0..1 on purpose
};

// A family added here is picked up by all the table-driven tests; its last field decides which
// range check it must pass.
const std::vector<Family> kFamilies = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, false},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, false},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, false},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, false},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, false},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, false},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, false},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, true},
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, true},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, false},
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // The comparisons below have no tolerance, so a curve whose formula only comes close to 0 or 1
    // at its ends fails. NaN needs its own check because it compares false with both bounds and
    // can slip through a plain clamp.
    std::vector<Ease> all{Ease::Linear};
    for (const Family& f : kFamilies) all.insert(all.end(), {f.in, f.out, f.inOut});
    for (Ease e : all) {
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e) << " clamps below 0";
        EXPECT_EQ(Evaluate(e, 2.0f), 1.0f) << EaseName(e) << " clamps above 1";
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f) << EaseName(e) << " treats NaN as the start";
    }
}

TEST(Ease, KnownMidValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The bounce inputs land on different arcs: 0.2 is on the first, 7.5625 * 0.2 * 0.2 = 0.3025,
    // while 0.9 is on the third, 7.5625 * (0.9 - 2.25 / 2.75)^2 + 0.9375 = 0.988125.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Ease::OutBounce, 0.9f, 0.988125f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
    }
}

TEST(Ease, OutMirrorsInAndInOutJoinsBothHalves) {
    for (const Family& f : kFamilies) {
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 2e-5f) << f.name << " at " << t;
            // Each half is the in curve at double speed and half height, the second one turned
            // around. For Quad, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 =
            // 0.875.
            const float half =
                t < 0.5f ? Evaluate(f.in, 2.0f * t) * 0.5f : 1.0f - Evaluate(f.in, 2.0f - 2.0f * t) * 0.5f;
            // InOutElastic and InOutBack use their own (wider) constants, as is standard.
            if (f.in != Ease::InElastic && f.in != Ease::InBack) {
                EXPECT_NEAR(Evaluate(f.inOut, t), half, 2e-5f) << f.name << " in-out at " << t;
            }
        }
        // The midpoint holds for Back and Elastic too, whatever constants their in-out curves use.
        EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f) << f.name;
    }
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
    for (const Family& f : kFamilies) {
        // The extremes are pooled over the three curves of a family, so an overshooting family
        // must go below 0 and above 1 somewhere, but no single curve has to do both.
        float low = 0.0f;
        float high = 1.0f;
        for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
            for (Ease e : {f.in, f.out, f.inOut}) {
                low = std::min(low, Evaluate(e, t));
                high = std::max(high, Evaluate(e, t));
            }
        }
        if (f.overshoots) {
            EXPECT_LT(low, -0.01f) << f.name;
            EXPECT_GT(high, 1.01f) << f.name;
        } else {
            EXPECT_GE(low, 0.0f) << f.name;
            EXPECT_LE(high, 1.0f + 1e-6f) << f.name;
        }
    }
}

TEST(Ease, NamesRoundTrip) {
    for (const Family& f : kFamilies) {
        // ParseEase returns an optional, and an empty one never equals a value, so an unknown name
        // fails here too.
        for (Ease e : {f.in, f.out, f.inOut}) EXPECT_EQ(ParseEase(EaseName(e)), e);
    }
    // The round trip alone would accept a misspelling shared by both directions; these literals
    // pin the actual text.
    EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
    EXPECT_EQ(ParseEase("Linear"), Ease::Linear);
    EXPECT_FALSE(ParseEase("outquad").has_value()) << "names are exact";
}

}  // namespace
}  // namespace ww
