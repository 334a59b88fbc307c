#pragma once
// A small synthesiser that builds every game sound at start-up from code: oscillators with
// pitch sweeps, noise, ADSR envelopes, simple filters and mixing, plus ready-made recipes.
// Buffers are mono float samples at AudioClip::kSampleRate. Everything is deterministic: noise
// comes from an explicit seed.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ww {

using SampleBuffer = std::vector<float>;

enum class Waveform { Sine, Square, Saw, Triangle };
enum class NoiseColor { White, Pink };
enum class FilterType { LowPass, HighPass, BandPass };

// Gain over a sound's length: rise over `attack`, fall to `sustain` over `decay`, hold, and
// fall to silence over the last `release` seconds. Seconds; sustain is a level 0..1. When the
// phases do not fit the sound they are shortened in proportion.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;
};

struct ToneDef {
    Waveform waveform = Waveform::Sine;
    float frequency = 440.0f;   // Hz at the start
    float endFrequency = 0.0f;  // Hz at the end (exponential glide); <= 0: no sweep
    float duration = 0.2f;      // seconds
    float amplitude = 0.5f;     // peak before the envelope
    Envelope envelope;
};

struct NoiseDef {
    NoiseColor color = NoiseColor::White;
    float duration = 0.2f;
    float amplitude = 0.5f;
    Envelope envelope;
    std::uint32_t seed = 1;
};

// One input of Mix: its samples start `offset` seconds in and are scaled by `gain`.
struct MixLayer {
    SampleBuffer samples;
    float offset = 0.0f;
    float gain = 1.0f;
};

class Synth {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;

    [[nodiscard]] static std::size_t SampleCount(float seconds);
    [[nodiscard]] static SampleBuffer Silence(float seconds);

    // --- sources ----------------------------------------------------------------------------
    // Square and saw are band-limited (PolyBLEP), so high notes stay clean instead of buzzing.
    [[nodiscard]] static SampleBuffer Tone(const ToneDef& def);
    [[nodiscard]] static SampleBuffer Noise(const NoiseDef& def);

    // --- shaping ----------------------------------------------------------------------------
    [[nodiscard]] static float EnvelopeGain(const Envelope& envelope, float time, float duration);
    static void ApplyEnvelope(SampleBuffer& samples, const Envelope& envelope);
    // Linear ramps at both ends (seconds); a few milliseconds remove clicks.
    static void Fade(SampleBuffer& samples, float inSeconds, float outSeconds);
    static void Gain(SampleBuffer& samples, float gain);
    // Scales so that the loudest sample reaches `peak`; silence stays silence.
    static void Normalize(SampleBuffer& samples, float peak = 0.8f);
    [[nodiscard]] static float Peak(const SampleBuffer& samples);
    [[nodiscard]] static float Rms(const SampleBuffer& samples);

    // --- filters ----------------------------------------------------------------------------
    // One-pole, 6 dB per octave: gentle, for taking the edge off.
    static void LowPass(SampleBuffer& samples, float cutoffHz);
    static void HighPass(SampleBuffer& samples, float cutoffHz);
    // Biquad, 12 dB per octave; with endCutoffHz > 0 the cutoff glides exponentially over the
    // buffer (the sweep of a whoosh).
    static void Biquad(SampleBuffer& samples, FilterType type, float cutoffHz, float q = 0.7071f,
                       float endCutoffHz = 0.0f);

    // --- combining --------------------------------------------------------------------------
    // Sums the layers; the result is as long as the last layer's end. Not normalised.
    [[nodiscard]] static SampleBuffer Mix(const std::vector<MixLayer>& layers);
    [[nodiscard]] static SampleBuffer Concat(const std::vector<SampleBuffer>& parts);
    // Folds the last `crossfadeSeconds` over the start, so that the buffer repeats without a seam.
    static void MakeLoopable(SampleBuffer& samples, float crossfadeSeconds);
    // Cuts the buffer to `loopSeconds` and adds what rang on past that onto its start (a shorter
    // buffer is padded with silence): a tune whose last notes sound into the repeat loops
    // without a seam.
    static void WrapTails(SampleBuffer& samples, float loopSeconds);
    // A tune `loopSeconds` long from its layers, ready to loop as music: mixed, its tails wrapped
    // onto its start, without DC (30 Hz high-pass) and with its loudest sample at `peak` (music
    // sits under the effects, hence the low default).
    [[nodiscard]] static SampleBuffer MusicLoop(const std::vector<MixLayer>& layers, float loopSeconds,
                                                float peak = 0.55f);
    // An effect made from layers, ready to play: without DC (30 Hz high-pass), 2 ms in and 10 ms
    // out so that it neither clicks on nor off, and with its loudest sample at `peak`.
    [[nodiscard]] static SampleBuffer FinishEffect(SampleBuffer samples, float peak);
    // The equal-tempered frequency `semitonesFromA4` semitones from A4 (440 Hz).
    [[nodiscard]] static float Note(int semitonesFromA4);

    // --- recipes (normalised, soft-edged, ready to play) -------------------------------------
    [[nodiscard]] static SampleBuffer Click();    // a crisp UI click
    [[nodiscard]] static SampleBuffer Tap();      // a soft wooden tap, picking something up
    [[nodiscard]] static SampleBuffer Pop();      // a round bubble pop
    [[nodiscard]] static SampleBuffer Whoosh();   // air moving past
    [[nodiscard]] static SampleBuffer Coin();     // two bright notes, a payout
    [[nodiscard]] static SampleBuffer Thud();     // a low, soft impact
    [[nodiscard]] static SampleBuffer Chime();    // a bell-like rising arpeggio, something new
    [[nodiscard]] static SampleBuffer Fanfare();  // a short triumphant phrase
    [[nodiscard]] static SampleBuffer Shatter();  // a breaking, tinkling burst
    [[nodiscard]] static SampleBuffer Peel();     // a short rip of bark
    [[nodiscard]] static SampleBuffer Denied();   // a gentle "no" for a refused press
    // A seamless loop of a blade scraping wood, `seconds` long.
    [[nodiscard]] static SampleBuffer CarveLoop(float seconds = 2.0f);

    [[nodiscard]] static std::shared_ptr<AudioClip> MakeClip(std::string name, SampleBuffer samples) {
        return AudioClip::FromSamples(std::move(name), std::move(samples));
    }
};

}  // namespace ww
