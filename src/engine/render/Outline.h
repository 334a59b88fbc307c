#pragma once
// Outlines every mesh renderer on its object and below: each mesh is drawn once more, inside out
// (front faces culled), pushed out along smoothed normals by `width` screen pixels (times the
// screen's DPI scale) in `color`. Width 0 draws nothing.

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

class Outline : public Component {
public:
    float width = 0.0f;                        // pixels at DPI scale 1
    glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};  // a warm highlight

    // The hull drawn for `mesh`: the same triangles with normals averaged over vertices that share
    // a position, so that hard edges do not open gaps. Cached per mesh version.
    Mesh& HullFor(const Mesh& mesh);

    std::string TypeName() const override { return "Outline"; }
    void Report(nlohmann::json& out) const override;

private:
    struct Hull {
        std::uint64_t meshUid = 0;
        std::uint64_t meshVersion = 0;
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<Hull> hulls_;
};

}  // namespace ww
