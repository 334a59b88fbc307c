/*
 * Turns a scene object by interpolating either quaternions or Euler angles, depending on the mode.
 * Begin captures the endpoints from the object when the tween starts, unless MakeFrom has already
 * fixed them with the roles swapped. ApplyAt computes each rotation from those stored endpoints
 * and hands it to Write, which, like Read, picks local or world space.
 */
#include "engine/tween/RotationTween.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/EulerAngles.h"

#include <cmath>

namespace ww {
namespace {

const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// q raised to a whole power, through its angle and axis (q^k turns k times as far).
glm::quat Power(const glm::quat& q, std::int64_t k) {
    const float angle = glm::angle(q);
    // A zero turn has no meaningful axis, and any power of it is still no turn.
    if (angle == 0.0f) return kIdentity;
    return glm::angleAxis(angle * static_cast<float>(k), glm::axis(q));
}

}  // namespace

RotationTween::RotationTween(SceneObject* target, RotateSpace space, RotateMode mode, const glm::vec3& eulerDegrees)
    : space_(space), mode_(mode), eulerEnd_(eulerDegrees) {
    SetTarget(target);
}

// Normalized because slerp and the inverse in ApplyAt work on unit quaternions.
RotationTween::RotationTween(SceneObject* target, RotateSpace space, const glm::quat& end)
    : space_(space), mode_(RotateMode::Shortest), quatEnd_(glm::normalize(end)), quatGiven_(true) {
    SetTarget(target);
}

glm::quat RotationTween::Read() const {
    const SceneObject* o = target_.Get();
    if (!o) return kIdentity;
    return space_ == RotateSpace::Local ? o->LocalRotation() : o->Rotation();
}

void RotationTween::Write(const glm::quat& rotation) const {
    SceneObject* o = target_.Get();
    if (!o) return;
    if (space_ == RotateSpace::Local) {
        o->SetLocalRotation(rotation);
    } else {
        o->SetRotation(rotation);
    }
}

glm::quat RotationTween::GivenRotation() const {
    return quatGiven_ ? quatEnd_ : EulerDegreesToQuat(eulerEnd_);
}

void RotationTween::Begin() {
    // After MakeFrom the object already shows the start rotation, so reading it again would lose
    // the real end.
    if (fromSet_) return;
    startQ_ = Read();
    switch (mode_) {
        case RotateMode::Shortest:
            endQ_ = settings.relative ? startQ_ * GivenRotation() : GivenRotation();
            break;
        case RotateMode::Beyond360:
            startEuler_ = QuatToEulerDegrees(startQ_);
            // Relative angles add per component: from (0, 30, 0), an offset of (0, 720, 0) ends at
            // (0, 750, 0), two turns on.
            endEuler_ = settings.relative ? startEuler_ + eulerEnd_ : eulerEnd_;
            break;
        case RotateMode::LocalAxisAdd:
            break;
    }
}

bool RotationTween::MakeFrom() {
    if (HasStarted() || mode_ == RotateMode::LocalAxisAdd || !TargetsAlive()) return false;
    const glm::quat current = Read();
    if (mode_ == RotateMode::Shortest) {
        // The relative setting is read here, since Begin returns early after this; changing it
        // later has no effect.
        startQ_ = settings.relative ? current * GivenRotation() : GivenRotation();
        endQ_ = current;
    } else {
        const glm::vec3 currentEuler = QuatToEulerDegrees(current);
        startEuler_ = settings.relative ? currentEuler + eulerEnd_ : eulerEnd_;
        endEuler_ = currentEuler;
        startQ_ = EulerDegreesToQuat(startEuler_);
    }
    fromSet_ = true;
    // Written at once, so the object shows the start rotation even while the delay is still
    // running.
    Write(startQ_);
    return true;
}

void RotationTween::ApplyAt(float t, std::int64_t pass) {
    const float e = Evaluate(settings.ease, t);
    switch (mode_) {
        case RotateMode::Shortest: {
            // The endpoints are used as stored, without going through slerp.
            glm::quat q = e == 0.0f ? startQ_ : (e == 1.0f ? endQ_ : glm::slerp(startQ_, endQ_, e));
            if (pass != 0) {
                const glm::quat delta = glm::inverse(startQ_) * endQ_;
                // Puts the turns of the earlier passes in front of this one's, in the start
                // rotation's own frame. For a 90 degree turn at pass 2, halfway, that is 180 + 45
                // = 225 degrees from the start.
                q = startQ_ * Power(delta, pass) * glm::inverse(startQ_) * q;
            }
            Write(q);
            break;
        }
        case RotateMode::Beyond360: {
            glm::vec3 euler = startEuler_ * (1.0f - e) + endEuler_ * e;
            // Each earlier pass adds the full difference: 0 to 90 at pass 2, halfway, gives 45 +
            // 180 = 225.
            if (pass != 0) euler += (endEuler_ - startEuler_) * static_cast<float>(pass);
            Write(e == 0.0f && pass == 0 ? startQ_ : EulerDegreesToQuat(euler));
            break;
        }
        case RotateMode::LocalAxisAdd:
            // Scaling the angles before converting keeps full turns: (0, 0, -360) at pass 1 and e
            // = 0.25 is -450 degrees about z.
            Write(e == 0.0f && pass == 0 ? startQ_
                                         : startQ_ * EulerDegreesToQuat(eulerEnd_ * (e + static_cast<float>(pass))));
            break;
    }
}

}  // namespace ww
