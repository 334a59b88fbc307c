#pragma once
// The game's sound effects and the looping carve sound, and the sound and vibration settings
// (kept in the preference store, read and written on every access).

#include "engine/core/Component.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ww {

class AudioClip;
class AudioSource;

class AudioManager : public Component {
public:
    enum class AudioEnums : int {
        Background = 0,
        MergableShatter = 1,
        Tap = 2,
        Pop = 3,
        LevelEnd = 4,
        MissClick = 5,
        Pop2 = 6,
        Swoosh = 7,
        NewToolUnlocked = 8,
        Peel = 9,
        Carve = 10,
        Coin = 11,
    };
    static constexpr int kAudioEnumCount = 12;

    // The manager set on creation in this run, or null.
    [[nodiscard]] static AudioManager* Instance();

    std::map<AudioEnums, std::shared_ptr<AudioClip>> _clips;  // editor value; may miss entries
    Handle<AudioSource> SFXSource;                            // one-shot effects
    Handle<AudioSource> CarveSource;                          // the carve loop (clip and looping are its own)

    // 0 = on, above 0 = off ("SoundOnOffCheck" / "VibroOnOffCheck" in the preference store).
    [[nodiscard]] static int SoundOnOffCheck();
    static void SoundOnOffCheck(int value);
    [[nodiscard]] static int VibroOnOffCheck();
    static void VibroOnOffCheck(int value);

    void OnCreate() override;

    // Plays the clip once on SFXSource, when sound is on and the clip is there.
    void Play(AudioEnums audioName, float volume);
    // As Play, at most once a frame for that clip: one event (a section's skins peeling, two
    // sections starting together) sounds once instead of stacking copies into one loud click.
    void PlayOncePerFrame(AudioEnums audioName, float volume);
    void PlayCarveMusic();
    // Stops the carve loop whatever the setting.
    void StopCarveMusic();

    std::string TypeName() const override { return "AudioManager"; }

private:
    std::map<AudioEnums, std::int64_t> lastFrame_;  // frame each once-a-frame clip last played in
};

[[nodiscard]] const char* ToString(AudioManager::AudioEnums audio);

}  // namespace ww
