/*
 * Starts ad mediation at most once, and attribution only when the client reports that it is
 * initialised. Init needs a client, then a key that is set and well formed; the first failure logs
 * a warning and ends the attempt for both services.
 */
#include "game/Periphery/AdMediationHandler.h"

#include "game/Periphery/AttributionHandler.h"

namespace ww {

void AdMediationHandler::OnCreate() {
    PersistentSingleton<AdMediationHandler>::OnCreate();
    if (Instance() == this) sceneObject().MarkPersistent();
}

void AdMediationHandler::Init() {
    if (attempted_) return;
    // Set before the checks, so a failed attempt is not repeated by a later call, even if the key
    // has been supplied since.
    attempted_ = true;
    if (!client) {
        LogWarning("AdMediationHandler: no ad-mediation client; ad mediation and attribution are not started");
        return;
    }
    if (!sdkKey.IsSet()) {
        LogWarning(std::string("AdMediationHandler: the ad-mediation SDK key is not set (") + kAdMediationKeyVariable +
                   " or \"adMediationSdkKey\" in " + kServicesConfigFile +
                   "); ad mediation and attribution are not started");
        return;
    }
    if (!IsValidAdMediationSdkKey(sdkKey.Reveal())) {
        LogWarning(
            "AdMediationHandler: the ad-mediation SDK key is malformed (it must be 86 letters, digits or underscores); "
            "ad mediation and attribution are not started");
        return;
    }
    // Subscribed before Initialise, so a report made during that call is not missed.
    client->SubscribeInitialised([] {
        if (AttributionHandler* attribution = AttributionHandler::Instance()) {
            attribution->Init();
        } else {
            LogWarning("AdMediationHandler: no AttributionHandler in the scene; attribution is not started");
        }
    });
    client->SetSdkKey(sdkKey.Reveal());
    client->SetUserId(userId);
    if (verboseLogging) client->SetVerboseLogging(true);
    started_ = true;
    client->Initialise();
}

}  // namespace ww
