/*
 * Builds a button record from each colour table entry, tinting the icon on the way, and hands a
 * selected colour to the painting state.
 */
#include "game/Lathe/Play/ColorPaintButtonGroup.h"

#include "game/Lathe/Play/ColorPaintingState.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PlaySystem.h"

namespace ww {

ColorButtonData ColorPaintButtonGroup::MakeRecord(int i, Image* icon) const {
    const ColorInfo* info = colorTable->GetColorInfo(i);
    if (icon) icon->color = info->color;
    return {.color = info->color};
}

void ColorPaintButtonGroup::SetColor(const glm::vec4& color) {
    PlaySystem* system = PlaySystem::Instance();
    // Without a play system or a colour painting state the choice is dropped, not stored.
    if (auto* painting = system ? system->GetStateAs<ColorPaintingState>() : nullptr)
        painting->ChangePainterColor(color);
}

}  // namespace ww
