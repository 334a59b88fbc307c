/*
 * Turns events and per-frame readings of the lathe game into loops, one-shots and vibration. Two
 * inputs arrive by callback and are parked: profile changes add up in `taken_`, and verdict events
 * set `pending_`. The frame update then spends them, running the cut, the brush and the count-up
 * in turn, while brush and stamp are read from the current play state and touch. The cut and the
 * brush each pair a flag with a smoothed level, so a loop is started once and afterwards only has
 * its volume moved. Event handlers also play the whooshes directly and reset the count between
 * rounds.
 */
#include "content/lathe/LatheAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Engine.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Play/ColorPaintingState.h"
#include "game/Lathe/Play/DecalPaintingState.h"
#include "game/Lathe/Play/EvaluatingPanel.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TouchUtility.h"
#include "game/Periphery/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ww {
namespace {

constexpr float kCutVolume = 0.75f;
constexpr float kCutQuietest = 0.3f;  // of kCutVolume: a graze is still heard
constexpr float kBrushVolume = 0.45f;
constexpr float kBrushQuietest = 0.35f;
// Finger speed (screen heights per second) at which the brush is at its loudest.
constexpr float kFullBrushSpeed = 1.2f;

// The two settings are tested differently: sound is on at exactly 0, vibration at 0 or any
// negative value.
bool SoundOn() {
    return AudioManager::SoundOnOffCheck() == 0;
}
bool VibrationOn() {
    return AudioManager::VibroOnOffCheck() <= 0;
}

// The area between the surface and the axis: what is left of the wood, in profile.
float ProfileArea(const std::vector<glm::vec2>& edge) {
    // Sums trapezoids between neighbouring edge points, with x along the axis and y as the radius.
    // Points (0, 0.5) and (2, 0.5) give 1.0; fewer than two points give 0. The absolute value
    // makes the result independent of which end the edge starts from.
    float area = 0.0f;
    for (std::size_t i = 1; i < edge.size(); ++i) {
        area += 0.5f * (edge[i].y + edge[i - 1].y) * (edge[i].x - edge[i - 1].x);
    }
    return std::abs(area);
}

// Eases `level` toward `target` at `rate` per second, without overshooting.
float Ease(float level, float target, float rate, float deltaTime) {
    // The cap at 1 is what prevents overshoot on long frames: at rate 14 a 1/60 s frame closes
    // about 23% of the gap, while a 0.1 s frame would give 1.4 and lands on the target instead.
    return level + (target - level) * std::min(1.0f, rate * deltaTime);
}

}  // namespace

LatheAudio* LatheAudio::Find(Engine& engine) {
    return engine.FindObjectOfType<LatheAudio>();
}

void LatheAudio::OnCreate() {
    GUIEventDispatcher& bus = GUIEventDispatcher::Instance();
    // The callbacks hold a handle rather than `this` and look it up at each event, so one that
    // arrives after the component is gone does nothing.
    const Handle<LatheAudio> self(this);
    auto on = [&bus, self](GUIEventID id, void (*react)(LatheAudio&)) {
        bus.RegisterEvent(id, [self, react](const std::any&) {
            if (LatheAudio* a = self.Get()) react(*a);
        });
    };
    on(GUIEventID::StartLevel, [](LatheAudio& a) {
        // Drops a verdict still waiting from the previous level, so it cannot sound in the new
        // one.
        a.pending_ = Verdict::None;
        a.countStep_ = 0;
    });
    // The chisel is put away and the piece moves on: to be painted, then to be judged.
    on(GUIEventID::ExitTurning, [](LatheAudio& a) {
        a.StopCut(a.cuttingNow_);
        a.PlayOnce(a.sounds.whoosh, 0.35f);
    });
    on(GUIEventID::ExitDecalPainting, [](LatheAudio& a) { a.PlayOnce(a.sounds.whoosh, 0.35f); });
    on(GUIEventID::StartEvaluating, [](LatheAudio& a) { a.countStep_ = 0; });
    on(GUIEventID::CanRestartOrGoNext, [](LatheAudio& a) { a.pending_ = Verdict::Pass; });
    on(GUIEventID::LetTryAgain, [](LatheAudio& a) { a.pending_ = Verdict::Fail; });
}

