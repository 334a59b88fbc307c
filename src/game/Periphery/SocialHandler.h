#pragma once
// Starts the social service once per launch and reports the app's activation to it. While the
// service's own screens cover the game, scaled time stops (time scale 0); when the game shows
// again it runs at exactly 1.

#include "game/Foundation/Singleton.h"
#include "game/Periphery/ServiceClients.h"

#include <memory>
#include <string>

namespace ww {

class SocialHandler : public PersistentSingleton<SocialHandler> {
public:
    std::shared_ptr<SocialClient> client;  // editor value; may be null (nothing is started)

    void OnCreate() override;
    void Init();
    void InitCallback();
    void OnHideGame(bool isGameShown);

    std::string TypeName() const override { return "SocialHandler"; }

private:
    bool attempted_ = false;
};

}  // namespace ww
