/*
 * Picks the main camera and converts between screen pixels and world space. The conversions
 * combine a projection and a view matrix, rebuilt on each call from the camera's fields, the
 * screen size and the owner's pose, so there is no cache to refresh. ScreenToWorldPoint extends
 * the ray from ScreenPointToRay; WorldToScreenPoint applies the same matrices forward.
 */
#include "engine/core/Camera.h"

#include "engine/core/Engine.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ww {

Camera* Camera::Main(const Engine& engine) {
    Camera* main = nullptr;
    engine.ForEachObjectOfType<Camera>([&](Camera& c) {
        // The null check keeps the first match when later cameras qualify too.
        if (!main && c.isMain && c.IsActiveAndEnabled()) main = &c;
    });
    return main;
}

Camera* Camera::Main() {
    const Engine* engine = Engine::Current();
    return engine ? Main(*engine) : nullptr;
}

float Camera::Aspect() const {
    const Screen& s = engine().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

glm::mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(Aspect());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    glm::mat4 p = glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
    // Lens shift slides the image plane: the view moves by lensShift view sizes.
    p[2][0] += 2.0f * lensShift.x;
    // Clip w is minus view z, so this term survives the divide as a constant: a shift of 0.25
    // moves NDC by -0.5, a quarter of its width of 2.
    p[2][1] += 2.0f * lensShift.y;
    return p;
}

glm::mat4 Camera::ViewMatrix() const {
    const SceneObject& o = sceneObject();
    // The owner's scale is left out, so scaling the object does not distort the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
    return glm::inverse(pose);
}

Ray Camera::ScreenPointToRay(glm::vec2 px) const {
    const Screen& s = engine().screen();
    const glm::vec2 ndc(px.x / static_cast<float>(s.width) * 2.0f - 1.0f,
                        px.y / static_cast<float>(s.height) * 2.0f - 1.0f);
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    return Ray{glm::vec3(nearP), glm::normalize(glm::vec3(farP - nearP))};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screen));
    const glm::vec3 camPos = sceneObject().Position();
    const glm::vec3 fwd = sceneObject().Forward();
    const float along = glm::dot(ray.direction, fwd);
    if (along <= 1e-6f) return camPos + fwd * screen.z;
    // Depth is measured along the view axis, not the ray, and the ray starts on the near plane:
    // for z 10, near 0.3 and along 0.5, t is 19.4.
    const float t = (screen.z - glm::dot(ray.origin - camPos, fwd)) / along;
    return ray.GetPoint(t);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Screen& s = engine().screen();
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1.0f);
    // A negative w is kept: a point behind the camera gets mirrored pixels and a negative depth.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec3 ndc = glm::vec3(clip) / w;
    const float depth = glm::dot(world - sceneObject().Position(), sceneObject().Forward());
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(s.width), (ndc.y + 1.0f) * 0.5f * static_cast<float>(s.height),
            depth};
}

}  // namespace ww
