/*
 * Plays one-shot effects and the carve sound through two audio sources, and keeps the sound and
 * vibration settings. The settings are static and go straight to the preference store, so they
 * need no manager and a change counts from the next play call. OnCreate registers the component
 * with the engine, where Instance() looks it up. PlayOncePerFrame drops repeats and passes the
 * rest to Play, which checks the setting, the clip and the source.
 */
#include "game/Periphery/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"

namespace ww {
AudioManager* AudioManager::Instance() {
    const Engine* engine = Engine::Current();
    return engine ? engine->Manager<AudioManager>() : nullptr;
}

int AudioManager::SoundOnOffCheck() {
    return GameStores::Preferences().GetInt(PreferenceKeys::SoundOnOffCheck, 0);
}
void AudioManager::SoundOnOffCheck(int value) {
    GameStores::Preferences().SetInt(PreferenceKeys::SoundOnOffCheck, value);
}
int AudioManager::VibroOnOffCheck() {
    return GameStores::Preferences().GetInt(PreferenceKeys::VibroOnOffCheck, 0);
}
void AudioManager::VibroOnOffCheck(int value) {
    GameStores::Preferences().SetInt(PreferenceKeys::VibroOnOffCheck, value);
}

void AudioManager::OnCreate() {
    engine().SetManager(this);
}

void AudioManager::Play(AudioEnums audioName, float volume) {
    if (SoundOnOffCheck() != 0) return;
    const auto it = _clips.find(audioName);
    if (it == _clips.end() || !it->second) return;
    if (AudioSource* source = SFXSource.Get()) source->PlayOneShot(it->second, volume);
}

void AudioManager::PlayOncePerFrame(AudioEnums audioName, float volume) {
    const std::int64_t frame = engine().time().frameCount;
    // An existing entry is left as it is, so `first` is true only for a clip not yet recorded. Pop
    // in frame 10 stores 10 and goes on to Play; a second Pop in frame 10 returns; one in frame 11
    // stores 11 and goes on.
    const auto [it, first] = lastFrame_.emplace(audioName, frame);
    if (!first && it->second == frame) return;
    it->second = frame;
    Play(audioName, volume);
}

void AudioManager::PlayCarveMusic() {
    // Read only when the loop starts: switching sound off later does not end a running loop,
    // StopCarveMusic does.
    if (SoundOnOffCheck() != 0) return;
    if (AudioSource* source = CarveSource.Get()) source->Play();
}

void AudioManager::StopCarveMusic() {
    if (AudioSource* source = CarveSource.Get()) source->Stop();
}

const char* ToString(AudioManager::AudioEnums audio) {
    switch (audio) {
        case AudioManager::AudioEnums::Background:
            return "Background";
        case AudioManager::AudioEnums::MergableShatter:
            return "MergableShatter";
        case AudioManager::AudioEnums::Tap:
            return "Tap";
        case AudioManager::AudioEnums::Pop:
            return "Pop";
        case AudioManager::AudioEnums::LevelEnd:
            return "LevelEnd";
        case AudioManager::AudioEnums::MissClick:
            return "MissClick";
        case AudioManager::AudioEnums::Pop2:
            return "Pop2";
        case AudioManager::AudioEnums::Swoosh:
            return "Swoosh";
        case AudioManager::AudioEnums::NewToolUnlocked:
            return "NewToolUnlocked";
        case AudioManager::AudioEnums::Peel:
            return "Peel";
        case AudioManager::AudioEnums::Carve:
            return "Carve";
        case AudioManager::AudioEnums::Coin:
            return "Coin";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "";
}

}  // namespace ww
