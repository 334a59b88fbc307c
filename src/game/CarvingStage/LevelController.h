#pragma once
// The controller on the root of each level's stage. It reports that a stage is up (the start-up
// sequence waits for that) and plays the level-end sequence that ends with the next-level panel.

#include "engine/core/Routine.h"
#include "game/Foundation/PerRun.h"
#include "game/MergeBoard/StageLevel.h"

#include <vector>

namespace ww {

class Animator;
class BarkRotate;

class LevelController : public StageLevel {
public:
    // Set when any level controller is enabled; never cleared in a run.
    static inline PerRun<bool> isSpawned{false};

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
