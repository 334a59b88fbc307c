#pragma once
// Keyframed values over time: float, 3D vector (transform channels) or RGBA colour.
// Before the first key a curve holds the first value, after the last the last value.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <initializer_list>
#include <vector>

namespace ww {

enum class Interpolation {
    Linear,
    // Cubic with flat ends and tangents that never overshoot the keys (per component), so a
    // scale that goes 1 -> 1.2 -> 1 eases in and out and never dips below 1.
    Smooth,
    Constant,  // holds each key's value up to the next key
};

template <class T>
struct Keyframe {
    float time = 0.0f;  // seconds from the start of the state
    T value{};
};

template <class T>
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; of two keys at the same time the later one given wins.
    AnimationCurve(std::initializer_list<Keyframe<T>> keys, Interpolation interpolation = Interpolation::Linear);

    // Adds a key, replacing one at the same time.
    void AddKey(float time, const T& value);
    [[nodiscard]] T Evaluate(float time) const;

    [[nodiscard]] const std::vector<Keyframe<T>>& Keys() const { return keys_; }
    [[nodiscard]] bool Empty() const { return keys_.empty(); }
    [[nodiscard]] float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    Interpolation interpolation = Interpolation::Linear;

private:
    void Insert(float time, const T& value);  // keeps the keys sorted; no tangents
    void ComputeTangents();

    std::vector<Keyframe<T>> keys_;  // sorted by time, no two at the same time
    std::vector<T> tangents_;        // value per second at each key, for Smooth
};

using FloatCurve = AnimationCurve<float>;
using Vec3Curve = AnimationCurve<glm::vec3>;
using ColorCurve = AnimationCurve<glm::vec4>;

extern template class AnimationCurve<float>;
extern template class AnimationCurve<glm::vec3>;
extern template class AnimationCurve<glm::vec4>;

}  // namespace ww
