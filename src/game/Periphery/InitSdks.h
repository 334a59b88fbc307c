#pragma once
// The entry of the outside services: on its first frame it starts ad mediation (which starts
// attribution once it is ready) and the social service. It survives scene loads; a second
// InitSdks (a scene entered again) removes itself and starts nothing, even on a frame it still
// runs before its removal takes effect.

#include "game/Foundation/Singleton.h"

namespace ww {

class InitSdks : public PersistentSingleton<InitSdks> {
public:
    bool isSdkOpen = true;  // editor value: master switch, false starts no service

    void OnCreate() override;
    void OnStart() override;

    std::string TypeName() const override { return "InitSdks"; }

private:
    void Init();
    bool initDone_ = false;
};

}  // namespace ww
