#pragma once
// A plain spinner: 100 degrees per second about its own y axis.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class Rotate : public Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;
    glm::vec3 angle{0.0f};  // Euler degrees

    void OnStart() override;
    void OnUpdate() override;

    std::string TypeName() const override { return "Rotate"; }
};

}  // namespace ww
