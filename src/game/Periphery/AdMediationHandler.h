#pragma once
// Starts the ad-mediation service once per launch: subscribes attribution's start to the
// service's ready notice, then passes the key, the user identifier and (development builds
// only) verbose logging, and initialises it. A missing or malformed key is reported in one line
// and nothing is started, attribution included.

#include "game/Foundation/Singleton.h"
#include "game/Periphery/ServiceClients.h"
#include "game/Periphery/ServiceSettings.h"

#include <memory>
#include <string>

namespace ww {

class AdMediationHandler : public PersistentSingleton<AdMediationHandler> {
public:
    std::shared_ptr<AdMediationClient> client;  // editor value; may be null (nothing is started)
    SecretSetting sdkKey;                       // setting: 86 letters, digits or underscores
    std::string userId;                         // the device's identifier
    bool verboseLogging = false;                // development builds only

    void OnCreate() override;
    void Init();
    // True once the service was asked to initialise.
    [[nodiscard]] bool Started() const { return started_; }

    std::string TypeName() const override { return "AdMediationHandler"; }

private:
    bool attempted_ = false;
    bool started_ = false;
};

}  // namespace ww
