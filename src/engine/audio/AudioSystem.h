#pragma once
// The sound output: opens the device through the mixer (or none at all when headless), plays
// clips on a fixed set of mixer channels, and keeps a record of every play and stop so that
// tests and the automation console can see what the game asked to hear.
//
// Without a device (headless, or no sound card) everything behaves the same: channels are
// simulated from the clips' durations on the engine's unscaled clock, and the record is kept.

#include "engine/core/Engine.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Thread;

namespace ww {

class AudioClip;

struct AudioConfig {
    bool headless = true;            // true: never touch the audio subsystem
    int channels = 32;               // simultaneous voices; one-shots beyond this steal the oldest one-shot
    int frequency = 44100;           // Hz asked of the device; clips are converted to what it grants
    int bufferSamples = 1024;        // device buffer, sample frames
    bool haptics = true;             // with a device, also look for a rumble device (Haptics::Init)
    std::size_t recordLimit = 4096;  // entries kept; the oldest are dropped first
    // The device opens on a thread of its own (opening can take a good part of a second), so that
    // the window's first frames need not wait. Until it is up the system runs as without one;
    // loops still playing then go on on the device.
    bool openInBackground = false;
};

enum class AudioEventKind { OneShot, Play, Stop };

// One line of the record.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::OneShot;
    std::string clip;        // clip name; empty for a stop of nothing in particular
    float volume = 0.0f;     // effective volume 0..1 (source volume x one-shot scale)
    bool loop = false;       // Play only: started as a loop
    std::string source;      // name of the scene object of the playing source; may be empty
    std::int64_t frame = 0;  // engine frame count when it happened
    double time = 0.0;       // unscaled seconds
};

using VoiceId = std::uint64_t;  // 0: none

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(const AudioConfig& config = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;  // owns the device
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True while a real output device is open.
    [[nodiscard]] bool HasDevice() const { return deviceOpen_; }
    // Waits for a background opening (AudioConfig::openInBackground) to end and takes its
    // result, as the first frame after it would.
    void FinishOpening();
    [[nodiscard]] const AudioConfig& Config() const { return config_; }

    // --- voices (AudioSource uses these; content normally goes through AudioSource) ----------
    struct PlayRequest {
        // The voice keeps a weak hold on it: when its last owner lets go, the voice falls silent
        // (the mixer never reads freed samples).
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        bool loop = false;
        bool oneShot = true;      // recorded as OneShot, else as Play
        std::string_view source;  // for the record
    };
    // Starts a voice; returns 0 (and records nothing) for a null clip.
    VoiceId Play(const PlayRequest& request);
    void Stop(VoiceId voice, std::string_view source = {});  // records a Stop if it was playing
    [[nodiscard]] bool IsPlaying(VoiceId voice) const;
    void SetVolume(VoiceId voice, float volume);
    void StopAll();
    [[nodiscard]] int PlayingVoiceCount() const;
    // Holds every voice where it is (the application lost the focus) and lets them go on again;
    // a simulated voice's end moves by the time it was held.
    void SetPaused(bool paused);
    [[nodiscard]] bool Paused() const { return paused_; }

    // --- record -------------------------------------------------------------------------------
    [[nodiscard]] const std::deque<AudioEvent>& Record() const { return record_; }
    void ClearRecord() { record_.clear(); }
    // Entries of this kind for this clip (any clip when `clip` is empty).
    [[nodiscard]] int Count(AudioEventKind kind, std::string_view clip = {}) const;
    // The record as a JSON array, oldest first.
    [[nodiscard]] nlohmann::json RecordJson() const;
    // Sounds and vibrations of the engine's audio system in one object, for the automation
    // console: register it as a dump ({"dump":"audio"}).
    [[nodiscard]] static nlohmann::json Dump(Engine& engine);

    void BeginFrame(Engine& engine) override;

private:
    struct Channel {
        VoiceId voice = 0;
        std::string clip;
        std::weak_ptr<const AudioClip> held;  // expired: the clip is gone and the voice silent
        double endsAt = 0.0;                  // unscaled seconds; ignored for loops
        bool loop = false;
        bool oneShot = false;
        float volume = 1.0f;
        std::uint64_t startOrder = 0;
    };

    struct OpenAttempt {
        bool open = false;
        std::string driver;   // when open
        std::string failure;  // when not
    };
    // The mixer's device opened, on any thread; the rest is Adopt's, on the system's own.
    static OpenAttempt TryOpen(const AudioConfig& config);
    void Adopt(const OpenAttempt& attempt);
    // Takes a background opening's result once it is done.
    void SettleOpening();
    void TakeOpening();  // the opening is done or about to be
    void CloseDevice();
    [[nodiscard]] bool ChannelBusy(int index) const;
    [[nodiscard]] int FindChannel(VoiceId voice) const;
    int AcquireChannel();
    void Append(AudioEvent event);

    AudioConfig config_;
    struct BackgroundOpening {
        AudioConfig config;
        OpenAttempt attempt;  // the thread's, until `done`
        std::atomic<bool> done{false};
        SDL_Thread* thread = nullptr;
    };
    std::unique_ptr<BackgroundOpening> opening_;  // while the device opens in the background
    bool deviceOpen_ = false;
    bool sdlAudioInit_ = false;
    bool hapticsInit_ = false;
    bool hapticsPending_ = false;  // to start at the next frame (after a background opening)
    bool warnedChannelsFull_ = false;
    std::vector<Channel> channels_;
    VoiceId nextVoice_ = 1;
    std::uint64_t startCounter_ = 0;
    double clock_ = 0.0;
    bool paused_ = false;
    double pausedAt_ = 0.0;
    std::int64_t frame_ = 0;
    std::deque<AudioEvent> record_;
};

[[nodiscard]] std::string_view ToString(AudioEventKind kind);

}  // namespace ww
