/*
 * Drives the lathe's round by holding one state object and swapping it for the next kind. Each
 * frame goes straight to the current state. Requests for a next step or a reset must first pass
 * AcceptsSteps; Advance then picks the successor by the type of the current state, and ChangeTo
 * makes the swap and restarts the guard time. StartLevel prepares the piece, painter and pattern
 * and ends by entering a TurningState, so the first level, the next level and a replay all begin
 * there.
 */
#include "game/Lathe/Play/PlaySystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/Lathe/Geometry/AccuracyEvaluator.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Play/ColorPaintingState.h"
#include "game/Lathe/Play/DecalPaintingState.h"
#include "game/Lathe/Play/EvaluatingState.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/LevelStartValueCache.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"
#include "game/Lathe/Play/SceneInstance.h"
#include "game/Lathe/Play/TurningLevelManager.h"
#include "game/Lathe/Play/TurningState.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace ww {

PlaySystem* PlaySystem::Instance() {
    return SceneInstance<PlaySystem>::Get("PlaySystem");
}

void PlaySystem::OnCreate() {
    if (!SceneInstance<PlaySystem>::Register(this)) {
        engine().Destroy(&sceneObject());
        return;
    }
    // The scorer reads the piece this system plays.
    Handle<PlaySystem> self(this);
    // The function holds a handle and looks the piece up at each call, so once the system or the
    // piece is gone it gives no points instead of following a dangling pointer.
    AccuracyEvaluator::Run().targetPoints = [self]() -> std::optional<std::vector<glm::vec2>> {
        PlaySystem* system = self.Get();
        SceneObject* target = system ? system->targetGo.Get() : nullptr;
        const TurningController* controller = target ? target->GetComponent<TurningController>() : nullptr;
        if (controller == nullptr) return std::nullopt;
        return controller->Points();
    };
}

void PlaySystem::OnStart() {
    Advance();
}

void PlaySystem::OnUpdate() {
    if (currentState) currentState->Update();
}

void PlaySystem::OnDestroy() {
    // Exits are not sent: the scene is going, and with it everything that listens.
    currentState.reset();
    // A duplicate that OnCreate turned away also ends up here; while another system is registered
    // it must leave the slot and the scorer alone.
    if (SceneInstance<PlaySystem>::Registered() == this || !SceneInstance<PlaySystem>::Registered()) {
        SceneInstance<PlaySystem>::Clear();
        AccuracyEvaluator::Run().targetPoints = nullptr;
    }
}

// Unlike ChangeTo, this destroys the old state before the new one enters, accepts null to leave no
// state current, and does not restart the guard time.
void PlaySystem::SetState(std::unique_ptr<PlayState> state) {
    if (currentState) currentState->Exit();
    currentState = std::move(state);
    if (currentState) currentState->Enter();
}

bool PlaySystem::AcceptsSteps() const {
    if (currentState && !currentState->AcceptsSteps()) return false;
    // Unscaled time keeps the guard the same length when game time is slowed or paused. With a
    // guard of 0.4 and a change at 10.0 seconds, a request at 10.3 is refused and one at 10.5 can
    // be taken.
    return engine().time().unscaledTime - lastChange_ >= static_cast<double>(stepGuardSeconds);
}

void PlaySystem::MarkChanged() {
    lastChange_ = engine().time().unscaledTime;
}

void PlaySystem::CreateOrChangeToNextState() {
    if (!AcceptsSteps()) return;
    Advance();
}

// While the old state exits, GetState returns null; the new state is current before its Enter
// runs. The argument must not be null.
void PlaySystem::ChangeTo(std::unique_ptr<PlayState> state) {
    // The old state lives until the new one has entered: its exit may still be running.
    std::unique_ptr<PlayState> old = std::move(currentState);
    if (old) old->Exit();
    currentState = std::move(state);
    currentState->Enter();
    MarkChanged();
}

