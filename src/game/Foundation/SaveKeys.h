#pragma once
// Every key the merge game keeps on the device, in one place. Readers pass the default noted
// here; a key that is missing (fresh install, or after the wipe) reads that default. The one
// wipe, LevelManager::ClearProgress on a first start, deletes the save store's file and every
// preference entry together and resets the values held in memory to the same defaults. The
// lathe's player file is separate and is not touched by it.

#include <limits>
#include <string>
#include <string_view>

#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"

namespace ww {

// File names of the two stores, inside the data directory.
namespace StoreFiles {
inline constexpr std::string_view SaveStore = "save.json";
inline constexpr std::string_view PreferenceStore = "preferences.json";
}  // namespace StoreFiles

// Save store (SaveStore).
namespace SaveKeys {
// int; default: the in-memory GoldManager::currentGold (100 at a fresh start).
inline constexpr std::string_view CurrentGold = "CurrentGold";
// int; default: the in-memory GoldManager::dealPrice (100 at a fresh start).
inline constexpr std::string_view DealPrice = "DealPrice";
// int, highest tier unlocked by a merge; default 1.
inline constexpr std::string_view MergableLevel = "MergableLevel";
// int, level number; default 1.
inline constexpr std::string_view CurrentLevel = "CurrentLevel";
// OrderedMap<glm::vec2, int>, grid cell id -> tier, rebuilt in enumeration order; default empty.
inline constexpr std::string_view AllMergablesList = "AllMergablesList";
// int, 0 = tutorial not finished, 1 = finished; default 0.
inline constexpr std::string_view TutorialState = "TutorialState";
// int, the deal price the tutorial's last step waits to see paid: after the first merge it
// points at Drop until the gold covers the price, then at Deal, until a purchase raises the
// price; default 0 (no such step: a tutorial finished before it existed stays finished).
inline constexpr std::string_view FirstPurchasePrice = "FirstPurchasePrice";
// OrderedMap<int, bool>, bark index -> knocked off; default: the wood's editor value of barkSave.
inline constexpr std::string_view BarkSave = "BarkSave";
// std::vector<float>, carve weight per blend shape; default: the wood's editor value of blendWeightList.
inline constexpr std::string_view BlendWeightList = "BlendWeightList";
// int, the level whose log "BarkSave", "BlendWeightList" and the wood collider segments
// describe; default 0 (none). A log of another level clears those entries before reading them.
inline constexpr std::string_view CarveLevel = "CarveLevel";
// The rest of that level's carving, stamped by "CarveLevel" like the log's entries above:
// std::vector<float>, local y scale of each section's carve piece (how far it is thinned);
// default empty (the pieces as built).
inline constexpr std::string_view CarvePieceScales = "CarvePieceScales";
// std::vector<float>, local height of each section's clamp; default empty (as built).
inline constexpr std::string_view ClampHeights = "ClampHeights";
// OrderedMap<int, bool>, section -> its clamp is completed (piece cut through, or end cut off);
// default empty (none).
inline constexpr std::string_view CompletedClamps = "CompletedClamps";
// OrderedMap<int, bool>, section -> its bark skins are peeled; default empty (none).
inline constexpr std::string_view PeeledSections = "PeeledSections";
// int, the level whose stage was completed (its level-end panel is due until it is continued);
// default 0 (none).
inline constexpr std::string_view FinishedLevel = "FinishedLevel";
// int, the drops (Drop pressed) made on the level "LevelDropsLevel" names; default 0. The
// level-complete panel's stars stand for it.
inline constexpr std::string_view LevelDrops = "LevelDrops";
// int, the level whose drops "LevelDrops" counts; default 0 (none).
inline constexpr std::string_view LevelDropsLevel = "LevelDropsLevel";

// The range every stored value is checked against as it is read (GameStores installs them);
// a value outside reads as the nearest end of its range, with one error line.
// Gold is never below 0 (a purchase needs the gold to cover the price) and the price never
// below its start; both saturate at the int limit rather than overflow.
inline constexpr int MinGold = 0;
inline constexpr int MaxGold = std::numeric_limits<int>::max();
inline constexpr int MinDealPrice = 100;
inline constexpr int MaxDealPrice = std::numeric_limits<int>::max();
// Tiers 1 to 9 come from play; 10 stays readable (the tool table has it, and older saves may).
inline constexpr int MinTier = 1;
inline constexpr int MaxTier = 10;
// The highest tier a merge unlocks is 9.
inline constexpr int MaxMergableLevel = 9;
// Far more levels than anyone plays, and far enough from the int limit that counting on from
// it cannot overflow.
inline constexpr int MaxCurrentLevel = 100000;
// A board holds a few dozen cells; a stored layout with more entries than this was not
// written by the game.
inline constexpr int MaxLayoutEntries = 1024;
// A carve weight runs from 0 (uncut) to the log's deepest cut (Wood::kMaxWeight).
inline constexpr float MaxBlendWeight = 101.0f;
// A carve piece only thins from its built scale (1); a clamp moves within a few units of the log.
inline constexpr float MaxPieceScale = 1.0f;
inline constexpr float MaxClampHeight = 100.0f;
}  // namespace SaveKeys

// Preference store (PreferenceStore).
namespace PreferenceKeys {
// int, 0 = sound on, above 0 = off; default 0.
inline constexpr std::string_view SoundOnOffCheck = "SoundOnOffCheck";
// int, 0 = vibration on, above 0 = off; default 0.
inline constexpr std::string_view VibroOnOffCheck = "VibroOnOffCheck";
// float, height (size along y) of one wood collider segment; default 2.39.
inline constexpr float WoodColliderDefaultHeight = 2.39f;

// The key of a wood collider segment: its scene object's name immediately followed by its
// index in Wood::woodColliders in decimal, counting from 0 ("Seg" at index 3 -> "Seg3").
inline std::string WoodColliderKey(std::string_view objectName, int index) {
    return std::string(objectName) + std::to_string(index);
}
}  // namespace PreferenceKeys

// Which keys the game reads and what each may hold; given to both stores before they load.
inline void ApplyStoreRules(SaveStore& save, PreferenceStore& preferences) {
    save.SetKnownKeys({std::string(SaveKeys::CurrentGold), std::string(SaveKeys::DealPrice),
                       std::string(SaveKeys::MergableLevel), std::string(SaveKeys::CurrentLevel),
                       std::string(SaveKeys::AllMergablesList), std::string(SaveKeys::TutorialState),
                       std::string(SaveKeys::BarkSave), std::string(SaveKeys::BlendWeightList),
                       std::string(SaveKeys::CarveLevel), std::string(SaveKeys::CarvePieceScales),
                       std::string(SaveKeys::ClampHeights), std::string(SaveKeys::CompletedClamps),
                       std::string(SaveKeys::PeeledSections), std::string(SaveKeys::FinishedLevel),
                       std::string(SaveKeys::FirstPurchasePrice), std::string(SaveKeys::LevelDrops),
                       std::string(SaveKeys::LevelDropsLevel)});
    save.SetRange(SaveKeys::CurrentGold, SaveKeys::MinGold, SaveKeys::MaxGold);
    save.SetRange(SaveKeys::DealPrice, SaveKeys::MinDealPrice, SaveKeys::MaxDealPrice);
    save.SetRange(SaveKeys::MergableLevel, 1, SaveKeys::MaxMergableLevel);
    save.SetRange(SaveKeys::CurrentLevel, 1, SaveKeys::MaxCurrentLevel);
    save.SetRange(SaveKeys::BlendWeightList, 0, SaveKeys::MaxBlendWeight);
    save.SetRange(SaveKeys::CarveLevel, 0, SaveKeys::MaxCurrentLevel);
    save.SetRange(SaveKeys::CarvePieceScales, 0, SaveKeys::MaxPieceScale);
    save.SetRange(SaveKeys::ClampHeights, -SaveKeys::MaxClampHeight, SaveKeys::MaxClampHeight);
    save.SetRange(SaveKeys::FinishedLevel, 0, SaveKeys::MaxCurrentLevel);
    save.SetRange(SaveKeys::FirstPurchasePrice, 0, SaveKeys::MaxDealPrice);
    save.SetRange(SaveKeys::LevelDrops, 0, SaveKeys::MaxCurrentLevel);
    save.SetRange(SaveKeys::LevelDropsLevel, 0, SaveKeys::MaxCurrentLevel);
    // No range for "TutorialState": any value but 0 counts as finished, so a damaged one never
    // takes the player for a newcomer and wipes their progress. Only an exact stored 0 (or no
    // entry) is a newcomer: a value of the wrong type (true, 1.0, null) or one given twice is
    // mended to 1, since the game only ever writes 1 there, rather than dropped to the 0 of a
    // first start.
    save.SetMendedValue(SaveKeys::TutorialState, 1);
    // The wood collider keys are made from object names; only the two settings are fixed.
    preferences.SetKnownKeys(
        {std::string(PreferenceKeys::SoundOnOffCheck), std::string(PreferenceKeys::VibroOnOffCheck)});
    // 0 is on and anything above 0 is off; nothing below 0 was ever written.
    preferences.SetRange(PreferenceKeys::SoundOnOffCheck, 0, std::numeric_limits<int>::max());
    preferences.SetRange(PreferenceKeys::VibroOnOffCheck, 0, std::numeric_limits<int>::max());
}

}  // namespace ww
