/*
 * Paint() caches the populated triangles in runs_ and appends them with the current clip, so
 * LookChanged() runs on every paint.
 */
#include "engine/ui/Graphic.h"

namespace ww {

void Graphic::Paint(UIDrawList& list, const UIPlacement& placement) {
    const bool changed = LookChanged();
    if (changed || !painted_ || !SamePlacement(placement, placement_)) {
        runs_.Clear();
        placement_ = placement;
        UIPainter painter(runs_, placement_);
        Populate(painter);
        painted_ = true;
    }
    list.Append(runs_, placement.clip);
}

}  // namespace ww
