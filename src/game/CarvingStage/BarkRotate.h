#pragma once
// Spins its object for ever (turns past 360 degrees allowed), under a tag of its own identity.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class BarkRotate : public Component {
public:
    glm::vec3 rotationVector{360.0f, 0.0f, 0.0f};  // editor value, Euler degrees per cycle
    float rotationDuration = 3.0f;                 // editor value, seconds

    void OnStart() override;
    // Stops every tween tagged with this object's identity.
    void StopTween();

    std::string TypeName() const override { return "BarkRotate"; }
};

}  // namespace ww
