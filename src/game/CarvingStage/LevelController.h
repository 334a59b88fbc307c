#pragma once
// The controller on the root of each level's stage. It reports that a stage is up (the start-up
// sequence waits for that) and plays the level-end sequence that ends with the next-level panel.

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "game/MergeBoard/StageLevel.h"

#include <vector>

namespace ww {

class Animator;
class BarkRotate;

class LevelController : public StageLevel {
public:
    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        // Set when any level controller is enabled; never cleared in a run.
        bool isSpawned = false;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    std::vector<Handle<SceneObject>> _confettis;  // editor value
    Handle<Animator> _fakeMesh;                   // editor value; trigger "Trigger"
    Handle<SceneObject> _fakeSprite;              // editor value
    Handle<BarkRotate> _rotate;                   // editor value; may be empty

    void OnEnable() override;

    void StageCompleted() override;
    [[nodiscard]] bool IsCompleting() const { return completing_; }
    [[nodiscard]] bool IsCarvedThrough() const override;

    std::string TypeName() const override { return "LevelController"; }

private:
    Routine StageCompletedCor();
    bool completing_ = false;
};

}  // namespace ww
