#pragma once
// One bark skin of a section. Peeling fades its "_Peeling" property from 0 (intact) to 1; a
// curved skin then drops off the log before it is switched off.

#include "engine/core/Component.h"
#include "engine/render/MaterialProperties.h"

namespace ww {

class MeshRenderer;

class PeelElement : public Component {
public:
    static constexpr float kPeelSeconds = 1.5f;
    static constexpr float kFallSeconds = 3.0f;

    Handle<MeshRenderer> _renderer;  // the renderer on the same object; fetched on creation
    MaterialProperties mbpPeel;      // per-renderer properties, made on creation
    bool isPeeled = false;

    void OnCreate() override;

    // Starts peeling this skin (once: a peeled skin ignores later calls).
    void ChangeMaterial(bool isCurve);

    std::string TypeName() const override { return "PeelElement"; }

private:
    void WritePeeling(float value);
};

}  // namespace ww
