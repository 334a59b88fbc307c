#pragma once
// A rotation tween of a scene object, in world or local space.

#include "engine/tween/PropertyTween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ww {

enum class RotateMode {
    Shortest,      // the shortest way to the end rotation (360 is the same as 0)
    Beyond360,     // the Euler angles are interpolated as numbers: to (0, 720, 0) is two full turns
    LocalAxisAdd,  // the angles are added about the object's own axes, always relative to the
                   // start: (0, 0, -360) is one full turn about local z
};

enum class RotateSpace { World, Local };

class RotationTween final : public PropertyTween {
public:
    // End given as Euler angles in degrees (an offset for LocalAxisAdd or with `relative`).
    RotationTween(SceneObject* target, RotateSpace space, RotateMode mode, const glm::vec3& eulerDegrees);
    // End given as a rotation; always the shortest way (`relative`: the end is start * rotation).
    RotationTween(SceneObject* target, RotateSpace space, const glm::quat& end);

    bool MakeFrom() override;

protected:
    void Begin() override;
    void ApplyAt(float t, std::int64_t pass) override;

private:
    [[nodiscard]] glm::quat Read() const;
    void Write(const glm::quat& rotation) const;
    [[nodiscard]] glm::quat GivenRotation() const;

    RotateSpace space_;
    RotateMode mode_;
    glm::vec3 eulerEnd_{0.0f};
    glm::quat quatEnd_{1.0f, 0.0f, 0.0f, 0.0f};
    bool quatGiven_ = false;

    glm::quat startQ_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat endQ_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 startEuler_{0.0f};
    glm::vec3 endEuler_{0.0f};
    bool fromSet_ = false;
};

}  // namespace ww
