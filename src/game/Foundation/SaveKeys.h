#pragma once
// Every key the merge game keeps on the device, in one place. Readers pass the default noted
// here; a key that is missing (fresh install, or after the wipe) reads that default. The one
// wipe, LevelManager::ClearProgress on a first start, deletes the save store's file and every
// preference entry together and resets the values held in memory to the same defaults. The
// lathe's player file is separate and is not touched by it.

#include <string>
#include <string_view>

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
// OrderedMap<int, bool>, bark index -> knocked off; default: the wood's editor value of barkSave.
inline constexpr std::string_view BarkSave = "BarkSave";
// std::vector<float>, carve weight per blend shape; default: the wood's editor value of blendWeightList.
inline constexpr std::string_view BlendWeightList = "BlendWeightList";
// int, the level whose log "BarkSave", "BlendWeightList" and the wood collider segments
// describe; default 0 (none). A log of another level clears those entries before reading them.
inline constexpr std::string_view CarveLevel = "CarveLevel";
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

}  // namespace ww
