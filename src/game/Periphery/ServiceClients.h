#pragma once
// What the game asks of the three outside services at launch. The handlers talk only to these
// interfaces; LocalServiceClients.h has the default that records every call, and a platform
// port puts the real SDKs behind the same calls.

#include <functional>
#include <string>

namespace ww {

class SceneObject;

// The ad-mediation service. The key is passed as it is; a client never logs or stores it.
class AdMediationClient {
public:
    virtual ~AdMediationClient() = default;
    // `initialised` runs once the service reports that it is ready (possibly during Initialise).
    virtual void SubscribeInitialised(std::function<void()> initialised) = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void Initialise() = 0;
};

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

struct AttributionConfig {
    std::string appToken;  // never logged or stored in the clear
    AttributionEnvironment environment = AttributionEnvironment::Production;
    bool allowSuppressLogLevel = true;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = true;
};

// The attribution service: its own component on a scene object the game makes for it.
class AttributionClient {
public:
    virtual ~AttributionClient() = default;
    virtual void AttachSdkComponent(SceneObject& object) = 0;
    virtual void Start(const AttributionConfig& config) = 0;
};

// The social service. `hideGame` is called with false when the service's own screens cover the
// game and with true when the game shows again.
class SocialClient {
public:
    virtual ~SocialClient() = default;
    [[nodiscard]] virtual bool IsInitialised() const = 0;
    virtual void Initialise(std::function<void()> initialised, std::function<void(bool isGameShown)> hideGame) = 0;
    virtual void ActivateApp() = 0;
};

[[nodiscard]] const char* ToString(AttributionEnvironment environment);
[[nodiscard]] const char* ToString(AttributionLogLevel level);

}  // namespace ww