void PlaySystem::Advance() {
    SceneObject* target = targetGo.Get();
    auto* painting = target ? target->GetComponent<PaintingController>() : nullptr;
    Painter* painter = painterGo ? painterGo->GetComponent<Painter>() : nullptr;

    if (!currentState) {
        StartLevel();
    } else if (GetStateAs<TurningState>()) {
        ChangeTo(std::make_unique<ColorPaintingState>(*this, painting, painter, target));
    } else if (GetStateAs<ColorPaintingState>()) {
        ChangeTo(std::make_unique<DecalPaintingState>(*this, painting, painter, target));
    } else if (GetStateAs<DecalPaintingState>()) {
        ChangeTo(std::make_unique<EvaluatingState>(*this, target, patternProjGo_2.Get()));
    } else if (GetStateAs<EvaluatingState>()) {
        // The evaluation is dropped first, so the level loads with no state current. If StartLevel
        // gives up, the next request finds no state and tries again.
        currentState->Exit();
        currentState.reset();
        StartLevel();
    }
}

void PlaySystem::StartLevel() {
    TurningLevelManager* levels = TurningLevelManager::Instance();
    levels->Load(true);
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::StartLevel);

    SceneObject* target = targetGo.Get();
    const LevelStartValueCache* cache = startValueCache.Get();
    if (target == nullptr || cache == nullptr) {
        LogError("PlaySystem on '" + sceneObject().Name() + "': no target or start values set; the level cannot start");
        return;
    }
    if (const SceneObject* spawn = cache->targetSpawnTransform.Get()) {
        target->SetPosition(spawn->Position());
        target->SetRotation(spawn->Rotation());
        // A transition may have scaled the piece; a level starts at the size it was made.
        target->SetLocalScale(spawn->LocalScale());
    }
    // The piece is switched on before its parts are reset, so that nothing runs on a piece that
    // is not there yet.
    target->SetActive(true);
    if (auto* turning = target->GetComponent<TurningController>()) turning->ResetState();
    if (auto* painting = target->GetComponent<PaintingController>()) painting->ResetState();

    if (SceneObject* painterObject = painterGo.Get()) {
        if (auto* painter = painterObject->GetComponent<Painter>()) painter->brushTexture = cache->painterTexture;
    }
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::UpdateMoney, levels->GetPlayerData().moneyScore);
    if (SceneObject* pattern = patternProjGo_1.Get()) {
        pattern->SetPosition(target->Position());
        pattern->SetRotation(target->Rotation());
    }
    auto turningState =
        std::make_unique<TurningState>(*this, target, cache->chiselSpawnTransform.Get(), targetProjGo.Get(),
                                       patternProjGo_1.Get(), patternProjGo_2.Get());
    // Set before ChangeTo, which calls Enter at once.
    turningState->spinDegreesPerSecond = turningSpinDegreesPerSecond;
    ChangeTo(std::move(turningState));
}

void PlaySystem::ResetState() {
    if (!currentState || !AcceptsSteps()) return;
    auto* evaluating = GetStateAs<EvaluatingState>();
    if (evaluating == nullptr) {
        currentState->Reset();
        MarkChanged();
        return;
    }
    // A pass has already moved the record on, so it is taken back: level 4 with 350 after a reward
    // of 100 returns to level 3 with 250. The record is saved before StartLevel loads the level
    // again.
    if (evaluating->PlayerPassed()) {
        PlayerData& record = TurningLevelManager::Instance()->MutablePlayerData();
        record.levelIndex -= 1;
        // The subtraction is done in 64 bits, so it cannot overflow before the result is brought
        // back to int.
        record.moneyScore = SaturatedInt(std::int64_t{record.moneyScore} - evaluating->Reward());
        record.Save();
    }
    currentState->Exit();
    currentState.reset();
    StartLevel();
}

void PlaySystem::Report(nlohmann::json& out) const {
    out["state"] = currentState ? nlohmann::json(std::string(currentState->Name())) : nlohmann::json(nullptr);
}

}  // namespace ww