void LatheAudio::OnStart() {
    if (TurningController* p = piece.Get()) {
        listener_ = p->AddPostShapeChangeAction([self = Handle<LatheAudio>(this)] {
            if (LatheAudio* a = self.Get()) a->OnProfileChanged();
        });
        // Sets the baseline, so that the first cut is already measured against the full piece.
        area_ = ProfileArea(p->Edge());
    }
}

void LatheAudio::OnDestroy() {
    // A listener id of 0 means none was registered.
    if (TurningController* p = piece.Get(); p != nullptr && listener_ != 0) p->RemovePostShapeChangeAction(listener_);
    listener_ = 0;
}

void LatheAudio::OnDisable() {
    // Put to sleep with the lathe: the loops fall silent with their sources, and start afresh.
    cuttingNow_ = false;
    brushingNow_ = false;
    brushAt_.reset();
    // Wood taken but not yet spent is dropped, or the first update after waking would start a cut
    // from it.
    taken_ = 0.0f;
}

void LatheAudio::OnProfileChanged() {
    const TurningController* p = piece.Get();
    if (p == nullptr) return;
    const float area = ProfileArea(p->Edge());
    // Only wood taken away counts; a blank made whole again (a reset, a new level) is no cut.
    if (area_ && area < *area_) taken_ += *area_ - area;
    area_ = area;
}

void LatheAudio::OnUpdate() {
    const float dt = engine().time().deltaTime;
    FollowCut(dt);
    FollowBrush(dt);
    FollowCount();
}

void LatheAudio::FollowCut(float dt) {
    // Takes the frame's total and clears it, so each shaving counts once.
    const float taken = std::exchange(taken_, 0.0f);
    AudioSource* loop = cutting.Get();
    if (taken > 0.0f) {
        sinceShaving_ = 0.0f;
        // A frame of zero length counts as full rate rather than dividing by zero. Otherwise 0.001
        // taken in 1/60 s is 0.06 per second, a target of 0.6 and a volume of 0.45.
        const float rate = dt > 0.0f ? taken / dt : kFullCutRate;
        const float target = std::clamp(rate / kFullCutRate, kCutQuietest, 1.0f);
        if (!cuttingNow_) {
            cuttingNow_ = true;
            cutLevel_ = target;
            tickClock_ = kCutTickSeconds;  // the first shaving ticks at once
            PlayOnce(sounds.cutStart, 0.5f);
            if (loop != nullptr) loop->volume = kCutVolume * cutLevel_;
            StartLoop(loop);
        }
        cutLevel_ = Ease(cutLevel_, target, 14.0f, dt);
        tickClock_ += dt;
        if (tickClock_ >= kCutTickSeconds) {
            tickClock_ = 0.0f;
            if (VibrationOn()) Haptics::LightImpact();
        }
    } else if (cuttingNow_) {
        // No wood this frame: the loop sinks toward its quietest level but keeps running until the
        // hold time is up, and new wood before then resumes the stroke without another bite.
        sinceShaving_ += dt;
        cutLevel_ = Ease(cutLevel_, kCutQuietest, 8.0f, dt);
        if (sinceShaving_ >= kCutHoldSeconds) StopCut(true);
    }
    if (cuttingNow_ && loop != nullptr) loop->volume = kCutVolume * cutLevel_;
}

void LatheAudio::StopCut(bool withRelease) {
    if (!cuttingNow_) return;
    cuttingNow_ = false;
    if (AudioSource* loop = cutting.Get()) loop->Stop();
    // The release follows the last level but is floored at half, so its volume lies between 0.2
    // and 0.4.
    if (withRelease) PlayOnce(sounds.cutStop, 0.4f * std::max(cutLevel_, 0.5f));
}

