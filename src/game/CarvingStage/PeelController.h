#pragma once
// The bark skins of a level's log, two per section: a flat one that fades and a curved one that
// falls off.

#include "engine/core/Component.h"

#include <vector>

namespace ww {

class PeelElement;

class PeelController : public Component {
public:
    std::vector<Handle<PeelElement>> peelElements;       // editor value, flat skins by section
    std::vector<Handle<PeelElement>> peelCurveElements;  // editor value, curved skins by section

    std::string TypeName() const override { return "PeelController"; }
};

}  // namespace ww
