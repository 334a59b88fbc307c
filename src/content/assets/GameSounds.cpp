#include "content/assets/GameSounds.h"

#include "content/assets/ArtJobs.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Compat.h"

#include <cmath>
#include <functional>
#include <future>
#include <vector>

namespace ww {
namespace {

using Audio = AudioManager::AudioEnums;

// A soft mallet note: a sine with a quickly dying fourth partial, like a small marimba bar.
SampleBuffer Mallet(float frequency, float duration) {
    SampleBuffer body = Synth::Tone(
        {.waveform = Waveform::Sine,
         .frequency = frequency,
         .duration = duration,
         .amplitude = 1.0f,
         .envelope = {.attack = 0.004f, .decay = duration * 0.85f, .sustain = 0.0f, .release = duration * 0.15f}});
    SampleBuffer knock =
        Synth::Tone({.waveform = Waveform::Sine,
                     .frequency = frequency * 4.0f,
                     .duration = 0.05f,
                     .amplitude = 1.0f,
                     .envelope = {.attack = 0.001f, .decay = 0.045f, .sustain = 0.0f, .release = 0.004f}});
    return Synth::Mix({{std::move(body)}, {std::move(knock), 0.0f, 0.18f}});
}

// A slow, friendly workshop tune in C major pentatonic; a whole number of bars so that it loops.
SampleBuffer BackgroundLoop() {
    constexpr float kBeat = 0.4f;  // 150 beats per minute, in eighths
    // Semitones from A4 per eighth; 99 is a rest.
    const int melody[] = {3, 7,  10, 7,  12, 10, 7,  99, 5, 9, 12, 9,  14, 12, 9,  99,
                          7, 10, 14, 10, 15, 14, 10, 7,  5, 7, 3,  99, 0,  3,  -2, 99};
    const int bass[] = {-21, -16, -14, -16};  // one per eight eighths: C3 F3 G3 F3
    const float length = kBeat * static_cast<float>(std::size(melody));
    // Forty independent notes: made on a few threads, then mixed in their written order (the
    // same samples as one after another; the music is the longest job of a start).
    struct Part {
        std::function<SampleBuffer()> make;
        float at;
        float gain;
    };
    std::vector<Part> parts;
    for (std::size_t i = 0; i < std::size(melody); ++i) {
        if (melody[i] == 99) continue;
        const float frequency = Synth::Note(melody[i]);
        parts.push_back({[frequency] { return Mallet(frequency, 0.6f); }, kBeat * static_cast<float>(i), 0.5f});
    }
    for (std::size_t bar = 0; bar < std::size(bass); ++bar) {
        for (int k = 0; k < 2; ++k) {
            const float at = kBeat * static_cast<float>(bar * 8 + static_cast<std::size_t>(k) * 4);
            const float frequency = Synth::Note(bass[bar]);
            parts.push_back({[frequency] {
                                 SampleBuffer b = Synth::Tone(
                                     {.waveform = Waveform::Triangle,
                                      .frequency = frequency,
                                      .duration = 1.4f,
                                      .amplitude = 1.0f,
                                      .envelope = {.attack = 0.01f, .decay = 0.6f, .sustain = 0.3f, .release = 0.5f}});
                                 Synth::LowPass(b, 900.0f);
                                 return b;
                             },
                             at, 0.35f});
        }
    }
    constexpr std::size_t kThreads = 4;
    std::vector<SampleBuffer> made(parts.size());
    std::vector<std::future<void>> running;
    for (std::size_t t = 0; t < kThreads; ++t) {
        // Without threads each quarter is made where it is waited for.
        running.push_back(
            std::async(kThreadsAvailable ? std::launch::async : std::launch::deferred, [&parts, &made, t] {
                for (std::size_t i = t; i < parts.size(); i += kThreads) made[i] = parts[i].make();
            }));
    }
    for (auto& r : running) r.get();
    std::vector<MixLayer> layers;
    layers.push_back({Synth::Silence(length)});
    for (std::size_t i = 0; i < parts.size(); ++i) layers.push_back({std::move(made[i]), parts[i].at, parts[i].gain});
    return Synth::MusicLoop(layers, length);  // the last notes ring on into the repeat
}

// The Deal purchase: a round pop and a bright register bell. It is played quietly, so it is
// made dense enough to be heard.
SampleBuffer Buy() {
    SampleBuffer pop = Synth::Pop();
    SampleBuffer bell = Synth::Coin();
    SampleBuffer s = Synth::Mix({{std::move(pop)}, {std::move(bell), 0.04f, 0.7f}});
    return Synth::FinishEffect(std::move(s), 0.95f);
}

// The Drop button: a falling "bloop" with a little air behind it.
SampleBuffer DropBloop() {
    SampleBuffer fall =
        Synth::Tone({.waveform = Waveform::Sine,
                     .frequency = 620.0f,
                     .endFrequency = 170.0f,
                     .duration = 0.22f,
                     .amplitude = 1.0f,
                     .envelope = {.attack = 0.004f, .decay = 0.18f, .sustain = 0.0f, .release = 0.03f}});
    SampleBuffer body =
        Synth::Tone({.waveform = Waveform::Triangle,
                     .frequency = 310.0f,
                     .endFrequency = 120.0f,
                     .duration = 0.18f,
                     .amplitude = 1.0f,
                     .envelope = {.attack = 0.003f, .decay = 0.15f, .sustain = 0.0f, .release = 0.02f}});
    SampleBuffer air = Synth::Whoosh();
    Synth::Gain(air, 0.35f);
    return Synth::FinishEffect(Synth::Mix({{std::move(fall)}, {std::move(body), 0.0f, 0.4f}, {std::move(air), 0.03f}}),
                               0.8f);
}

// A new tool: the rising chime, then a shimmer of high bells.
SampleBuffer Unlock() {
    std::vector<MixLayer> layers{{Synth::Chime()}};
    const int sparkle[] = {34, 31, 36, 39};
    for (std::size_t i = 0; i < std::size(sparkle); ++i) {
        layers.push_back({Mallet(Synth::Note(sparkle[i]), 0.35f), 0.42f + 0.06f * static_cast<float>(i), 0.22f});
    }
    return Synth::FinishEffect(Synth::Mix(layers), 0.8f);
}

}  // namespace

SampleBuffer MakeGameSoundSamples(Audio sound) {
    switch (sound) {
        case Audio::Background:
            return BackgroundLoop();
        case Audio::MergableShatter:
            return Synth::Shatter();
        case Audio::Tap:
            return Synth::Tap();
        case Audio::Pop:
            return Buy();
        case Audio::LevelEnd:
            return Synth::Fanfare();
        case Audio::MissClick:
            return Synth::Denied();
        case Audio::Pop2:
            return DropBloop();
        case Audio::Swoosh:
            return Synth::Whoosh();
        case Audio::NewToolUnlocked:
            return Unlock();
        case Audio::Peel:
            return Synth::Peel();
        case Audio::Carve:
            return Synth::CarveLoop(2.0f);
        case Audio::Coin:
            return Synth::Coin();
    }
    return Synth::Click();
}

SampleBuffer GameSoundSamples(Audio sound) {
    return MakeGameSoundSamples(sound);
}

std::shared_ptr<AudioClip> GameSoundClip(Audio sound) {
    std::optional<SampleBuffer> samples = TakePreparedSound(sound);
    return Synth::MakeClip(ToString(sound), samples ? std::move(*samples) : GameSoundSamples(sound));
}

std::map<Audio, std::shared_ptr<AudioClip>> BuildGameSounds() {
    std::map<Audio, std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
        const auto sound = static_cast<Audio>(i);
        clips[sound] = GameSoundClip(sound);
    }
    return clips;
}

}  // namespace ww
