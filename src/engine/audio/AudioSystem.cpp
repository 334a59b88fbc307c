/*
 * Plays clips on mixer channels while a sound device is open, and otherwise imitates them by
 * comparing each voice's end time with the engine clock. Play records the request, takes a
 * channel, converts the clip for the device if needed and returns an id, which the other voice
 * calls look up again. What concerns the device itself sits in file-level variables, because one
 * system at a time may own it. Opening is split in two: TryOpen may run on a background thread and
 * returns a plain result, while Adopt puts that result into effect on the system's own thread.
 * BeginFrame has to run each frame, since it moves the clock and collects a finished background
 * opening.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDeviceData.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace ww {
namespace {

// Every successful opening of the device gets a new epoch; converted clip data from an older
// one is rebuilt before it is played. 0 while no device is open.
std::uint64_t g_lastEpoch = 0;
// The first opening gives 1, closing sets this back to 0 and the next opening gives 2, so clip
// data stamped 1 no longer matches and is converted again.
std::uint64_t g_openEpoch = 0;
// Set when a background opening starts, not just when it succeeds; cleared again when the opening
// fails or the device closes.
const AudioSystem* g_deviceOwner = nullptr;

struct DeviceSpec {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};
// What the device granted, which may differ from what the config asked for. ChunkFor converts to
// it, so Adopt must fill it before any clip is converted.
DeviceSpec g_spec;

// NaN has to be caught before the clamp, which would let it through. Infinity also becomes 0, so a
// broken value is silent rather than at full volume.
float SanitizeVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.5 gives 64, and 0.3 gives 38 (from
// 38.4).
int MixerVolume(float v) {
    return static_cast<int>(std::lround(SanitizeVolume(v) * MIX_MAX_VOLUME));
}

// The clip's chunk for the open device, converting it on first use. Null for an empty clip or
// when conversion failed (logged once per clip and device opening).
Mix_Chunk* ChunkFor(const AudioClip& clip, std::unique_ptr<AudioClip::DeviceData>& slot) {
    // A matching epoch is enough, even if the chunk is null: a clip that failed on this device is
    // not converted or logged again at each play.
    if (slot && slot->deviceEpoch == g_openEpoch) return slot->chunk;
    slot = std::make_unique<AudioClip::DeviceData>();
    // Stamped before the steps that can fail, so that each early return below leaves a slot that
    // counts as tried.
    slot->deviceEpoch = g_openEpoch;
    if (clip.Samples().empty()) return nullptr;

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, AudioClip::kSampleRate, g_spec.format,
                                                 static_cast<Uint8>(g_spec.channels), g_spec.frequency);
    if (!stream) {
        LogWarning("Audio: cannot convert clip '" + clip.Name() + "' to the device format: " + SDL_GetError());
        return nullptr;
    }
    const int inBytes = static_cast<int>(clip.Samples().size() * sizeof(float));
    // The flush pushes out samples the stream holds back for resampling. Without it the size asked
    // for below could miss the end of the clip.
    bool ok = SDL_AudioStreamPut(stream, clip.Samples().data(), inBytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        slot->bytes.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, slot->bytes.data(), static_cast<int>(slot->bytes.size()));
        ok = got >= 0;
        if (ok) slot->bytes.resize(static_cast<std::size_t>(got));
    }
    SDL_FreeAudioStream(stream);
    if (!ok || slot->bytes.empty()) {
        LogWarning("Audio: cannot convert clip '" + clip.Name() + "' to the device format: " + SDL_GetError());
        slot->bytes.clear();
        return nullptr;
    }
    // The mixer does not copy these bytes; the chunk points into the slot's buffer. The buffer
    // must neither be resized nor freed while the chunk can still play.
    slot->chunk = Mix_QuickLoad_RAW(slot->bytes.data(), static_cast<Uint32>(slot->bytes.size()));
    if (!slot->chunk) LogWarning("Audio: cannot load clip '" + clip.Name() + "' into the mixer: " + Mix_GetError());
    return slot->chunk;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A browser makes its audio context on the page's own thread only.
constexpr bool kOpenInBackgroundPossible = false;
#else
constexpr bool kOpenInBackgroundPossible = true;
#endif

std::string_view ToString(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::OneShot:
            return "oneShot";
        case AudioEventKind::Play:
            return "play";
        case AudioEventKind::Stop:
            return "stop";
    }
    return "?";
}

AudioSystem::AudioSystem(const AudioConfig& config) : config_(config) {
    // Clamped before anything uses it: entry i of channels_ stands for mixer channel i, and
    // TryOpen allocates its channels from this same config.
    config_.channels = std::max(1, config_.channels);
    channels_.resize(static_cast<std::size_t>(config_.channels));
    if (config_.headless) return;
    if (g_deviceOwner) {
        LogWarning("Audio: the sound device is already in use by another audio system; this one runs silent");
    } else if (config_.openInBackground && kOpenInBackgroundPossible) {
        // Haptics start a frame after the sound device is up (SDL counts its subsystems without
        // a lock): nothing vibrates in the first frames, and asking for it before only counts.
        g_deviceOwner = this;  // claimed now: a second system stays silent as before
        // An SDL thread, not a std::thread: SDL frees what it keeps per thread only for its own.
        opening_ = std::make_unique<BackgroundOpening>();
        // The thread works on its own copy of the config and never touches the system's members.
        opening_->config = config_;
        opening_->thread = SDL_CreateThread(
            [](void* data) {
                auto* o = static_cast<BackgroundOpening*>(data);
                o->attempt = TryOpen(o->config);
                // The release pairs with the acquire in SettleOpening: whoever sees true here also
                // sees the finished attempt.
                o->done.store(true, std::memory_order_release);
                return 0;
            },
            "AudioOpen", opening_.get());
        if (!opening_->thread) {  // no thread to spare: open it here after all
            opening_.reset();
            Adopt(TryOpen(config_));
            hapticsPending_ = config_.haptics;
        }
        // Skips the haptics start below; TakeOpening asks for it later through hapticsPending_.
        return;
    } else {
        Adopt(TryOpen(config_));
    }
    if (config_.haptics) {
        Haptics::Init();
        hapticsInit_ = true;
    }
}

AudioSystem::~AudioSystem() {
    CloseDevice();
    if (hapticsInit_) Haptics::Shutdown();
}

AudioSystem::OpenAttempt AudioSystem::TryOpen(const AudioConfig& config) {
    OpenAttempt attempt;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        attempt.failure = std::string("no sound device available (") + SDL_GetError() + ")";
        return attempt;
    }
    if (Mix_OpenAudioDevice(config.frequency, MIX_DEFAULT_FORMAT, 2, config.bufferSamples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        attempt.failure = std::string("could not open the sound device (") + Mix_GetError() + ")";
        // Undoes the init above, so a failed attempt leaves nothing for the caller to close.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return attempt;
    }
    Mix_AllocateChannels(config.channels);
    attempt.open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    attempt.driver = driver ? driver : "unknown driver";
    return attempt;
}

void AudioSystem::Adopt(const OpenAttempt& attempt) {
    if (!attempt.open) {
        // Gives back the claim the constructor made for a background opening, so that a system
        // created later can try the device.
        if (g_deviceOwner == this) g_deviceOwner = nullptr;
        LogWarning("Audio: " + attempt.failure + "; running silent, sounds are only recorded");
        return;
    }
    sdlAudioInit_ = true;
    deviceOpen_ = true;
    Mix_QuerySpec(&g_spec.frequency, &g_spec.format, &g_spec.channels);
    // Must come before the loops are restarted below, as ChunkFor stamps and checks clips against
    // this epoch.
    g_openEpoch = ++g_lastEpoch;
    g_deviceOwner = this;
    LogInfo("Audio: device open (" + attempt.driver + ", " + std::to_string(g_spec.frequency) + " Hz, " +
            std::to_string(g_spec.channels) + " output channels, " + std::to_string(config_.channels) + " voices)");
    // A device that came up late: loops started meanwhile go on from here on it (one-shots were
    // short and are over, or nearly).
    for (int i = 0; i < config_.channels; ++i) {
        const Channel& c = channels_[static_cast<std::size_t>(i)];
        std::shared_ptr<const AudioClip> clip = c.held.lock();
        if (c.voice == 0 || !c.loop || !clip) continue;
        if (Mix_Chunk* chunk = ChunkFor(*clip, clip->device_)) {
            Mix_Volume(i, MixerVolume(c.volume));
            // The mixer starts the clip from its beginning, not from the point the simulated loop
            // had reached.
            Mix_PlayChannel(i, chunk, -1);
        }
    }
    // Comes after the loops are started, because pausing affects only channels that are already
    // playing.
    if (paused_) Mix_Pause(-1);
}

void AudioSystem::FinishOpening() {
    if (opening_) TakeOpening();
}

void AudioSystem::SettleOpening() {
    // Does not hold up the frame: the thread is joined only once it has reported its result.
    if (opening_ && opening_->done.load(std::memory_order_acquire)) TakeOpening();
}

void AudioSystem::TakeOpening() {
    SDL_WaitThread(opening_->thread, nullptr);  // done, or about to return (or still working: waits)
    const OpenAttempt attempt = std::move(opening_->attempt);
    opening_.reset();
    Adopt(attempt);
    hapticsPending_ = config_.haptics;
}

void AudioSystem::CloseDevice() {
    if (opening_) TakeOpening();  // the thread must be done with the mixer
    if (deviceOpen_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        // From here on clip data converted for this device counts as stale.
        g_openEpoch = 0;
        g_deviceOwner = nullptr;
        deviceOpen_ = false;
    }
    if (sdlAudioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
    }
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausedAt_ = clock_;
        if (deviceOpen_) Mix_Pause(-1);
        return;
    }
    if (deviceOpen_) Mix_Resume(-1);
    // The clock may run on during the pause. A voice due to end at 10, paused at 8 and resumed at
    // 20, was held for 12 and now ends at 22, with its 2 seconds still to go.
    const double held = clock_ - pausedAt_;
    for (Channel& c : channels_) {
        if (c.voice != 0 && !c.loop) c.endsAt += held;
    }
}

void AudioSystem::BeginFrame(Engine& engine) {
    if (hapticsPending_) {
        // A frame after the sound device: the scan for a rumble device takes a while of its own.
        hapticsPending_ = false;
        Haptics::Init();
        hapticsInit_ = true;
    }
    // Placed after the haptics check, so that a device taken here gets its haptics in the next
    // BeginFrame and not in this one.
    SettleOpening();
    clock_ = engine.time().unscaledTime;
    frame_ = engine.time().frameCount;
}

bool AudioSystem::ChannelBusy(int index) const {
    const Channel& c = channels_[static_cast<std::size_t>(index)];
    if (c.voice == 0 || c.held.expired()) return false;
    // The mixer counts a paused channel as playing, so a held voice stays busy here just as it
    // does in the simulation below.
    if (deviceOpen_) return Mix_Playing(index) != 0;
    return c.loop || (paused_ ? pausedAt_ : clock_) < c.endsAt;
}

int AudioSystem::FindChannel(VoiceId voice) const {
    // 0 also marks a free channel, so without this check it would match the first free one.
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].voice == voice) return static_cast<int>(i);
    }
    return -1;
}

// Returns a free channel, or one taken from a one-shot, or -1 if neither exists. Voices started
// with oneShot false are not taken, whether they loop or not.
int AudioSystem::AcquireChannel() {
    for (int i = 0; i < config_.channels; ++i) {
        if (!ChannelBusy(i)) return i;
    }
    // Full: the oldest one-shot makes room. Loops are never cut off by a newcomer.
    int oldest = -1;
    for (int i = 0; i < config_.channels; ++i) {
        const Channel& c = channels_[static_cast<std::size_t>(i)];
        if (!c.oneShot) continue;
        if (oldest < 0 || c.startOrder < channels_[static_cast<std::size_t>(oldest)].startOrder) oldest = i;
    }
    if (oldest >= 0 && deviceOpen_) Mix_HaltChannel(oldest);
    return oldest;
}

VoiceId AudioSystem::Play(const PlayRequest& request) {
    if (!request.clip) return 0;
    const AudioClip& clip = *request.clip;
    const float volume = SanitizeVolume(request.volume);
    // Recorded before a channel is sought, so a request that finds none still shows up in the
    // record.
    Append({.kind = request.oneShot ? AudioEventKind::OneShot : AudioEventKind::Play,
            .clip = clip.Name(),
            .volume = volume,
            .loop = request.loop,
            .source = std::string(request.source)});

    const int index = AcquireChannel();
    if (index < 0) {
        if (!warnedChannelsFull_) {
            LogWarning("Audio: all " + std::to_string(config_.channels) + " voices are held by loops; '" + clip.Name() +
                       "' was not played");
            warnedChannelsFull_ = true;
        }
        return 0;
    }
    Channel& c = channels_[static_cast<std::size_t>(index)];
    // Ids are not reused. Taking over a channel overwrites its old id, so later calls with that id
    // find nothing and do nothing.
    c.voice = nextVoice_++;
    c.clip = clip.Name();
    c.held = request.clip;
    // Without a device a loop stays busy until it is stopped, so an empty clip must not count as
    // one or it would hold its channel for nothing.
    c.loop = request.loop && clip.SampleCount() > 0;
    c.volume = volume;
    c.oneShot = request.oneShot;
    c.endsAt = clock_ + clip.Duration();
    c.startOrder = ++startCounter_;

    if (deviceOpen_) {
        if (Mix_Chunk* chunk = ChunkFor(clip, clip.device_)) {
            Mix_Volume(index, MixerVolume(volume));
            if (Mix_PlayChannel(index, chunk, request.loop ? -1 : 0) < 0) {
                LogWarning("Audio: cannot play '" + clip.Name() + "': " + Mix_GetError());
            }
        }
    }
    return c.voice;
}

void AudioSystem::Stop(VoiceId voice, std::string_view source) {
    const int index = FindChannel(voice);
    if (index < 0) return;
    Channel& c = channels_[static_cast<std::size_t>(index)];
    if (ChannelBusy(index)) {
        Append({.kind = AudioEventKind::Stop, .clip = c.clip, .loop = c.loop, .source = std::string(source)});
        if (deviceOpen_) Mix_HaltChannel(index);
    }
    // Cleared even when the voice had already ended; only the Stop event depends on it still
    // playing.
    c = Channel{};
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
    const int index = FindChannel(voice);
    return index >= 0 && ChannelBusy(index);
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
    const int index = FindChannel(voice);
    if (index < 0) return;
    // Kept without a device too, since Adopt reads it when a loop moves to a device that opens
    // late.
    channels_[static_cast<std::size_t>(index)].volume = SanitizeVolume(volume);
    if (deviceOpen_) Mix_Volume(index, MixerVolume(volume));
}

void AudioSystem::StopAll() {
    for (const Channel& c : std::vector<Channel>(channels_)) {
        if (c.voice != 0) Stop(c.voice);
    }
}

int AudioSystem::PlayingVoiceCount() const {
    int count = 0;
    for (int i = 0; i < config_.channels; ++i) count += ChannelBusy(i) ? 1 : 0;
    return count;
}

void AudioSystem::Append(AudioEvent event) {
    event.frame = frame_;
    event.time = clock_;
    // Needed ahead of the loop below: with a limit of 0 its condition would always hold, and it
    // would pop from an empty deque.
    if (config_.recordLimit == 0) return;
    while (record_.size() >= config_.recordLimit) record_.pop_front();
    record_.push_back(std::move(event));
}

int AudioSystem::Count(AudioEventKind kind, std::string_view clip) const {
    // Sees only entries still kept, so the count can fall short once recordLimit has pushed older
    // ones out.
    return static_cast<int>(std::count_if(record_.begin(), record_.end(), [&](const AudioEvent& e) {
        return e.kind == kind && (clip.empty() || e.clip == clip);
    }));
}

nlohmann::json AudioSystem::RecordJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const AudioEvent& e : record_) {
        nlohmann::json j{
            {"kind", ToString(e.kind)}, {"clip", e.clip}, {"source", e.source}, {"frame", e.frame}, {"time", e.time}};
        // Stop events carry no volume of their own, and one-shot entries leave out the loop flag.
        if (e.kind != AudioEventKind::Stop) j["volume"] = e.volume;
        if (e.kind != AudioEventKind::OneShot) j["loop"] = e.loop;
        out.push_back(std::move(j));
    }
    return out;
}

nlohmann::json AudioSystem::Dump(Engine& engine) {
    // With no audio system registered the dump keeps its shape, with no device, 0 playing and an
    // empty list; the haptics record is there either way.
    const AudioSystem* system = engine.GetSystem<AudioSystem>();
    return {{"device", system && system->HasDevice()},
            {"playing", system ? system->PlayingVoiceCount() : 0},
            {"sounds", system ? system->RecordJson() : nlohmann::json::array()},
            {"haptics", Haptics::RecordJson()}};
}

}  // namespace ww
