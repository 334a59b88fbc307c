#pragma once
// Euler angles in degrees with the scene objects' convention: applied z, then x, then y.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ww {

[[nodiscard]] glm::quat EulerDegreesToQuat(const glm::vec3& degrees);
// Angles in -180..180 (x in -90..90), the same as SceneObject::LocalEulerAngles reports.
[[nodiscard]] glm::vec3 QuatToEulerDegrees(const glm::quat& rotation);

}  // namespace ww
