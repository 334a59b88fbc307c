/*
 * Knocks a position, scale or rotation away from its start value and lets it swing back to rest.
 * PunchPath works out beforehand the offset each swing ends on and the progress at which it ends,
 * so OffsetAt only has to find the current swing and ease across it. Begin builds the path and
 * stores the start value; ApplyAt adds the offset to that stored value, not to the live one, so
 * nothing accumulates from update to update.
 */
#include "engine/tween/PunchTween.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/EulerAngles.h"

#include <algorithm>
#include <cmath>

namespace ww {

// Vibrato 10 over 0.5 s gives 5 swings. For a punch of length 1 and elasticity 1 they end at 1,
// -0.8, 0.6, -0.4 and 0 along its direction.
PunchPath::PunchPath(const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    const int swings =
        std::max(2, static_cast<int>(static_cast<float>(std::max(0, vibrato)) * std::max(0.0f, duration)));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    const float strength = glm::length(punch);
    // A zero punch has no direction; the zero vector avoids dividing by zero and leaves the whole
    // path at rest.
    const glm::vec3 direction = strength > 0.0f ? punch / strength : glm::vec3(0.0f);

    targets_.resize(static_cast<std::size_t>(swings));
    for (int i = 0; i < swings - 1; ++i) {
        // The amplitude falls off linearly; every odd swing goes back past the start.
        const float amplitude = strength * (1.0f - static_cast<float>(i) / static_cast<float>(swings));
        if (i == 0) {
            targets_[0] = punch;
        } else if (i % 2 == 1) {
            targets_[static_cast<std::size_t>(i)] = -direction * (amplitude * elasticity);
        } else {
            targets_[static_cast<std::size_t>(i)] = direction * amplitude;
        }
    }
    targets_.back() = glm::vec3(0.0f);

    // Swing i lasts in proportion to i + 1: quick knock, slow settling.
    const float total = static_cast<float>(swings) * static_cast<float>(swings + 1) * 0.5f;
    // With 5 swings the total is 15, so they end at 1/15, 3/15, 6/15, 10/15 and 1.
    ends_.resize(targets_.size());
    float sum = 0.0f;
    for (int i = 0; i < swings; ++i) {
        sum += static_cast<float>(i + 1);
        ends_[static_cast<std::size_t>(i)] = sum / total;
    }
    // Set outright because the rounded quotient could fall short of 1 and leave a late t outside
    // every swing.
    ends_.back() = 1.0f;
}

glm::vec3 PunchPath::OffsetAt(float t, Ease ease) const {
    // The negated comparison also sends a NaN progress to the zero offset.
    if (targets_.empty() || !(t > 0.0f) || t >= 1.0f) return glm::vec3(0.0f);
    float begin = 0.0f;
    glm::vec3 from(0.0f);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (t < ends_[i]) {
            const float e = Evaluate(ease, (t - begin) / (ends_[i] - begin));
            return from * (1.0f - e) + targets_[i] * e;
        }
        begin = ends_[i];
        from = targets_[i];
    }
    return glm::vec3(0.0f);
}

PunchTween::PunchTween(SceneObject* target, PunchKind kind, const glm::vec3& punch, int vibrato, float elasticity)
    : kind_(kind), punch_(punch), vibrato_(vibrato), elasticity_(elasticity) {
    SetTarget(target);
}

void PunchTween::Begin() {
    // Built at the start because the number of swings depends on duration, which can change until
    // then.
    path_ = PunchPath(punch_, duration, vibrato_, elasticity_);
    const SceneObject* o = target_.Get();
    if (!o) return;
    switch (kind_) {
        case PunchKind::Position:
            startVector_ = o->LocalPosition();
            break;
        case PunchKind::Scale:
            startVector_ = o->LocalScale();
            break;
        case PunchKind::Rotation:
            startRotation_ = o->LocalRotation();
            break;
    }
}

void PunchTween::ApplyAt(float t, std::int64_t /*pass*/) {
    SceneObject* o = target_.Get();
    if (!o) return;
    const glm::vec3 offset = path_.OffsetAt(t, settings.ease);
    switch (kind_) {
        case PunchKind::Position:
            o->SetLocalPosition(startVector_ + offset);
            break;
        case PunchKind::Scale:
            o->SetLocalScale(startVector_ + offset);
            break;
        case PunchKind::Rotation:
            // At rest the start rotation is written back as it was, not recomposed.
            o->SetLocalRotation(offset == glm::vec3(0.0f) ? startRotation_
                                                          : startRotation_ * EulerDegreesToQuat(offset));
            break;
    }
}

}  // namespace ww
