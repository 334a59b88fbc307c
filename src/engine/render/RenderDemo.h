#pragma once
// The 3D part of the presentation demo: a lit, slowly turning, outlined cube with a soft blob
// shadow on a checkered ground, under a warm key light, seen by a main camera from the front and
// above. Objects: "Main Camera", "Sun", "Ground", "Cube Shadow", "Cube".

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class Engine;

// Turns its object about its local axes at a steady rate (scaled time).
class Rotator : public Component {
public:
    glm::vec3 degreesPerSecond{0.0f, 45.0f, 0.0f};
    void OnUpdate() override;
    std::string TypeName() const override { return "Rotator"; }
};

void BuildRenderDemo(Engine& engine);

}  // namespace ww
