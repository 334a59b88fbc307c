/*
 * Makes the merge scene's meshes, materials, sprites and sounds, in stages so that a loading
 * screen can appear early. PrepareMergeArt queues drawing jobs under string keys, and HudSprite
 * later takes a finished sprite by the same key or draws it on the spot. StartMergeArt makes just
 * the loading screen's tool picture and gear; CompleteMergeArt then fills in the rest of the same
 * MergeArt, keeping what is already there. BuildMergeArt runs both stages in one call.
 */
#include "content/merge/MergeArt.h"

#include "content/assets/ArtJobs.h"
#include "content/assets/GameSounds.h"
#include "content/assets/Palette.h"
#include "content/assets/Pictures.h"
#include "content/assets/SpriteCanvas.h"
#include "content/assets/ToolShapes.h"
#include "content/assets/WorkshopMeshes.h"
#include "content/merge/MergeLayout.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace ww {
namespace {

using palette::Hex;

// A see-through material that shows one texture under a tint; a white tint leaves the picture's
// own colours.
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

// The HUD's sprites, each drawn by one recipe, whether on an art worker or here.
enum class HudSlot {
    Gear,  // the loading screen's, first
    DealFace,
    DropFace,
    ContinueFace,
    GreyCover,
    Pill,
    Panel,
    RoundBlue,
    RoundCream,
    Coin,
    Arrow,
    Star,
    Hand,
    SoundOn,
    SoundOff,
    VibroOn,
    VibroOff,
    Badge,
};

// The switch has no default, so a compiler that checks enum switches can point out a slot without
// a recipe. It touches no shared scene state here, which lets the same recipe serve a queued job
// and a direct call.
Sprite DrawHudSprite(HudSlot slot) {
    switch (slot) {
        case HudSlot::Gear:
            return DrawGearIcon(128);
        case HudSlot::DealFace:
            return DrawButtonSprite({240, 128}, 44.0f, palette::kMint, palette::kMintDark);
        case HudSlot::DropFace:
            return DrawButtonSprite({240, 128}, 44.0f, palette::kCoral, palette::kCoralDark);
        case HudSlot::ContinueFace:
            return DrawButtonSprite({240, 128}, 44.0f, palette::kSkyBlue, palette::kSkyBlueDark);
        case HudSlot::GreyCover:
            return DrawRoundedBoxSprite({128, 128}, 44.0f, palette::kGreyCover, palette::kGreyCover, 0.0f);
        case HudSlot::Pill:
            return DrawRoundedBoxSprite({128, 96}, 46.0f, Hex(0xFFF6E6, 0.96f), Hex(0x4A3222, 0.9f), 5.0f);
        case HudSlot::Panel:
            return DrawRoundedBoxSprite({192, 192}, 56.0f, palette::kPanel, palette::kPanelEdge, 8.0f);
        case HudSlot::RoundBlue:
            return DrawRoundButtonSprite(128, palette::kSkyBlue, palette::kSkyBlueDark);
        case HudSlot::RoundCream:
            return DrawRoundButtonSprite(128, palette::kButter, palette::kButterDark);
        case HudSlot::Coin:
            return DrawCoinSprite(128);
        case HudSlot::Arrow:
            return DrawArrowIcon(128);
        case HudSlot::Star:
            return DrawStarSprite(128);
        case HudSlot::Hand:
            return DrawHandSprite(160);
        case HudSlot::SoundOn:
            return DrawSoundIcon(128, true);
        case HudSlot::SoundOff:
            return DrawSoundIcon(128, false);
        case HudSlot::VibroOn:
            return DrawVibrationIcon(128, true);
        case HudSlot::VibroOff:
            return DrawVibrationIcon(128, false);
        case HudSlot::Badge:
            return DrawRoundButtonSprite(96, palette::kButter, palette::kButterDark);
    }
    return {};
}

// The key comes from the slot's number, so Gear is "hud/0". The queuing and the taking side must
// both build it here, or a prepared sprite would never be found.
std::string HudSpriteKey(HudSlot slot) {
    return "hud/" + std::to_string(static_cast<int>(slot));
}

// The prepared sprite, or one drawn here.
Sprite HudSprite(HudSlot slot) {
    // Without a prepared sprite this draws one at once, so the caller gets a picture even if
    // PrepareMergeHudSprites never ran; it just waits for the drawing.
    std::optional<Sprite> prepared = TakePrepared<Sprite>(HudSpriteKey(slot));
    return prepared ? std::move(*prepared) : DrawHudSprite(slot);
}

// Ties a slot to the MergeArt field that holds its sprite, so that one loop can fill them all.
struct HudSpriteRecipe {
    HudSlot slot;
    Sprite MergeArt::*member;
};

// A new slot needs a row here as well as a case in DrawHudSprite: without the row it is neither
// queued nor stored. The order is also the order of queuing, which is why the gear leads.
constexpr HudSpriteRecipe kHudSprites[] = {
    {HudSlot::Gear, &MergeArt::gear},
    {HudSlot::DealFace, &MergeArt::dealFace},
    {HudSlot::DropFace, &MergeArt::dropFace},
    {HudSlot::ContinueFace, &MergeArt::continueFace},
    {HudSlot::GreyCover, &MergeArt::greyCover},
    {HudSlot::Pill, &MergeArt::pill},
    {HudSlot::Panel, &MergeArt::panel},
    {HudSlot::RoundBlue, &MergeArt::roundBlue},
    {HudSlot::RoundCream, &MergeArt::roundCream},
    {HudSlot::Coin, &MergeArt::coin},
    {HudSlot::Arrow, &MergeArt::arrow},
    {HudSlot::Star, &MergeArt::star},
    {HudSlot::Hand, &MergeArt::hand},
    {HudSlot::SoundOn, &MergeArt::soundOn},
    {HudSlot::SoundOff, &MergeArt::soundOff},
    {HudSlot::VibroOn, &MergeArt::vibroOn},
    {HudSlot::VibroOff, &MergeArt::vibroOff},
    {HudSlot::Badge, &MergeArt::badge},
};

}  // namespace

