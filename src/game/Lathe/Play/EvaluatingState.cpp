/*
 * Enter starts the Evaluate routine, which waits out the transition, scores the cut, announces the
 * score, shows the pattern, waits again and then judges and pays. Update turns the piece once the
 * routine has raised rotateTarget. A nonzero routine_ marks a routine still under way, which Exit
 * or the destructor must stop.
 */
#include "game/Lathe/Play/EvaluatingState.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/Lathe/Geometry/AccuracyEvaluator.h"
#include "game/Lathe/Geometry/PatternShape.h"
#include "game/Lathe/Play/AnimationControllerProxy.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/LevelStartValueCache.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TurningLevelManager.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace ww {

EvaluatingState::Verdict EvaluatingState::Judge(float accuracy) {
    // Negated so that NaN, for which the comparison is false, fails too; a score of exactly the
    // threshold also fails.
    if (!(accuracy > kPassThreshold)) return {};
    const float product = accuracy * kRewardPerScore;
    // 0.625 forms 312.5 and pays 312, while 0.375 forms 187.5 and pays 188.
    return {true, static_cast<int>(std::nearbyint(product))};  // the default rounding: half to even
}

EvaluatingState::EvaluatingState(PlaySystem& owner, SceneObject* target_, SceneObject* patternProjectionGo_)
    : PlayState(owner), target(target_), patternProjectionGo(patternProjectionGo_) {}

EvaluatingState::~EvaluatingState() {
    if (routine_ != 0 && Engine::Current() != nullptr) system->StopRoutine(routine_);
}

void EvaluatingState::Enter() {
    routine_ = system->StartRoutine(Evaluate());
}

void EvaluatingState::ShowPattern() {
    SceneObject* shown = patternProjectionGo.Get();
    SceneObject* piece = target.Get();
    if (shown == nullptr || piece == nullptr) return;
    shown->SetActive(true);
    const glm::vec3 p = piece->LocalPosition();
    // x is mirrored: a piece at (2, 1, 0) puts the pattern at (-2, 1, 0).
    shown->SetLocalPosition({-p.x, p.y, p.z});
    // The piece spins; the silhouette stands flat, as the level placed the piece.
    const LevelStartValueCache* cache = system->startValueCache.Get();
    const SceneObject* spawn = cache ? cache->targetSpawnTransform.Get() : nullptr;
    shown->SetLocalRotation(spawn ? spawn->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    shown->SetLocalScale(piece->LocalScale());
}

Routine EvaluatingState::Evaluate() {
    AnimationControllerProxy* proxy = target ? target->GetComponent<AnimationControllerProxy>() : nullptr;
    float duration = 0.0f;
    if (proxy != nullptr) {
        proxy->SetEnabled(true);
        proxy->Play(kTransition, duration);
    }
    co_await WaitForSeconds{duration};

    // The target handle is tested again, as the piece may have gone during the wait.
    if (proxy != nullptr && target) proxy->SetEnabled(false);
    float accuracy = 0.0f;
    // Without a pattern the accuracy stays 0, so the normal path below still runs and ends in a
    // fail.
    if (PatternShape::Run().Current == nullptr) {
        LogError("Lathe level " + std::to_string(TurningLevelManager::Instance()->GetPlayerData().levelIndex) +
                 " has no pattern to score against; the level fails");
    } else {
        accuracy = AccuracyEvaluator::CalculateAccuracy();
        if (!std::isfinite(accuracy)) accuracy = 0.0f;
    }
    // Stored before the event, so a listener that asks for Accuracy() finds it.
    accuracy_ = accuracy;
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::StartEvaluating, accuracy);
    ShowPattern();
    // Leaving the state during this wait stops the routine, so nothing is paid or saved.
    co_await WaitForSeconds{kResultDelay};

    rotateTarget = true;
    const Verdict verdict = Judge(accuracy);
    playerPassed = verdict.passed;
    if (verdict.passed) {
        TurningLevelManager* levels = TurningLevelManager::Instance();
        PlayerData& record = levels->MutablePlayerData();
        record.levelIndex += 1;
        // Money stops at the int limit, as gold does; what was actually added is what a reset
        // of this pass takes back.
        const int before = record.moneyScore;
        // Added in 64 bits so the sum can't overflow: with 2147483600 held and 250 earned, the
        // money stops at 2147483647 and reward_ is 47.
        record.moneyScore = SaturatedInt(std::int64_t{before} + verdict.reward);
        reward_ = record.moneyScore - before;
        record.Save();
        // Set before the events: a listener may change state at once, which needs AcceptsSteps()
        // true and an Exit that finds no routine to stop.
        finished_ = true;
        routine_ = 0;
        GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::UpdateMoney, record.moneyScore);
        GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::CanRestartOrGoNext);
    } else {
        finished_ = true;
        routine_ = 0;
        GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::LetTryAgain);
    }
}

void EvaluatingState::Update() {
    if (!rotateTarget) return;
    if (SceneObject* piece = target.Get()) {
        const float angle = glm::radians(kShowSpinDegreesPerSecond * system->engine().time().deltaTime);
        // Multiplied on the right, so the turn is about the piece's own x axis; a 0.05 s frame
        // adds 2 degrees.
        piece->SetLocalRotation(piece->LocalRotation() * glm::angleAxis(angle, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

void EvaluatingState::Exit() {
    if (routine_ != 0) system->StopRoutine(routine_);
    routine_ = 0;
}

}  // namespace ww
