#pragma once
// The last step: the piece moves to the show place, the cut is scored against the level's
// pattern, and a pass pays and saves.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Lathe/Play/PlayState.h"

#include <optional>

namespace ww {

class SceneObject;

class EvaluatingState : public PlayState {
public:
    static constexpr const char* kTransition = "PaintingToEvaluating";
    static constexpr float kPassThreshold = 0.2f;  // a score above it passes
    static constexpr float kRewardPerScore = 500.0f;
    static constexpr float kResultDelay = 1.5f;  // seconds between the score and the verdict
    static constexpr float kShowSpinDegreesPerSecond = 40.0f;

    // What a score earns: a pass above the threshold, paid score x 500 formed in single
    // precision and rounded half to even; a fail pays nothing. Scores that are not numbers fail.
    struct Verdict {
        bool passed = false;
        int reward = 0;
    };
    [[nodiscard]] static Verdict Judge(float accuracy);

    EvaluatingState(PlaySystem& owner, SceneObject* target, SceneObject* patternProjectionGo);
    ~EvaluatingState() override;

    void Enter() override;
    void Exit() override;
    void Update() override;
    void Reset() override {}
    [[nodiscard]] std::string_view Name() const override { return "Evaluating"; }
    // Busy until the verdict is out.
    [[nodiscard]] bool AcceptsSteps() const override { return finished_; }

    [[nodiscard]] bool PlayerPassed() const { return playerPassed; }
    // The money this evaluation paid (0 unless passed); a reset takes it back.
    [[nodiscard]] int Reward() const { return reward_; }
    // The score once known.
    [[nodiscard]] std::optional<float> Accuracy() const { return accuracy_; }

private:
    Routine Evaluate();
    void ShowPattern();

    Handle<SceneObject> target;
    Handle<SceneObject> patternProjectionGo;
    bool playerPassed = false;
    bool rotateTarget = false;
    bool finished_ = false;
    int reward_ = 0;
    std::optional<float> accuracy_;
    RoutineId routine_ = 0;
};

}  // namespace ww