std::shared_ptr<Material> LitMaterial(const char* name, float specular, float shininess) {
    auto m = Material::Create("Lit");
    m->name = name;
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    return m;
}

// The result is only partly filled: meshes, materials, sounds and the other sprites stay unset
// until CompleteMergeArt has run on it.
std::shared_ptr<MergeArt> StartMergeArt() {
    auto art = std::make_shared<MergeArt>();
    art->toolPictures = std::make_shared<ChiselSpriteData>();
    art->toolPictures->sprites[kLoadingScreenTier] =
        Sprite::Whole(DrawToolPicture(kLoadingScreenTier, kToolPictureSize));
    art->gear = HudSprite(HudSlot::Gear);
    return art;
}

// Fills the object in place, so holders of the pointer from StartMergeArt see the finished art. It
// also accepts a fresh MergeArt, since whatever the first stage would have made is created here
// when absent.
void CompleteMergeArt(MergeArt& artRef) {
    namespace L = merge_layout;
    MergeArt* art = &artRef;

    art->wood = LitMaterial("Tool wood", 0.18f, 18.0f);
    art->metal = LitMaterial("Tool metal", 0.5f, 24.0f);
    art->prop = LitMaterial("Workshop", 0.08f, 12.0f);
    art->softDot = DrawSoftDot(64);
    art->sparkle = DrawSparkle(64);
    // Needs softDot, so it comes after the dot is drawn.
    art->shadow = Decal("Contact shadow", art->softDot, Hex(0x3A2414, 0.55f));
    art->quad = MakeQuad(1.0f, 1.0f);

    if (!art->toolPictures) art->toolPictures = std::make_shared<ChiselSpriteData>();
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        const auto t = static_cast<std::size_t>(tier);
        ToolMeshParts parts = BuildToolMeshParts(tier);
        const std::string name = ToolShapeForTier(tier).name;
        // The height spans handle and blade together: with wood from -1.0 to 0.2 and metal from
        // 0.1 to 1.5, it is 1.5 - (-1.0) = 2.5.
        art->toolHeight[t] = std::max(parts.wood.BoundsMax().y, parts.metal.BoundsMax().y) -
                             std::min(parts.wood.BoundsMin().y, parts.metal.BoundsMin().y);
        art->toolWood[t] = ToMesh(parts.wood, (name + " handle").c_str());
        art->toolMetal[t] = ToMesh(parts.metal, (name + " blade").c_str());
        art->badgeMaterials[t] = Decal("Tier badge", DrawTierBadge(tier, kTierBadgeSize), glm::vec4(1.0f));
        // Skips a picture that is already in the map, such as the loading screen's tool from the
        // first stage.
        if (art->toolPictures->sprites.count(tier) == 0) {
            art->toolPictures->sprites[tier] = Sprite::Whole(DrawToolPicture(tier, kToolPictureSize));
        }
    }

    art->cellTile = BuildCellTileMesh(L::kTileSize);
    // The grid's full extent plus 0.5 in each direction, which leaves a rim of 0.25 on every side
    // when the cells are centred.
    const glm::vec2 traySize(static_cast<float>(L::kColumns) * L::kCellPitch.x + 0.5f,
                             static_cast<float>(L::kRows) * L::kCellPitch.y + 0.5f);
    // Each tray takes the wood pair of its own index, so there must be no more trays than the ten
    // rows of kTrayWoods.
    for (std::size_t i = 0; i < art->trays.size(); ++i) {
        art->trays[i] = BuildBoardTrayMesh(traySize, Hex(kTrayWoods[i][0]), Hex(kTrayWoods[i][1]));
    }
    art->table = BuildTableMesh({34.0f, 44.0f});
    art->log = BuildLogMesh(L::kLogLength, L::kLogRadius);
    art->trophy = ToMesh(BuildTrophyData(palette::kGold), "Trophy");

    for (const HudSpriteRecipe& recipe : kHudSprites) {
        Sprite& slot = art->*recipe.member;
        // An empty texture marks a sprite not made yet; the gear from the first stage is kept
        // rather than drawn twice.
        if (!slot.texture) slot = HudSprite(recipe.slot);
    }
    // Must follow the loop above, which is what fills in the hand's texture.
    art->handMaterial = Decal("Pointing hand", art->hand.texture, glm::vec4(1.0f));

    art->sounds = BuildGameSounds();
}

