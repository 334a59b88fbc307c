#pragma once
// The lathe's play cycle: turning -> colour painting -> decal painting -> evaluating -> next
// level. One state is current at a time; the HUD's next-step and reset controls call
// CreateOrChangeToNextState and ResetState, and the states tell the HUD what happens through the
// GUI event bus.
//
// Steps asked for while the current state is busy (a transition playing, the evaluation running)
// or within a short moment of the last change are ignored: a double tap moves one step, never two.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Lathe/Play/PlayState.h"

#include <memory>

namespace ww {

class LevelStartValueCache;
class SceneObject;

class PlaySystem : public Component {
public:
    // Editor references.
    Handle<LevelStartValueCache> startValueCache;
    Handle<SceneObject> patternProjGo_1;  // the pattern laid on the piece while turning
    Handle<SceneObject> patternProjGo_2;  // the pattern over the piece's silhouette; opposite it when evaluated
    Handle<SceneObject> targetProjGo;     // the piece's own silhouette
    Handle<SceneObject> targetGo;         // the piece: profile, paint, animator
    Handle<SceneObject> painterGo;
    // Editor value: seconds after a change of step during which next and reset are ignored.
    float stepGuardSeconds = 0.4f;
    // Editor value: how fast the piece spins on the lathe while it is turned (degrees per second).
    float turningSpinDegreesPerSecond = 0.0f;

    // The scene's play system: the registered one, else the one in the scene, else a new one.
    [[nodiscard]] static PlaySystem* Instance();

    void SetState(std::unique_ptr<PlayState> state);
    [[nodiscard]] PlayState* GetState() const { return currentState.get(); }
    template <class S>
    [[nodiscard]] S* GetStateAs() const {
        return dynamic_cast<S*>(currentState.get());
    }

    // The next step of the cycle; a level start when no state is current.
    void CreateOrChangeToNextState();
    // Resets the current step; after an evaluation, starts the level again (a pass is taken
    // back: level and reward).
    void ResetState();
    // Whether next and reset would be taken now.
    [[nodiscard]] bool AcceptsSteps() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "PlaySystem"; }
    void Report(nlohmann::json& out) const override;

private:
    void Advance();
    void StartLevel();
    void ChangeTo(std::unique_ptr<PlayState> state);
    void MarkChanged();

    std::unique_ptr<PlayState> currentState;
    double lastChange_ = -1.0e9;  // unscaled seconds
};

}  // namespace ww
