#pragma once
// Whether every section part in a controller's list (clamps, carve pieces) is completed. A part
// already destroyed (a corner cut off with the log's end) no longer holds its section back.

#include "engine/core/Component.h"

#include <vector>

namespace ww {

template <class Part>
[[nodiscard]] bool AllCompleted(const std::vector<Handle<Part>>& parts) {
    for (const Handle<Part>& h : parts) {
        const Part* part = h.Get();
        if (part && !part->isCompleted) return false;
    }
    return true;
}

}  // namespace ww
