#pragma once
// The scene's directional light plus its ambient term. The light travels along its object's
// forward axis (-Z). The renderer uses the first enabled Light; without one it uses its
// DefaultLighting. Colours are sRGB-encoded.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.95f, 0.86f};  // warm key light
    float intensity = 1.0f;
    glm::vec3 ambient{0.36f, 0.38f, 0.44f};  // soft, slightly cool fill from every side

    std::string TypeName() const override { return "Light"; }
    void Report(nlohmann::json& out) const override;
};

}  // namespace ww
