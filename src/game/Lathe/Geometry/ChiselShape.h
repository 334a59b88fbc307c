#pragma once
// The outline of a chisel's cutting head (editor values). Expected convex and counter-clockwise
// (y up); TurningChisel sweeps it as it is.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <vector>

namespace ww {

class ChiselShape : public Component {
public:
    glm::vec2 offset{0.0f};         // shift of the whole outline from the chisel's position
    std::vector<glm::vec2> points;  // the outline, relative to the position before `offset`

    std::string TypeName() const override { return "ChiselShape"; }
};

}  // namespace ww
