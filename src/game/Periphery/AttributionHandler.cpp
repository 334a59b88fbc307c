/*
 * Checks the app token, then sets the attribution service going on a scene object of its own. Init
 * validates the token and passes it to InitAttribution, which creates the object, attaches the
 * service's component and starts the client, in that order. Each step has its own flag, so
 * InitAttribution can be called directly, without Init's token checks.
 */
#include "game/Periphery/AttributionHandler.h"

#include "engine/core/Engine.h"

namespace ww {

void AttributionHandler::OnCreate() {
    PersistentSingleton<AttributionHandler>::OnCreate();
    if (Instance() == this) sceneObject().MarkPersistent();
}

void AttributionHandler::Init() {
    if (attempted_) return;
    // Set before the checks, so a bad token is reported once and later calls return silently.
    attempted_ = true;
    if (!attributionAppToken.IsSet()) {
        LogWarning(std::string("AttributionHandler: the attribution app token is not set (") +
                   kAttributionTokenVariable + " or \"attributionAppToken\" in " + kServicesConfigFile +
                   "); attribution is not started");
        return;
    }
    if (!IsValidAttributionAppToken(attributionAppToken.Reveal())) {
        LogWarning(
            "AttributionHandler: the attribution app token is malformed (it must be 12 lowercase letters or digits); "
            "attribution is not started");
        return;
    }
    InitAttribution(attributionAppToken.Reveal());
}

void AttributionHandler::InitAttribution(const std::string& appToken) {
    if (started_) return;
    if (!client) {
        LogWarning("AttributionHandler: no attribution client; attribution is not started");
        return;
    }
    // Set only once a client is there: without one, Started() stays false and InitAttribution can
    // be called again.
    started_ = true;
    const AttributionConfig config{.appToken = appToken,
                                   .environment = AttributionEnvironment::Production,
                                   .allowSuppressLogLevel = true,
                                   .logLevel = AttributionLogLevel::Info,
                                   .sendInBackground = true};
    SceneObject* sdkObject = engine().CreateObject("AttributionSdk");
    sdkObject->MarkPersistent();
    client->AttachSdkComponent(*sdkObject);
    client->Start(config);
}

}  // namespace ww
