#pragma once
// A component that plays sounds through the engine's AudioSystem: its own clip (once or as a
// loop) with Play/Stop, and any number of overlapping one-shots with PlayOneShot.
// Disabling or destroying the source stops everything it started.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace ww {

class AudioClip;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // what Play() plays; may be null
    float volume = 1.0f;              // 0..1; scales one-shots too; changes apply while playing
    bool loop = false;                // Play() repeats the clip until Stop()

    // Plays `clip` from its start on this source's own voice (restarting it if it already plays).
    void Play();
    // Stops what Play() started; does nothing when nothing plays.
    void Stop();
    // True while what Play() started is still sounding (a loop until Stop()).
    [[nodiscard]] bool IsPlaying() const;
    // Plays `oneShot` once at `volumeScale` x volume, alongside anything else playing.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    void OnUpdate() override;
    void OnDisable() override;
    void Report(nlohmann::json& out) const override;

private:
    [[nodiscard]] AudioSystem* System(const char* operation);

    VoiceId voice_ = 0;
    std::vector<VoiceId> oneShots_;  // pruned as they finish
    float appliedVolume_ = 1.0f;
    bool warnedNoSystem_ = false;
};

}  // namespace ww
