#pragma once
// A template object: a recipe that builds a fresh object hierarchy with its editor values.
// Engine::Instantiate creates the root, runs the builder, places the root and only then lets the
// new components' callbacks run, so OnCreate sees the whole hierarchy complete.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>

namespace ww {

class SceneObject;

struct Template {
    std::string name;                            // name of the root of every copy
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the template's own rotation
    glm::vec3 scale{1.0f};
    std::function<void(SceneObject& root)> build;  // adds components and children to the root

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace ww
