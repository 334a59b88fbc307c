/*
 * Fills a button's icon and record from the chisel table, and passes a picked chisel to the
 * turning state, dropping the pick when there is no such state.
 */
#include "game/Lathe/Play/ChiselButtonGroup.h"

#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TurningState.h"

namespace ww {

ChiselButtonData ChiselButtonGroup::MakeRecord(int i, Image* icon) const {
    // Needs 0 <= i < TableCount(), as the lookup returns null outside that range.
    const ChiselInfo* info = chiselTabel->GetChiselInfoAtIndex(i);
    if (icon && info->buttonTexture) icon->SetSprite(Sprite::Whole(info->buttonTexture));
    return {.chiselTemplate = info->chiselTemplate};
}

void ChiselButtonGroup::SetChisel(const Template& chiselTemplate) {
    PlaySystem* system = PlaySystem::Instance();
    if (auto* turning = system ? system->GetStateAs<TurningState>() : nullptr) turning->ReplaceChisel(chiselTemplate);
}

}  // namespace ww
