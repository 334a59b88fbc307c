#pragma once
// The parent of a level's clamps: the list of clamps in section order, and the finished
// piece's picture that switches when a section is cut through.

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace ww {

class ClampElement;
class MeshRenderer;
class Texture;

class ClampElementController : public Component {
public:
    std::vector<Handle<ClampElement>> clampElements;  // editor value, in section order
    Handle<MeshRenderer> fakeMeshRenderer;            // editor value; may be empty
    std::shared_ptr<Texture> fakeTexture;             // editor value: put into its "_BaseMap"

    // Every clamp completed (true for an empty list).
    [[nodiscard]] bool AllCompletedCheck() const;
    [[nodiscard]] std::vector<ClampElement*> Clamps() const;

    std::string TypeName() const override { return "ClampElementController"; }
};

}  // namespace ww
