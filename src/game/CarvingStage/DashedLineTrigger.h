#pragma once
// A dashed marker line that hides while a carve piece overlaps it.

#include "engine/core/Component.h"

namespace ww {

class MeshRenderer;

class DashedLineTrigger : public Component {
public:
    Handle<MeshRenderer> _renderer;  // on the same object; fetched on creation

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    std::string TypeName() const override { return "DashedLineTrigger"; }
};

}  // namespace ww
