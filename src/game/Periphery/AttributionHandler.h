#pragma once
// Starts the attribution service once per launch, when ad mediation reports it is ready: a
// production configuration from the app token, the service's own object (kept across scene
// loads), then the start. A missing or malformed token is reported in one line and attribution
// is not started.

#include "game/Foundation/Singleton.h"
#include "game/Periphery/ServiceClients.h"
#include "game/Periphery/ServiceSettings.h"

#include <memory>
#include <string>

namespace ww {

class AttributionHandler : public PersistentSingleton<AttributionHandler> {
public:
    std::shared_ptr<AttributionClient> client;  // editor value; may be null (nothing is started)
    SecretSetting attributionAppToken;          // setting: 12 lowercase letters or digits

    void OnCreate() override;
    void Init();
    void InitAttribution(const std::string& appToken);
    [[nodiscard]] bool Started() const { return started_; }

    std::string TypeName() const override { return "AttributionHandler"; }

private:
    bool attempted_ = false;
    bool started_ = false;
};

}  // namespace ww
