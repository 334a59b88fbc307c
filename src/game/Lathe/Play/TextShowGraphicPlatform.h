#pragma once
// Shows, on its object's text, the name of the graphics interface the engine draws with.

#include "engine/core/Component.h"

namespace ww {

class TextShowGraphicPlatform : public Component {
public:
    void OnStart() override;
    std::string TypeName() const override { return "TextShowGraphicPlatform"; }
};

}  // namespace ww
