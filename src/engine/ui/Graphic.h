#pragma once
// Base of the UI widgets that draw (images and texts). The UI system paints every enabled
// graphic on an active object of a canvas once per frame, in hierarchy order.
//
// A graphic keeps the screen triangles of its last paint and hands them out again while
// neither its look (LookChanged) nor its placement changed; Populate only runs when one did.

#include "engine/core/Component.h"
#include "engine/ui/UIGeometry.h"

#include <glm/vec4.hpp>

namespace ww {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Takes pointer input: blocks what lies below and makes IsPointerOverUI true.
    bool raycastTarget = true;

    // Builds the triangles in rectangle space through the painter.
    virtual void Populate(UIPainter& painter) = 0;

    // Adds this graphic's triangles at `placement` to the list, populating anew when needed.
    void Paint(UIDrawList& list, const UIPlacement& placement);
    // The next paint populates anew (for state that LookChanged cannot see).
    void SetDirty() { painted_ = false; }

protected:
    // True when Populate may draw differently from the last paint; records the state it
    // compared for the next call (it is called once per paint, before any Populate). A
    // widget that cannot tell returns true and is populated every frame.
    virtual bool LookChanged() { return true; }

private:
    bool painted_ = false;
    UIPlacement placement_;
    UIRuns runs_;
};

}  // namespace ww
