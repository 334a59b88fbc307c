#pragma once
#include "engine/physics/Collider.h"

#include <glm/vec3.hpp>

namespace ww {

// An oriented box. Centre and size may change at any time; the world sees the change at the
// next physics step or scene query.
class BoxCollider final : public Collider {
public:
    // In the object's local space, before scale. (0, 0, 0) at first.
    [[nodiscard]] const glm::vec3& Center() const { return center_; }
    void SetCenter(const glm::vec3& center) {
        if (center == center_) return;
        center_ = center;
        MarkChanged();
    }
    // Edge lengths before scale; negative values count as positive. (1, 1, 1) at first.
    [[nodiscard]] const glm::vec3& Size() const { return size_; }
    void SetSize(const glm::vec3& size) {
        if (size == size_) return;
        size_ = size;
        MarkChanged();
    }

    void LocalBox(glm::vec3& outCenter, glm::vec3& outSize) const override {
        outCenter = center_;
        outSize = size_;
    }

    std::string TypeName() const override { return "BoxCollider"; }
    void Report(nlohmann::json& out) const override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace ww
