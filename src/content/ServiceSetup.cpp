/*
 * Sets up the outside services once per run: it reads this device's settings and makes the local
 * clients from one data directory, then hands each handler its client and the settings it needs
 * before InitSdks is created to use them.
 */
#include "content/ServiceSetup.h"

#include "engine/core/Engine.h"
#include "game/Periphery/AdMediationHandler.h"
#include "game/Periphery/AttributionHandler.h"
#include "game/Periphery/InitSdks.h"
#include "game/Periphery/LocalServiceClients.h"
#include "game/Periphery/ServiceSettings.h"
#include "game/Periphery/SocialHandler.h"

namespace ww {

void AddServiceObjects(Engine& engine, const std::filesystem::path& dataDirectory) {
    // The InitSdks instance stands for all four objects: when it exists, nothing is read or
    // created again and the handlers keep the clients they were given.
    if (InitSdks::Instance()) return;
    const ServiceSettings settings = ReadServiceSettings(dataDirectory);
    const LocalServiceClients clients = MakeLocalServiceClients(dataDirectory);

    // The handlers first: InitSdks reaches them on its first frame.
    auto* ads = engine.CreateObject("AdMediationHandler")->AddComponent<AdMediationHandler>();
    ads->client = clients.adMediation;
    ads->sdkKey = settings.adMediationSdkKey;
    ads->userId = DeviceIdentifier(dataDirectory);
    ads->verboseLogging = settings.developmentBuild;
    auto* attribution = engine.CreateObject("AttributionHandler")->AddComponent<AttributionHandler>();
    attribution->client = clients.attribution;
    attribution->attributionAppToken = settings.attributionAppToken;
    engine.CreateObject("SocialHandler")->AddComponent<SocialHandler>()->client = clients.social;
    engine.CreateObject("InitSdks")->AddComponent<InitSdks>()->isSdkOpen = true;
}

}  // namespace ww
