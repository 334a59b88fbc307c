#pragma once
// A punch: the value is knocked by an offset and swings back and forth around its start value,
// each swing smaller and longer than the one before, ending exactly on the start value.
//
// `vibrato` is the number of swings per second of duration (at least two in all); `elasticity`
// (0..1) is how far each swing goes back past the start value, as a share of the swing before
// (0: it only ever returns to the start; 1: it overshoots as far as it went). The tween's ease
// shapes each swing.

#include "engine/tween/PropertyTween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace ww {

enum class PunchKind {
    Position,  // local position, scene units
    Scale,     // local scale
    Rotation,  // local rotation; the punch is Euler degrees about the object's own axes
};

// The swing path of a punch, independent of what it moves.
class PunchPath {
public:
    PunchPath() = default;
    PunchPath(const glm::vec3& punch, float duration, int vibrato, float elasticity);

    // Offset from the start value at linear progress t (exactly zero at 0 and 1).
    [[nodiscard]] glm::vec3 OffsetAt(float t, Ease ease) const;
    [[nodiscard]] std::size_t SwingCount() const { return targets_.size(); }

private:
    std::vector<glm::vec3> targets_;  // where each swing ends; the last is zero
    std::vector<float> ends_;         // progress at which each swing ends; the last is 1
};

class PunchTween final : public PropertyTween {
public:
    PunchTween(SceneObject* target, PunchKind kind, const glm::vec3& punch, int vibrato, float elasticity);

protected:
    void Begin() override;
    void ApplyAt(float t, std::int64_t pass) override;

private:
    PunchKind kind_;
    glm::vec3 punch_;
    int vibrato_;
    float elasticity_;
    PunchPath path_;
    glm::vec3 startVector_{0.0f};
    glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ww