std::shared_ptr<const MergeArt> BuildMergeArt() {
    std::shared_ptr<MergeArt> art = StartMergeArt();
    CompleteMergeArt(*art);
    return art;
}

void PrepareMergeHudSprites() {
    for (const HudSpriteRecipe& recipe : kHudSprites) {
        // The job's std::any has to hold a Sprite, the type that HudSprite asks for under this
        // key. The slot is captured by value, so the job does not depend on the loop variable when
        // it runs later.
        PrepareArt(HudSpriteKey(recipe.slot), [slot = recipe.slot] { return std::any(DrawHudSprite(slot)); });
    }
}

// Queues the work ahead of StartMergeArt and CompleteMergeArt. The order of the calls is the order
// of queuing, so what the loading screen shows goes in before the remaining tools, badges and
// sounds.
void PrepareMergeArt() {
    // The longest first: the music loop takes about as long as all the rest together.
    PrepareSound(AudioManager::AudioEnums::Background);
    // The loading screen: its texts' font (found through fontconfig, read from disk), its tool.
    PrepareArt("font/ui", [] { return std::any(Font::Default()); });
    PrepareToolPicture(kLoadingScreenTier);
    PrepareMergeHudSprites();
    // Run for its effect on the picture font alone; the empty result carries nothing to take.
    PrepareArt("font/pictures", [] {
        WarmPictureFont();
        return std::any();
    });
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        // The loading screen's tool was queued above, so it is left out here.
        if (tier != kLoadingScreenTier) PrepareToolPicture(tier);
    }
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        PrepareTierBadge(tier);
    }
    for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
        const auto sound = static_cast<AudioManager::AudioEnums>(i);
        // The background music already went in first.
        if (sound != AudioManager::AudioEnums::Background) PrepareSound(sound);
    }
}

}  // namespace ww
