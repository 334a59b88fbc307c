#pragma once
// Everything the merge scene draws and plays, made once per scene build and shared by every
// copy of every template: tool meshes and pictures per tier, the workshop props, materials,
// HUD sprites, particle textures and the sound clips.

#include "engine/ui/Sprite.h"
#include "game/MergeBoard/ChiselSpriteData.h"
#include "game/Periphery/AudioManager.h"

#include <array>
#include <map>
#include <memory>

namespace ww {

class AudioClip;
class Material;
class Mesh;
class Texture;
struct StageArt;

// A lit material of the merge scene's look: `specular` strength and `shininess` exponent.
[[nodiscard]] std::shared_ptr<Material> LitMaterial(const char* name, float specular, float shininess);

struct MergeArt {
    static constexpr int kTiers = 11;  // tiers 0 to 10

    // --- tools -----------------------------------------------------------------------------------
    std::array<std::shared_ptr<Mesh>, kTiers> toolWood;
    std::array<std::shared_ptr<Mesh>, kTiers> toolMetal;
    std::array<float, kTiers> toolHeight{};  // mesh height in tool units (centred on the origin)
    std::array<std::shared_ptr<Material>, kTiers> badgeMaterials;
    std::shared_ptr<ChiselSpriteData> toolPictures;  // tier -> picture, for the HUD and the panel

    std::shared_ptr<Material> wood;          // turned handles
    std::shared_ptr<Material> metal;         // blades, ferrules, gems
    std::shared_ptr<Material> prop;          // tiles, trays, table, log
    std::shared_ptr<Material> shadow;        // soft contact shadows
    std::shared_ptr<Material> handMaterial;  // the tutorial's pointing hand, drawn over the board

    std::shared_ptr<Mesh> quad;  // 1 x 1, facing +z
    std::shared_ptr<Mesh> cellTile;
    std::array<std::shared_ptr<Mesh>, 10> trays;  // one wood per level, cycling
    std::shared_ptr<Mesh> table;
    std::shared_ptr<Mesh> log;
    std::shared_ptr<Mesh> trophy;  // the finished carving shown when a level ends

    // --- particles -------------------------------------------------------------------------------
    std::shared_ptr<Texture> softDot;
    std::shared_ptr<Texture> sparkle;

    // --- HUD -------------------------------------------------------------------------------------
    Sprite dealFace, dropFace, continueFace, greyCover;
    Sprite pill, panel;
    Sprite roundBlue, roundCream;
    Sprite coin, gear, arrow, star, hand;
    Sprite soundOn, soundOff, vibroOn, vibroOff;
    Sprite badge;  // the small round tier badge of the Deal button

    // --- sound -----------------------------------------------------------------------------------
    std::map<AudioManager::AudioEnums, std::shared_ptr<AudioClip>> sounds;

    // The stage's own materials and meshes, made from this art by the stage templates when they
    // first need them (on the main thread). A copy of the art starts without: it may be filled in
    // further, and its stage art is made from what it holds then.
    struct StageArtSlot {
        StageArtSlot() = default;
        StageArtSlot(const StageArtSlot&) {}
        StageArtSlot& operator=(const StageArtSlot& other) {
            if (this != &other) value.reset();
            return *this;
        }
        std::shared_ptr<const StageArt> value;
    };
    mutable StageArtSlot stageArt;
};

// The art of the loading screen (the tool picture it shows, the gear), the rest still empty: the
// scene shows its loading screen with this while CompleteMergeArt makes everything else.
[[nodiscard]] std::shared_ptr<MergeArt> StartMergeArt();
// Fills in the rest of `art`; what StartMergeArt made is kept.
void CompleteMergeArt(MergeArt& art);
// Both at once.
[[nodiscard]] std::shared_ptr<const MergeArt> BuildMergeArt();

// Queues the HUD's sprites on the art workers (see ArtJobs.h), the loading screen's first.
void PrepareMergeHudSprites();
// Starts every job of the merge scene not already waiting to be taken. Cheap to call again.
void PrepareMergeArt();

}  // namespace ww
