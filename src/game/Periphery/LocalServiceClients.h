#pragma once
// The default outside services: nothing leaves the device. Every call is recorded in order, one
// JSON object a line in "services.jsonl" in the data directory (appended and bounded, see
// AppendLog; kept in memory too),
// e.g. {"service":"adMediation","call":"SetSdkKey","sdkKey":"set:1a2b3c4d"}. A key or token is
// recorded by its fingerprint only. The ad-mediation client reports itself initialised as soon
// as it is asked to initialise; the social client initialises at once.

#include "engine/core/Component.h"
#include "engine/store/AppendLog.h"
#include "game/Periphery/ServiceClients.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace ww {

// The shared record of calls.
class ServiceCallLog {
public:
    // Empty path: memory only.
    explicit ServiceCallLog(std::filesystem::path file = {});
    void Append(nlohmann::json call);
    [[nodiscard]] const std::vector<nlohmann::json>& Calls() const { return calls_; }
    [[nodiscard]] const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::optional<AppendLog> appender_;
    std::vector<nlohmann::json> calls_;
};

class LocalAdMediationClient final : public AdMediationClient {
public:
    explicit LocalAdMediationClient(std::shared_ptr<ServiceCallLog> log) : log_(std::move(log)) {}
    void SubscribeInitialised(std::function<void()> initialised) override;
    void SetSdkKey(const std::string& sdkKey) override;
    void SetUserId(const std::string& userId) override;
    void SetVerboseLogging(bool enabled) override;
    void Initialise() override;

private:
    std::shared_ptr<ServiceCallLog> log_;
    std::vector<std::function<void()>> subscribers_;
    bool initialised_ = false;
};

class LocalAttributionClient final : public AttributionClient {
public:
    explicit LocalAttributionClient(std::shared_ptr<ServiceCallLog> log) : log_(std::move(log)) {}
    void AttachSdkComponent(SceneObject& object) override;
    void Start(const AttributionConfig& config) override;

private:
    std::shared_ptr<ServiceCallLog> log_;
};

class LocalSocialClient final : public SocialClient {
public:
    explicit LocalSocialClient(std::shared_ptr<ServiceCallLog> log) : log_(std::move(log)) {}
    [[nodiscard]] bool IsInitialised() const override;
    void Initialise(std::function<void()> initialised, std::function<void(bool)> hideGame) override;
    void ActivateApp() override;

    // Plays the service covering the game (false) and giving it back (true).
    void SimulateHideGame(bool isGameShown);

private:
    std::shared_ptr<ServiceCallLog> log_;
    std::function<void(bool)> hideGame_;
    bool initialised_ = false;
};

// The attribution service's own component (the local one only marks its object).
class AttributionSdkComponent final : public Component {
public:
    std::string TypeName() const override { return "AttributionSdkComponent"; }
};

struct LocalServiceClients {
    std::shared_ptr<ServiceCallLog> log;
    std::shared_ptr<LocalAdMediationClient> adMediation;
    std::shared_ptr<LocalAttributionClient> attribution;
    std::shared_ptr<LocalSocialClient> social;
};

// Three local clients sharing one record in `dataDirectory` (empty: memory only).
[[nodiscard]] LocalServiceClients MakeLocalServiceClients(const std::filesystem::path& dataDirectory);

}  // namespace ww
