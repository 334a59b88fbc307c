/*
 * Turns linear progress into eased progress and maps each curve to and from its text name.
 * Evaluate settles the ends first, then picks a formula by enumerator. Most families are defined
 * once as an "in" curve, and Out and InOut derive the other two by mirroring it; sine, elastic and
 * part of back and bounce have direct formulas instead. The name lookups share one table, separate
 * from the switch, so a new curve needs an entry in both. Nothing here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace ww {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the usual 10% overshoot
// Enlarged because an in-out curve halves each side: with plain kBack the overshoot would shrink
// to about 5%, while this keeps it near 10%.
constexpr float kBackInOut = kBack * 1.525f;
// Radians per unit of 10t, not a duration: a full swing takes 3 units, so 0.3 of t.
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// Four parabolas that meet at 1. Since n is d squared, the first reaches 1 at t = 1/d; the second,
// centred on 1.5/d, dips to 0.75 and is back at 0.25 + 0.75 = 1 by 2/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an "in" curve: the first half runs it forward, the second half mirrored.
template <class In>
float InOut(float t, In in) {
    // With a square curve, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

template <class In>
float Out(float t, In in) {
    return 1.0f - in(1.0f - t);
}

float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// Keep the size equal to the number of entries: a larger one would add blank entries that make
// ParseEase accept an empty name.
constexpr std::array<std::pair<Ease, std::string_view>, 31> kNames{{
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

// A NaN t fails the first comparison and so yields 0.
float Evaluate(Ease ease, float t) {
    // Clamping here (rather than trusting each formula) is what makes the ends exact.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;

    const auto sine = [](float x) { return 1.0f - std::cos(x * kPi * 0.5f); };
    const auto quad = [](float x) { return Power(x, 2); };
    const auto cubic = [](float x) { return Power(x, 3); };
    const auto quart = [](float x) { return Power(x, 4); };
    const auto quint = [](float x) { return Power(x, 5); };
    // The power is still 2^-10 at x = 0, hence the explicit zero.
    const auto expo = [](float x) { return x <= 0.0f ? 0.0f : std::exp2(10.0f * x - 10.0f); };
    const auto circ = [](float x) { return 1.0f - std::sqrt(1.0f - x * x); };
    // Negative until x is about 0.63, lowest near -0.1 at 0.42.
    const auto back = [](float x) { return (kBack + 1.0f) * x * x * x - kBack * x * x; };
    const auto bounce = [](float x) { return 1.0f - OutBounce(1.0f - x); };

    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return sine(t);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return quad(t);
        case Ease::OutQuad:
            return Out(t, quad);
        case Ease::InOutQuad:
            return InOut(t, quad);
        case Ease::InCubic:
            return cubic(t);
        case Ease::OutCubic:
            return Out(t, cubic);
        case Ease::InOutCubic:
            return InOut(t, cubic);
        case Ease::InQuart:
            return quart(t);
        case Ease::OutQuart:
            return Out(t, quart);
        case Ease::InOutQuart:
            return InOut(t, quart);
        case Ease::InQuint:
            return quint(t);
        case Ease::OutQuint:
            return Out(t, quint);
        case Ease::InOutQuint:
            return InOut(t, quint);
        case Ease::InExpo:
            return expo(t);
        case Ease::OutExpo:
            return Out(t, expo);
        case Ease::InOutExpo:
            return InOut(t, expo);
        case Ease::InCirc:
            return circ(t);
        case Ease::OutCirc:
            return Out(t, circ);
        case Ease::InOutCirc:
            return InOut(t, circ);
        case Ease::InBack:
            return back(t);
        case Ease::OutBack:
            return Out(t, back);
        case Ease::InOutBack: {
            const float x = 2.0f * t;
            if (x < 1.0f) return x * x * ((kBackInOut + 1.0f) * x - kBackInOut) * 0.5f;
            // y runs from -1 to 0, so both halves give 0.5 at the middle.
            const float y = x - 2.0f;
            return (y * y * ((kBackInOut + 1.0f) * y + kBackInOut) + 2.0f) * 0.5f;
        }
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
        case Ease::InOutElastic: {
            // At t = 0.5 the sine is -1, which makes both branches 0.5.
            const float s = std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f
                            : std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
        }
        case Ease::InBounce:
            return bounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, bounce);
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    for (const auto& [e, name] : kNames) {
        if (e == ease) return name;
    }
    return "Linear";
}

// The match is exact, including case: "outquad" is not found.
std::optional<Ease> ParseEase(std::string_view name) {
    for (const auto& [e, n] : kNames) {
        if (n == name) return e;
    }
    return std::nullopt;
}

}  // namespace ww
