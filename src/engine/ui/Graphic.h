#pragma once
// Base of the UI widgets that draw (images and texts). The UI system calls Populate once per
// frame for every enabled graphic on an active object of a canvas, in hierarchy order.

#include "engine/core/Component.h"
#include "engine/ui/UIGeometry.h"

#include <glm/vec4.hpp>

namespace ww {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Takes pointer input: blocks what lies below and makes IsPointerOverUI true.
    bool raycastTarget = true;

    virtual void Populate(UIPainter& painter) = 0;
};

}  // namespace ww
