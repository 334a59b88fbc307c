/*
 * Holds the scene's single registered manager and gets a level ready for play. Load settles the
 * player record first, because the level number in it picks the pattern that is then published
 * through PatternShape::Run() for other code to use.
 */
#include "game/Lathe/Play/TurningLevelManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Lathe/Play/SceneInstance.h"

#include <nlohmann/json.hpp>

namespace ww {

TurningLevelManager* TurningLevelManager::Instance() {
    return SceneInstance<TurningLevelManager>::Get("LevelManager");
}

void TurningLevelManager::OnCreate() {
    if (!SceneInstance<TurningLevelManager>::Register(this)) engine().Destroy(&sceneObject());
}

void TurningLevelManager::OnDestroy() {
    // A duplicate turned away in OnCreate also ends here, and must not clear the registration of
    // the manager that stays.
    if (SceneInstance<TurningLevelManager>::Registered() == this) SceneInstance<TurningLevelManager>::Clear();
}

PlayerData& TurningLevelManager::MutablePlayerData() {
    if (!playerData) playerData.emplace();
    return *playerData;
}

// The result points into the map held by patterns, so it is valid only as long as that map is.
const PatternShape* TurningLevelManager::FindPattern(int levelIndex) const {
    if (!patterns) return nullptr;
    const auto it = patterns->find(PatternShape::ResourceName(levelIndex));
    return it == patterns->end() ? nullptr : &it->second;
}

void TurningLevelManager::Load(bool forceLoading) {
    if (!needToReload && !forceLoading) return;
    needToReload = false;
    PlayerData::Run().FilePath =
        persistentDataPath.empty() ? std::filesystem::path{} : persistentDataPath / PlayerData::kFileName;

    if (!playerData) playerData = PlayerData::Load(maxLevelIndex).record;
    // A stored level may lie outside the levels there are; both ends lead back to the first.
    if (playerData->levelIndex > maxLevelIndex || playerData->levelIndex < 1) playerData->levelIndex = 1;

    const PatternShape* pattern = FindPattern(playerData->levelIndex);
    if (pattern == nullptr) {
        LogError("Lathe level " + std::to_string(playerData->levelIndex) + " has no pattern asset \"" +
                 PatternShape::ResourceName(playerData->levelIndex) + "\"; it cannot be passed");
    }
    // Assigned even when null, so the pattern of the level before does not linger.
    PatternShape::Run().Current = pattern;
}

void TurningLevelManager::Report(nlohmann::json& out) const {
    out["levelIndex"] = GetPlayerData().levelIndex;
    out["moneyScore"] = GetPlayerData().moneyScore;
    out["needToReload"] = needToReload;
}

}  // namespace ww
