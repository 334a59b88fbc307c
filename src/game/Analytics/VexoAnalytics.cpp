/*
 * Both reports take the same path: a JSON object is built with a UTC time stamp, absent optionals
 * become null, and the result goes at once to the current client. That client sits in one
 * process-wide shared pointer, made on first use and swapped by SetClient. Nothing is queued here,
 * so an event goes to whichever client is set when the report is made.
 */
#include "game/Analytics/VexoAnalytics.h"

#include "game/Foundation/GameStores.h"

#include <chrono>
#include <ctime>

namespace ww {
namespace {

// The directory is passed as a callback, so DataDirectory() is asked at each event and not when
// the client is made.
std::shared_ptr<AnalyticsClient> MakeDefault() {
    return std::make_shared<JsonLinesAnalyticsClient>([] { return GameStores::DataDirectory(); });
}

// Returns the pointer by reference so that SetClient can replace it in place.
std::shared_ptr<AnalyticsClient>& Current() {
    static std::shared_ptr<AnalyticsClient> client = MakeDefault();
    return client;
}

template <class T>
nlohmann::json OrNull(const std::optional<T>& value) {
    // Tests presence, not value: a score of 0 is written as 0, and only an absent one as null.
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    // The formatted text takes 20 characters plus the terminator, so it fits; strftime leaves the
    // buffer unspecified when it does not.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

void VexoAnalytics::MissionCompleted(bool isTutorial, const std::string& missionType, const std::string& missionName,
                                     const std::string& missionID, std::optional<int> userScore,
                                     std::optional<int> attemptNum, const std::optional<nlohmann::json>& additionalData,
                                     std::optional<int> reward) {
    nlohmann::json event = {
        {"event", "MissionCompleted"},
        {"time", UtcNow()},
        {"isTutorial", isTutorial},
        {"missionType", missionType},
        {"missionName", missionName},
        {"missionID", missionID},
        {"userScore", OrNull(userScore)},
        {"attemptNum", OrNull(attemptNum)},
        {"additionalData", OrNull(additionalData)},
        {"reward", OrNull(reward)},
    };
    Client().Send(event);
}

void VexoAnalytics::LevelComplete(int level, std::optional<int> attemptNum, std::optional<int> score,
                                  std::optional<int> reward, const std::optional<std::string>& levelCollection1,
                                  const std::optional<std::string>& levelCollection2, const std::string& missionType,
                                  const std::string& missionName, const std::optional<nlohmann::json>& additionalData,
                                  std::optional<bool> isTutorial) {
    // The score's key here is "score", while MissionCompleted writes "userScore", and there is no
    // "missionID".
    nlohmann::json event = {
        {"event", "LevelComplete"},
        {"time", UtcNow()},
        {"level", level},
        {"attemptNum", OrNull(attemptNum)},
        {"score", OrNull(score)},
        {"reward", OrNull(reward)},
        {"levelCollection1", OrNull(levelCollection1)},
        {"levelCollection2", OrNull(levelCollection2)},
        {"missionType", missionType},
        {"missionName", missionName},
        {"additionalData", OrNull(additionalData)},
        {"isTutorial", OrNull(isTutorial)},
    };
    Client().Send(event);
}

void VexoAnalytics::SetClient(std::shared_ptr<AnalyticsClient> client) {
    Current() = client ? std::move(client) : MakeDefault();
}

// The reference is valid only while that client is alive, so fetch it anew after SetClient instead
// of keeping it.
AnalyticsClient& VexoAnalytics::Client() {
    return *Current();
}

}  // namespace ww
