#pragma once
// The first step: the player cuts the spinning blank with a chisel. The chisel bar of the HUD
// answers EnterTurning by selecting its first chisel, which creates the chisel here.

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/Lathe/Play/PlayState.h"

#include <memory>
#include <string>

namespace ww {

class Mesh;
class SceneObject;

class TurningState : public PlayState {
public:
    TurningState(PlaySystem& owner, SceneObject* targetGo, SceneObject* chiselSpawnTransform, SceneObject* targetProjGo,
                 SceneObject* patternProjGo_1, SceneObject* patternProjGo_2);

    float spinDegreesPerSecond = 0.0f;  // the play system's editor value

    void Enter() override;
    void Exit() override;
    // Spins the piece on the lathe (the look of turning; the profile does not depend on it).
    void Update() override;
    void Reset() override;
    [[nodiscard]] std::string_view Name() const override { return "Turning"; }

    // Puts a chisel of `chiselTemplate` in place of the current one, where the current one stands
    // (at the start point when there is none). The chisel already in place is kept.
    void ReplaceChisel(const Template& chiselTemplate);

    // The chisel in use, or null.
    [[nodiscard]] SceneObject* Chisel() const { return chiselGo.Get(); }

private:
    [[nodiscard]] glm::vec3 SpawnPoint() const;

    Handle<SceneObject> targetGo;
    Handle<SceneObject> chiselGo;  // created by this state, destroyed when it is left
    Handle<SceneObject> targetProjGo;
    Handle<SceneObject> patternProjGo_1;
    Handle<SceneObject> patternProjGo_2;
    Handle<SceneObject> chiselSpawnTransform;
};

}  // namespace ww
