/*
 * Both methods pass over destroyed clamps, so a lost one neither blocks completion nor appears in
 * the list.
 */
#include "game/CarvingStage/ClampElementController.h"

#include "game/CarvingStage/AllCompleted.h"
#include "game/CarvingStage/ClampElement.h"

namespace ww {

bool ClampElementController::AllCompletedCheck() const {
    return AllCompleted(clampElements);
}

std::vector<ClampElement*> ClampElementController::Clamps() const {
    std::vector<ClampElement*> out;
    // Skipping shifts later entries: with clamp 1 of three gone, section 2 sits at index 1.
    for (const Handle<ClampElement>& h : clampElements) {
        if (ClampElement* clamp = h.Get()) out.push_back(clamp);
    }
    return out;
}

}  // namespace ww
