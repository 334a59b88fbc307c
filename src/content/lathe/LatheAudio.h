#pragma once
// What the lathe sounds and feels like. The cut is a loop that starts with a bite when the chisel
// first takes wood, swells with the wood taken per second (a quick, deep stroke is loud, a graze
// quiet), and stops with a release a moment after the last shaving; light vibration ticks run
// with it. The brush swishes while a colour is laid on, louder as the finger moves faster; a
// stamp thumps; the score counts up in rising ticks with the bar, and then the verdict sounds (a
// fanfare and one firmer vibration for a pass, a kind two-note fall for a fail). The piece
// whooshes to its next place, and the HUD's buttons tap.
//
// It follows the play states over the GUI event bus and the piece's profile over its change
// listeners, and decides nothing in the play. Sound and vibration follow the game's settings.

#include "content/lathe/LatheSounds.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <glm/vec2.hpp>

#include <any>
#include <optional>
#include <vector>

namespace ww {

class AudioSource;
class EvaluatingPanel;
class PlaySystem;
class TurningController;

class LatheAudio : public Component {
public:
    // Editor values.
    LatheSoundSet sounds;
    Handle<AudioSource> effects;   // one-shots
    Handle<AudioSource> cutting;   // the cut loop (its clip: sounds.cut)
    Handle<AudioSource> brushing;  // the brush loop (its clip: sounds.brush)
    Handle<PlaySystem> system;
    Handle<TurningController> piece;
    Handle<EvaluatingPanel> panel;

    // Wood taken per second (profile area, scene units squared) at which the cut is at its loudest.
    static constexpr float kFullCutRate = 0.1f;
    // How long the cut loop holds on after the last shaving, so that a stroke that pauses for a
    // frame or two does not stutter.
    static constexpr float kCutHoldSeconds = 0.15f;
    static constexpr float kCutTickSeconds = 0.09f;  // between vibration ticks while cutting
    static constexpr float kCountStep = 0.05f;       // of the bar per count-up tick

    // The lathe audio of the open scene, or null.
    [[nodiscard]] static LatheAudio* Find(Engine& engine);
    // A HUD button was pressed.
    void Tap();

    [[nodiscard]] bool Cutting() const { return cuttingNow_; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "LatheAudio"; }
    void Report(nlohmann::json& out) const override;

private:
    void OnProfileChanged();
    void FollowCut(float deltaTime);
    void FollowBrush(float deltaTime);
    void FollowCount();
    void PlayOnce(const std::shared_ptr<AudioClip>& clip, float volume);
    void StartLoop(AudioSource* source);
    void StopCut(bool withRelease);

    enum class Verdict { None, Pass, Fail };

    TurningProfile::ListenerId listener_ = 0;
    std::optional<float> area_;  // the profile's area at its last change
    float taken_ = 0.0f;         // wood taken since the last frame
    bool cuttingNow_ = false;
    float sinceShaving_ = 0.0f;
    float tickClock_ = 0.0f;
    float cutLevel_ = 0.0f;  // smoothed 0..1
    bool brushingNow_ = false;
    std::optional<glm::vec2> brushAt_;
    float brushLevel_ = 0.0f;
    int countStep_ = 0;
    Verdict pending_ = Verdict::None;  // waits for the count-up to end
};

}  // namespace ww
