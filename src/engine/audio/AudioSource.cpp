/*
 * Plays sounds through the engine's AudioSystem and keeps the voice ids needed to control them
 * later. Play owns a single main voice, while PlayOneShot adds overlapping voices to a list.
 * OnUpdate passes volume changes on to the main voice, and OnDisable stops everything this source
 * started. A voice id of 0 means there is none.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ww {

// Used for starting sounds only. Stopping and querying ask the engine directly, so they give no
// warning and do not depend on the source being enabled. The disabled warning repeats with each
// call; the one for a missing system comes once per source.
AudioSystem* AudioSource::System(const char* operation) {
    if (!IsActiveAndEnabled()) {
        LogWarning(std::string("AudioSource on '") + sceneObject().Name() + "': " + operation +
                   " ignored, the source is disabled or its object inactive");
        return nullptr;
    }
    AudioSystem* system = engine().GetSystem<AudioSystem>();
    if (!system && !warnedNoSystem_) {
        LogWarning("AudioSource on '" + sceneObject().Name() +
                   "': no AudioSystem is added to the engine; sounds are not played");
        warnedNoSystem_ = true;
    }
    return system;
}

void AudioSource::Play() {
    AudioSystem* system = System("Play");
    if (!system) return;
    if (!clip) {
        LogWarning("AudioSource on '" + sceneObject().Name() + "': Play without a clip");
        return;
    }
    // A repeated Play restarts the sound instead of layering it. Play without a clip has returned
    // by now, so it leaves the running voice alone.
    if (voice_) system->Stop(voice_, sceneObject().Name());
    voice_ =
        system->Play({.clip = clip, .volume = volume, .loop = loop, .oneShot = false, .source = sceneObject().Name()});
    // Remembers what the voice was started with, so OnUpdate sends a volume only after it changes.
    appliedVolume_ = volume;
}

void AudioSource::Stop() {
    if (!voice_) return;
    if (AudioSystem* system = engine().GetSystem<AudioSystem>()) system->Stop(voice_, sceneObject().Name());
    voice_ = 0;
}

// The id is kept when a sound ends by itself, so a non-zero `voice_` is not enough and the system
// has to be asked.
bool AudioSource::IsPlaying() const {
    if (!voice_) return false;
    const AudioSystem* system = engine().GetSystem<AudioSystem>();
    return system && system->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioSystem* system = System("PlayOneShot");
    if (!system) return;
    if (!oneShot) {
        LogWarning("AudioSource on '" + sceneObject().Name() + "': PlayOneShot without a clip");
        return;
    }
    // Finished one-shots are cleared out here, which keeps the list from growing with every sound
    // played.
    std::erase_if(oneShots_, [&](VoiceId v) { return !system->IsPlaying(v); });
    const VoiceId v = system->Play({.clip = oneShot,
                                    .volume = volume * volumeScale,
                                    .loop = false,
                                    .oneShot = true,
                                    .source = sceneObject().Name()});
    if (v) oneShots_.push_back(v);
}

void AudioSource::OnUpdate() {
    if (!voice_ || volume == appliedVolume_) return;
    if (AudioSystem* system = engine().GetSystem<AudioSystem>()) system->SetVolume(voice_, volume);
    appliedVolume_ = volume;
}

void AudioSource::OnDisable() {
    AudioSystem* system = engine().GetSystem<AudioSystem>();
    if (system) {
        for (VoiceId v : oneShots_) system->Stop(v, sceneObject().Name());
    }
    oneShots_.clear();
    Stop();
}

void AudioSource::Report(nlohmann::json& out) const {
    out["clip"] = clip ? clip->Name() : "";
    out["volume"] = volume;
    out["loop"] = loop;
    out["playing"] = IsPlaying();
}

}  // namespace ww