void LatheAudio::FollowBrush(float dt) {
    const PlaySystem* play = system.Get();
    const PlayState* state = play ? play->GetState() : nullptr;
    const std::optional<Touch> touch = state ? TouchUtility::FirstTouchOffUI() : std::nullopt;

    // A stamp: the first frame of a tap on the piece, as the decal step takes it.
    if (touch && touch->phase == TouchPhase::Began && dynamic_cast<const DecalPaintingState*>(state) != nullptr) {
        PlayOnce(sounds.stamp, 0.6f);
    }

    const auto* colouring = dynamic_cast<const ColorPaintingState*>(state);
    const bool painting = touch && colouring != nullptr && colouring->AcceptsSteps();
    AudioSource* loop = brushing.Get();
    // Lifting the finger, touching the UI or leaving the colour step all end up here. Forgetting
    // the position keeps the next stroke from measuring its speed from where this one ended.
    if (!painting) {
        if (brushingNow_ && loop != nullptr) loop->Stop();
        brushingNow_ = false;
        brushAt_.reset();
        return;
    }
    const float height = std::max(1.0f, static_cast<float>(engine().screen().height));
    // Dividing by screen height makes loudness independent of resolution: 10 pixels in 1/60 s on a
    // 1000 pixel screen is 0.6 heights per second, a target of 0.5. The first frame of a stroke
    // has no earlier position and counts as still.
    const float speed = brushAt_ && dt > 0.0f ? glm::length(touch->position - *brushAt_) / height / dt : 0.0f;
    brushAt_ = touch->position;
    const float target = std::clamp(speed / kFullBrushSpeed, kBrushQuietest, 1.0f);
    if (!brushingNow_) {
        brushingNow_ = true;
        brushLevel_ = kBrushQuietest;
        if (loop != nullptr) loop->volume = kBrushVolume * brushLevel_;
        StartLoop(loop);
    }
    brushLevel_ = Ease(brushLevel_, target, 10.0f, dt);
    if (loop != nullptr) loop->volume = kBrushVolume * brushLevel_;
}

void LatheAudio::FollowCount() {
    const EvaluatingPanel* bar = panel.Get();
    const bool filling = bar != nullptr && bar->IsFilling();
    if (filling && !sounds.count.empty()) {
        const int last = static_cast<int>(sounds.count.size()) - 1;
        const int steps = static_cast<int>(std::round(1.0f / kCountStep));
        // A loop, because the bar may pass several steps in one frame: a jump from 0 to 0.12 plays
        // two ticks.
        while (bar->ShownValue() >= kCountStep * static_cast<float>(countStep_ + 1)) {
            ++countStep_;
            // Spreads the 20 steps over however many clips there are. With 8 clips, step 1 gives 8
            // / 21 = 0, step 3 gives 24 / 21 = 1 and step 20 gives 160 / 21 = 7, the last.
            PlayOnce(sounds.count[static_cast<std::size_t>(std::min(last, countStep_ * (last + 1) / (steps + 1)))],
                     0.35f);
        }
    }
    // The verdict sounds once the score has counted up to it.
    if (pending_ == Verdict::None || filling) return;
    if (pending_ == Verdict::Pass) {
        PlayOnce(sounds.pass, 0.7f);
        if (VibrationOn()) Haptics::MediumImpact();
    } else {
        PlayOnce(sounds.fail, 0.6f);
    }
    // Cleared after sounding, so the verdict is heard once and not on each later frame.
    pending_ = Verdict::None;
}

void LatheAudio::Tap() {
    PlayOnce(sounds.tap, 0.5f);
}

void LatheAudio::PlayOnce(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip || !SoundOn()) return;
    if (AudioSource* source = effects.Get()) source->PlayOneShot(clip, volume);
}

void LatheAudio::StartLoop(AudioSource* source) {
    // The sound setting is checked only as the loop starts. The callers' flags are set either way,
    // so vibration ticks still run with sound off.
    if (source != nullptr && SoundOn()) source->Play();
}

void LatheAudio::Report(nlohmann::json& out) const {
    out["cutting"] = cuttingNow_;
    out["brushing"] = brushingNow_;
}

}  // namespace ww
