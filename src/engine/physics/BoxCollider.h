#pragma once
#include "engine/physics/Collider.h"

#include <glm/vec3.hpp>

namespace ww {

// An oriented box. Centre and size may change at any time; the world sees the change at the
// next physics step or scene query.
class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};  // in the object's local space, before scale
    glm::vec3 size{1.0f};    // edge lengths before scale; negative values count as positive

    void LocalBox(glm::vec3& outCenter, glm::vec3& outSize) const override {
        outCenter = center;
        outSize = size;
    }

    std::string TypeName() const override { return "BoxCollider"; }
    void Report(nlohmann::json& out) const override;
};

}  // namespace ww
