#pragma once
// The aiming line of a dragged tool: from the tool straight up to what it would meet, drawn a
// little inside at the edges of the stage.

#include "engine/core/Component.h"

#include <cstdint>

namespace ww {

class LineRenderer;

class Laser : public Component {
public:
    static constexpr float kEdgeX = 4.15f;  // beyond this |x| the end is pulled inward
    static constexpr float kEdgeInset = 0.2f;
    static constexpr float kMissLength = 25.0f;  // length of a line that meets nothing

    Handle<LineRenderer> _lineRenderer;  // on the same object; fetched on creation
    std::uint32_t _layerMask = 0;        // editor value

    void OnCreate() override;
    void OnUpdate() override;

    // The line's end for a line starting at p, given what the ray met (if anything).
    [[nodiscard]] static glm::vec3 EndPoint(const glm::vec3& p, const glm::vec3* hitPoint);

    std::string TypeName() const override { return "Laser"; }
};

}  // namespace ww
