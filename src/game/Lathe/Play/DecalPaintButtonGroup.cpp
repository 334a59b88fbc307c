/*
 * Fills button records from the decal table and passes a selected record's texture on to the decal
 * painting state, when the play system has one to give.
 */
#include "game/Lathe/Play/DecalPaintButtonGroup.h"

#include "game/Lathe/Play/DecalPaintingState.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PlaySystem.h"

namespace ww {

DecalButtonData DecalPaintButtonGroup::MakeRecord(int i, Image* icon) const {
    // Used without a null check, so i must lie in 0 <= i < TableCount().
    const DecalInfo* info = decalTable->GetDecalInfo(i);
    if (icon && info->texture) icon->SetSprite(Sprite::Whole(info->texture));
    return {.texture = info->texture};
}

void DecalPaintButtonGroup::SetDecal(std::shared_ptr<Texture> texture) {
    PlaySystem* system = PlaySystem::Instance();
    if (auto* decals = system ? system->GetStateAs<DecalPaintingState>() : nullptr)
        decals->ChangeDecalTexture(std::move(texture));
}

}  // namespace ww
