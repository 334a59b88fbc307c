#pragma once
// The publisher's analytics package as the merge board sees it: two reports, nothing read
// back. Each report becomes one JSON event for the current client (by default a
// JsonLinesAnalyticsClient writing into the game's data directory). Values the caller leaves
// out are written as null.

#include "game/Analytics/AnalyticsClient.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace ww {

class VexoAnalytics {
public:
    static void MissionCompleted(bool isTutorial, const std::string& missionType, const std::string& missionName,
                                 const std::string& missionID, std::optional<int> userScore,
                                 std::optional<int> attemptNum = std::nullopt,
                                 const std::optional<nlohmann::json>& additionalData = std::nullopt,
                                 std::optional<int> reward = std::nullopt);

    static void LevelComplete(int level, std::optional<int> attemptNum, std::optional<int> score,
                              std::optional<int> reward, const std::optional<std::string>& levelCollection1,
                              const std::optional<std::string>& levelCollection2, const std::string& missionType,
                              const std::string& missionName,
                              const std::optional<nlohmann::json>& additionalData = std::nullopt,
                              std::optional<bool> isTutorial = std::nullopt);

    // Replaces the client; null restores the default file client.
    static void SetClient(std::shared_ptr<AnalyticsClient> client);
    [[nodiscard]] static AnalyticsClient& Client();
};

}  // namespace ww
