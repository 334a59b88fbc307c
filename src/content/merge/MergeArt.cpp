#include "content/merge/MergeArt.h"

#include "content/assets/GameSounds.h"
#include "content/assets/Palette.h"
#include "content/assets/Pictures.h"
#include "content/assets/ToolShapes.h"
#include "content/assets/WorkshopMeshes.h"
#include "content/merge/MergeLayout.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"

namespace ww {
namespace {

using palette::Hex;

std::shared_ptr<Material> Decal(const char* name, std::shared_ptr<Texture> texture, const glm::vec4& tint) {
    auto m = Material::Create("Transparent");
    m->name = name;
    m->SetTexture("_MainTex", std::move(texture));
    m->SetColor("_Color", tint);
    return m;
}

// The tray's wood changes from level to level, so that a new level reads as a new bench.
constexpr std::uint32_t kTrayWoods[10][2] = {
    {0x9C643B, 0x7A4A2A},  // walnut
    {0xB4583A, 0x8A3C26},  // cherry
    {0x8C6A45, 0x6B4E31},  // smoked oak
    {0xA8743F, 0x80552B},  // teak
    {0x6E5A7E, 0x54435F},  // stained ash
    {0x5F7A5A, 0x465C43},  // olive-stained beech
    {0x9A4A3C, 0x733329},  // mahogany
    {0x4F6F8F, 0x3B546D},  // blue-stained pine
    {0xB08A52, 0x8A6A3A},  // ash
    {0x5A3A2E, 0x3F281F},  // rosewood
};

}  // namespace

std::shared_ptr<Material> LitMaterial(const char* name, float specular, float shininess) {
    auto m = Material::Create("Lit");
    m->name = name;
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    return m;
}


std::shared_ptr<const MergeArt> BuildMergeArt() {
    namespace L = merge_layout;
    auto art = std::make_shared<MergeArt>();

    art->wood = LitMaterial("Tool wood", 0.18f, 18.0f);
    art->metal = LitMaterial("Tool metal", 0.5f, 24.0f);
    art->prop = LitMaterial("Workshop", 0.08f, 12.0f);
    art->softDot = DrawSoftDot(64);
    art->sparkle = DrawSparkle(64);
    art->shadow = Decal("Contact shadow", art->softDot, Hex(0x3A2414, 0.55f));
    art->quad = MakeQuad(1.0f, 1.0f);

    art->toolPictures = std::make_shared<ChiselSpriteData>();
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        const auto t = static_cast<std::size_t>(tier);
        ToolMeshParts parts = BuildToolMeshParts(tier);
        const std::string name = ToolShapeForTier(tier).name;
        art->toolHeight[t] = std::max(parts.wood.BoundsMax().y, parts.metal.BoundsMax().y) -
                             std::min(parts.wood.BoundsMin().y, parts.metal.BoundsMin().y);
        art->toolWood[t] = ToMesh(parts.wood, (name + " handle").c_str());
        art->toolMetal[t] = ToMesh(parts.metal, (name + " blade").c_str());
        art->badgeMaterials[t] = Decal("Tier badge", DrawTierBadge(tier, 96), glm::vec4(1.0f));
        art->toolPictures->sprites[tier] = Sprite::Whole(DrawToolPicture(tier, 256));
    }

    art->cellTile = BuildCellTileMesh(L::kTileSize);
    const glm::vec2 traySize(static_cast<float>(L::kColumns) * L::kCellPitch.x + 0.5f,
                             static_cast<float>(L::kRows) * L::kCellPitch.y + 0.5f);
    for (std::size_t i = 0; i < art->trays.size(); ++i) {
        art->trays[i] = BuildBoardTrayMesh(traySize, Hex(kTrayWoods[i][0]), Hex(kTrayWoods[i][1]));
    }
    art->table = BuildTableMesh({34.0f, 44.0f});
    art->log = BuildLogMesh(L::kLogLength, L::kLogRadius);
    art->trophy = ToMesh(BuildTrophyData(palette::kGold), "Trophy");

    art->dealFace = DrawButtonSprite({240, 128}, 44.0f, palette::kMint, palette::kMintDark);
    art->dropFace = DrawButtonSprite({240, 128}, 44.0f, palette::kCoral, palette::kCoralDark);
    art->continueFace = DrawButtonSprite({240, 128}, 44.0f, palette::kSkyBlue, palette::kSkyBlueDark);
    art->greyCover = DrawRoundedBoxSprite({128, 128}, 44.0f, palette::kGreyCover, palette::kGreyCover, 0.0f);
    art->pill = DrawRoundedBoxSprite({128, 96}, 46.0f, Hex(0xFFF6E6, 0.96f), Hex(0x4A3222, 0.9f), 5.0f);
    art->panel = DrawRoundedBoxSprite({192, 192}, 56.0f, palette::kPanel, palette::kPanelEdge, 8.0f);
    art->roundBlue = DrawRoundButtonSprite(128, palette::kSkyBlue, palette::kSkyBlueDark);
    art->roundCream = DrawRoundButtonSprite(128, palette::kButter, palette::kButterDark);
    art->coin = DrawCoinSprite(128);
    art->gear = DrawGearIcon(128);
    art->arrow = DrawArrowIcon(128);
    art->star = DrawStarSprite(128);
    art->hand = DrawHandSprite(160);
    art->handMaterial = Decal("Pointing hand", art->hand.texture, glm::vec4(1.0f));
    art->soundOn = DrawSoundIcon(128, true);
    art->soundOff = DrawSoundIcon(128, false);
    art->vibroOn = DrawVibrationIcon(128, true);
    art->vibroOff = DrawVibrationIcon(128, false);
    art->badge = DrawRoundButtonSprite(96, palette::kButter, palette::kButterDark);

    art->sounds = BuildGameSounds();
    return art;
}

}  // namespace ww
