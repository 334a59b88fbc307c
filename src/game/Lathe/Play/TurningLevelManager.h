#pragma once
// Prepares each lathe level: the player record (read back from its file once per scene, then kept
// across level starts so that a run carries its progress) and the level's target pattern.

#include "engine/core/Component.h"
#include "game/Lathe/Geometry/PatternShape.h"
#include "game/Lathe/Play/PlayerData.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ww {

// The pattern assets by resource name ("Patterns/1", ...); the store keeps them alive.
using PatternResources = std::map<std::string, PatternShape, std::less<>>;

class TurningLevelManager : public Component {
public:
    int maxLevelIndex = 10;  // editor value: a record beyond it starts over at level 1
    // Editor values: where the player file lives (empty: memory only) and the pattern assets.
    std::filesystem::path persistentDataPath;
    std::shared_ptr<const PatternResources> patterns;

    // The scene's manager: the registered one, else the one in the scene, else a new one on an
    // object named "LevelManager".
    [[nodiscard]] static TurningLevelManager* Instance();

    // The current record; a default one before the first Load.
    [[nodiscard]] const PlayerData& GetPlayerData() const { return playerData ? *playerData : kNoRecord; }
    [[nodiscard]] PlayerData& MutablePlayerData();
    [[nodiscard]] bool HasRecord() const { return playerData.has_value(); }
    [[nodiscard]] bool NeedToReload() const { return needToReload; }
    void SetNeedToReload(bool value) { needToReload = value; }

    // Prepares a level: with forceLoading, or when a reload is due. The first load reads the
    // player file; later ones keep the record the run has built. Then the level is brought into
    // 1..maxLevelIndex and PatternShape::Run().Current set to its pattern (null, with one error line,
    // when it has none).
    void Load(bool forceLoading);

    // The pattern asset of a level, or null.
    [[nodiscard]] const PatternShape* FindPattern(int levelIndex) const;

    void OnCreate() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "TurningLevelManager"; }
    void Report(nlohmann::json& out) const override;

private:
    static inline const PlayerData kNoRecord{};

    std::optional<PlayerData> playerData;
    bool needToReload = true;
};

}  // namespace ww
