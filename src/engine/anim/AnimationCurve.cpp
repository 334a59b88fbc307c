/*
 * Keeps keyframes sorted by time and interpolates between the two around a requested time,
 * component by component for vectors. Changes go through Insert, which keeps order, and then
 * ComputeTangents, which rebuilds the tangent list parallel to the keys. Evaluate reads both
 * lists, so tangents must be recomputed after an insertion before sampling.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

// Lets the tangent code loop over components; float has no length(), so it needs its own count.
template <class T>
constexpr int kComponents = T::length();
template <>
constexpr int kComponents<float> = 1;

template <class T>
float& Component(T& v, int i) {
    return v[i];
}
template <>
float& Component<float>(float& v, int) {
    return v;
}

// Fritsch-Butland weighted harmonic mean of the neighbouring slopes: zero at a local extremum,
// and never steep enough to overshoot, so the cubic stays between the keys it joins.
float MonotoneTangent(float leftSlope, float rightSlope, float leftSpan, float rightSpan) {
    if (leftSlope * rightSlope <= 0.0f) return 0.0f;
    // The slope over the shorter span weighs more: spans 1 and 3 with slopes 1 and 2 give weights
    // 7 and 5, so 12 / (7 + 2.5) = 1.26.
    const float w1 = 2.0f * rightSpan + leftSpan;
    const float w2 = rightSpan + 2.0f * leftSpan;
    return (w1 + w2) / (w1 / leftSlope + w2 / rightSlope);
}

}  // namespace

template <class T>
AnimationCurve<T>::AnimationCurve(std::initializer_list<Keyframe<T>> keys, Interpolation interp)
    : interpolation(interp) {
    for (const Keyframe<T>& k : keys) Insert(k.time, k.value);
    ComputeTangents();
}

template <class T>
void AnimationCurve<T>::AddKey(float time, const T& value) {
    Insert(time, value);
    ComputeTangents();
}

template <class T>
void AnimationCurve<T>::Insert(float time, const T& value) {
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), time, [](const Keyframe<T>& a, float t) { return a.time < t; });
    // A key at an existing time replaces its value, so times stay distinct and the spans divided
    // by later are not zero.
    if (it != keys_.end() && it->time == time) {
        it->value = value;
    } else {
        keys_.insert(it, Keyframe<T>{time, value});
    }
}

template <class T>
void AnimationCurve<T>::ComputeTangents() {
    const std::size_t n = keys_.size();
    // The end keys keep zero tangents, so Smooth curves start and stop at rest.
    tangents_.assign(n, T{});
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const float leftSpan = keys_[k].time - keys_[k - 1].time;
        const float rightSpan = keys_[k + 1].time - keys_[k].time;
        for (int c = 0; c < kComponents<T>; ++c) {
            const float left = (Component(keys_[k].value, c) - Component(keys_[k - 1].value, c)) / leftSpan;
            const float right = (Component(keys_[k + 1].value, c) - Component(keys_[k].value, c)) / rightSpan;
            Component(tangents_[k], c) = MonotoneTangent(left, right, leftSpan, rightSpan);
        }
    }
}

template <class T>
T AnimationCurve<T>::Evaluate(float time) const {
    if (keys_.empty()) return T{};
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN lands here too
    if (time >= keys_.back().time) return keys_.back().value;
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe<T>& a) { return t < a.time; });
    // The early returns leave time strictly inside the key range, so both k and k + 1 exist.
    const std::size_t k = static_cast<std::size_t>(next - keys_.begin()) - 1;
    const Keyframe<T>& a = keys_[k];
    const Keyframe<T>& b = keys_[k + 1];
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    switch (interpolation) {
        case Interpolation::Constant:
            return a.value;
        case Interpolation::Linear:
            return a.value + (b.value - a.value) * s;
        case Interpolation::Smooth: {
            // Cubic Hermite weights; tangents are per unit of time, hence the factor span. Between
            // two keys 0 and 10, s = 0.25 gives 1.5625.
            const float s2 = s * s;
            const float s3 = s2 * s;
            const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
            const float h10 = s3 - 2.0f * s2 + s;
            const float h01 = -2.0f * s3 + 3.0f * s2;
            const float h11 = s3 - s2;
            return a.value * h00 + tangents_[k] * (h10 * span) + b.value * h01 + tangents_[k + 1] * (h11 * span);
        }
    }
    return a.value;
}

// The template bodies live here, so another value type needs its own instantiation.
template class AnimationCurve<float>;
template class AnimationCurve<glm::vec3>;
template class AnimationCurve<glm::vec4>;

}  // namespace ww
