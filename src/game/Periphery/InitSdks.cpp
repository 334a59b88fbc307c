#include "game/Periphery/InitSdks.h"

#include "game/Periphery/AdMediationHandler.h"
#include "game/Periphery/SocialHandler.h"

namespace ww {

void InitSdks::OnCreate() {
    PersistentSingleton<InitSdks>::OnCreate();
    if (Instance() == this) sceneObject().MarkPersistent();
}

void InitSdks::OnStart() {
    // Only the registered instance starts anything: a duplicate's removal waits for the end of
    // the frame, and its first frame may come before that.
    if (Instance() != this || initDone_) return;
    initDone_ = true;
    Init();
}

void InitSdks::Init() {
    if (!isSdkOpen) return;
    // A missing handler costs only its own service, not the ones after it.
    if (AdMediationHandler* ads = AdMediationHandler::Instance()) {
        ads->Init();
    } else {
        LogWarning("InitSdks: no AdMediationHandler in the scene; ad mediation and attribution are not started");
    }
    if (SocialHandler* social = SocialHandler::Instance()) {
        social->Init();
    } else {
        LogWarning("InitSdks: no SocialHandler in the scene; the social service is not started");
    }
}

}  // namespace ww
