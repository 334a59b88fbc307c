/*
 * Converts between Euler degrees and quaternions, using the same axis order both ways.
 */
#include "engine/tween/EulerAngles.h"

#include <glm/gtx/euler_angles.hpp>

namespace ww {

glm::quat EulerDegreesToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEulerDegrees(const glm::quat& rotation) {
    float y = 0.0f;
    float x = 0.0f;
    float z = 0.0f;
    // The YXZ order must match the product above, or the angles would describe a different
    // rotation.
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation), y, x, z);
    return glm::degrees(glm::vec3(x, y, z));
}

}  // namespace ww
