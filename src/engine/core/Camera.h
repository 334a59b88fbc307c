#pragma once
// A perspective camera. The math here needs no GPU: the renderer draws through it, and input
// code turns screen points (pixels, origin bottom left) into rays and world points with it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace ww {

class Engine;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;      // scene units
    float farClip = 1000.0f;
    glm::vec2 lensShift{0.0f};  // off-centre projection, in units of the view size
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn
    bool isMain = true;                       // the camera that Main() returns and that pointer rays use
    int depth = 0;                            // cameras draw in increasing depth
    // Drawn after the 2D layer, over it (its depth cleared first): what must show above the HUD.
    bool overUI = false;

    // The first enabled main camera of `engine`'s scene, or nullptr.
    [[nodiscard]] static Camera* Main(const Engine& engine);
    // The same for the current engine (Engine::Current()); code that has its engine should pass it.
    [[nodiscard]] static Camera* Main();

    [[nodiscard]] float Aspect() const;  // from the engine's screen size
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;
    [[nodiscard]] glm::mat4 ProjectionMatrix(float aspect) const;
    [[nodiscard]] glm::mat4 ViewMatrix() const;

    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    // x, y in pixels; z is the distance along the view direction in scene units.
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Returns pixels in x, y and the distance in front of the camera in z.
    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    std::string TypeName() const override { return "Camera"; }
};

}  // namespace ww
