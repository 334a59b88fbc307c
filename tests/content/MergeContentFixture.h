#pragma once
// An engine with the systems the built merge content needs (physics, headless audio, UI) for
// tests that build the scene or its templates. Everything built goes before the systems do.

#include "game/MergeTestSupport.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"

#include <memory>

namespace ww::test {

class MergeContentTest : public MergeTest {
protected:
    void OnRunStarted() override {
        physics_ = std::make_unique<PhysicsSystem>(engine());
        engine().AddSystem(&audio_);
        engine().AddSystem(&ui_);
    }
    void OnRunEnding() override {
        engine().DestroyAllObjects();
        physics_.reset();
        engine().RemoveSystem(&audio_);
        engine().RemoveSystem(&ui_);
        TweenSystem::Release(engine());
    }

    AudioSystem audio_{AudioConfig{.headless = true}};
    UISystem ui_;
    std::unique_ptr<PhysicsSystem> physics_;
};

}  // namespace ww::test
