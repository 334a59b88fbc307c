#pragma once
// Every sound of the merge scene, synthesised at start-up: one clip for each AudioEnums value.

#include "engine/audio/Synth.h"
#include "game/Periphery/AudioManager.h"

#include <map>
#include <memory>

namespace ww {

class AudioClip;

// The samples of one sound (mono, 44.1 kHz, peak below 1).
[[nodiscard]] SampleBuffer GameSoundSamples(AudioManager::AudioEnums sound);
// The clip of one sound, named after its enumeration value.
[[nodiscard]] std::shared_ptr<AudioClip> GameSoundClip(AudioManager::AudioEnums sound);
// A clip for every value, as the audio manager's clip table takes them.
[[nodiscard]] std::map<AudioManager::AudioEnums, std::shared_ptr<AudioClip>> BuildGameSounds();

}  // namespace ww
