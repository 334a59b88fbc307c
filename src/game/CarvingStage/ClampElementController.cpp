#include "game/CarvingStage/ClampElementController.h"

#include "game/CarvingStage/ClampElement.h"

namespace ww {

bool ClampElementController::AllCompletedCheck() const {
    for (const Handle<ClampElement>& h : clampElements) {
        const ClampElement* clamp = h.Get();
        if (clamp && !clamp->isCompleted) return false;
    }
    return true;
}

std::vector<ClampElement*> ClampElementController::Clamps() const {
    std::vector<ClampElement*> out;
    for (const Handle<ClampElement>& h : clampElements) {
        if (ClampElement* clamp = h.Get()) out.push_back(clamp);
    }
    return out;
}

}  // namespace ww
