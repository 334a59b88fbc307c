/*
 * Init activates a client that is already up, or else starts it and leaves the rest to two
 * callbacks: one reports the activation, the other stops and resumes scaled time.
 */
#include "game/Periphery/SocialHandler.h"

#include "engine/core/Engine.h"

namespace ww {

void SocialHandler::OnCreate() {
    PersistentSingleton<SocialHandler>::OnCreate();
    // A duplicate that is not the instance stays unmarked.
    if (Instance() == this) sceneObject().MarkPersistent();
}

void SocialHandler::Init() {
    if (attempted_) return;
    // Set before the client check, so a call without a client also uses up the single attempt.
    attempted_ = true;
    if (!client) {
        LogWarning("SocialHandler: no social client; the social service is not started");
        return;
    }
    if (client->IsInitialised()) {
        client->ActivateApp();
        return;
    }
    // The service may call back after this handler is gone; the handle tells.
    const Handle<SocialHandler> self(this);
    client->Initialise(
        [self] {
            if (SocialHandler* h = self.Get()) h->InitCallback();
        },
        [self](bool isGameShown) {
            if (SocialHandler* h = self.Get()) h->OnHideGame(isGameShown);
        });
}

void SocialHandler::InitCallback() {
    // Being called back does not prove success, so the client's own state decides.
    if (client && client->IsInitialised()) {
        client->ActivateApp();
    } else {
        LogError("SocialHandler: the social SDK failed to initialise; the game runs on without it");
    }
}

void SocialHandler::OnHideGame(bool isGameShown) {
    engine().time().timeScale = isGameShown ? 1.0f : 0.0f;
}

}  // namespace ww
