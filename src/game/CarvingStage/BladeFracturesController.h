#pragma once
// Loose blade fragments: throws one of them (never the last in the list) out of the blade.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace ww {

class Rigidbody;

class BladeFracturesController : public Component {
public:
    std::vector<Handle<Rigidbody>> fractures;  // editor value

    // Index of the fragment thrown; -1 when there are fewer than two.
    int PickOneAndThrow(const glm::vec3& startPos);

    std::string TypeName() const override { return "BladeFracturesController"; }
};

}  // namespace ww
