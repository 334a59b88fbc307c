// The ready-made sounds. Each is built to sit well under the game's own volumes: eased
// attacks, lows and highs kept in check, and every one normalised below full scale so that
// several overlapping at once stay clear of clipping.

#include "engine/audio/Synth.h"

#include "engine/core/Random.h"

#include <cmath>
#include <numbers>

namespace ww {
namespace {

constexpr float kRate = static_cast<float>(Synth::kSampleRate);
constexpr float kPi = std::numbers::pi_v<float>;

// Common last steps: no DC offset, no click at either end, a fixed peak.
SampleBuffer Finish(SampleBuffer s, float peak) {
    // The fade follows the filter, which can leave the ends away from zero, and the scaling comes
    // last because both earlier steps change the peak.
    Synth::HighPass(s, 25.0f);
    Synth::Fade(s, 0.0015f, 0.006f);
    Synth::Normalize(s, peak);
    return s;
}

// A struck, bell-like note: a few harmonic partials, the higher ones dying sooner.
SampleBuffer Bell(float frequency, float duration, float brightness) {
    std::vector<MixLayer> layers;
    // Pairs of frequency multiple and level, the fundamental first.
    const float partials[][2] = {{1.0f, 1.0f}, {2.0f, 0.35f}, {3.0f, 0.12f}, {4.0f, 0.05f}};
    for (const auto& p : partials) {
        // Divides by 1, 1.4, 1.8 and 2.2 for the four partials: a 0.7 s bell has a second partial
        // of 0.5 s and a fourth of about 0.32 s.
        const float d = duration / (0.6f + 0.4f * p[0]);
        // Brightness scales the overtones but not the fundamental. The envelope phases add up to 4
        // ms more than d, so EnvelopeGain shortens them slightly to fit.
        layers.push_back(
            {Synth::Tone({.waveform = Waveform::Sine,
                          .frequency = frequency * p[0],
                          .duration = d,
                          .amplitude = 1.0f,
                          .envelope = {.attack = 0.004f, .decay = d * 0.9f, .sustain = 0.0f, .release = d * 0.1f}}),
             0.0f, p[1] * (p[0] == 1.0f ? 1.0f : brightness)});
    }
    // Not normalised: the partials add up, and the callers set the level when they finish their
    // own mix.
    return Synth::Mix(layers);
}

}  // namespace

SampleBuffer Synth::Click() {
    // The phases add up to the full 30 ms, so the body decays to nothing just as the release
    // begins.
    SampleBuffer body = Tone({.waveform = Waveform::Sine,
                              .frequency = 2200.0f,
                              .endFrequency = 1400.0f,
                              .duration = 0.03f,
                              .amplitude = 1.0f,
                              .envelope = {.attack = 0.001f, .decay = 0.025f, .sustain = 0.0f, .release = 0.004f}});
    SampleBuffer tick = Noise({.color = NoiseColor::White,
                               .duration = 0.012f,
                               .amplitude = 1.0f,
                               .envelope = {.attack = 0.0005f, .decay = 0.01f, .sustain = 0.0f, .release = 0.0015f},
                               .seed = 11});
    // Filtering comes after Noise has set the peak, so the tick's real level in the mix depends on
    // this band as well as on the gain of 0.5.
    Biquad(tick, FilterType::BandPass, 4000.0f, 1.2f);
    // The first layer takes offset 0 and gain 1 from the defaults of MixLayer. Finish rescales the
    // sum, so the layer gains matter as a ratio and not as absolute levels.
    return Finish(Mix({{std::move(body)}, {std::move(tick), 0.0f, 0.5f}}), 0.7f);
}

SampleBuffer Synth::Tap() {
    // Attack and decay end at 57 ms with a sustain of 0, so the last 13 ms of the 70 ms body are
    // silent.
    const Envelope knock{.attack = 0.002f, .decay = 0.055f, .sustain = 0.0f, .release = 0.008f};
    SampleBuffer body = Tone({.waveform = Waveform::Triangle,
                              .frequency = 620.0f,
                              .endFrequency = 420.0f,
                              .duration = 0.07f,
                              .amplitude = 1.0f,
                              .envelope = knock});
    // Half as long as the body and without a glide, so it colours the start of the tap and leaves
    // the end to the triangle.
    SampleBuffer overtone = Tone({.waveform = Waveform::Sine,
                                  .frequency = 1480.0f,
                                  .duration = 0.035f,
                                  .amplitude = 1.0f,
                                  .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.0f, .release = 0.004f}});
    SampleBuffer grain = Noise({.color = NoiseColor::White,
                                .duration = 0.02f,
                                .amplitude = 1.0f,
                                .envelope = {.attack = 0.001f, .decay = 0.017f, .sustain = 0.0f, .release = 0.002f},
                                .seed = 23});
    Biquad(grain, FilterType::BandPass, 1800.0f, 1.0f);
    SampleBuffer s = Mix({{std::move(body)}, {std::move(overtone), 0.0f, 0.25f}, {std::move(grain), 0.0f, 0.35f}});
    // Applied to the whole mix, and before Finish so that the peak is measured on the softened
    // sound.
    LowPass(s, 5000.0f);
    return Finish(std::move(s), 0.75f);
}

SampleBuffer Synth::Pop() {
    // The rising glide makes the bubble: the pitch passes about 462 Hz halfway from 260 to 820.
    SampleBuffer bubble = Tone({.waveform = Waveform::Sine,
                                .frequency = 260.0f,
                                .endFrequency = 820.0f,
                                .duration = 0.09f,
                                .amplitude = 1.0f,
                                .envelope = {.attack = 0.003f, .decay = 0.07f, .sustain = 0.0f, .release = 0.015f}});
    // A 15 ms blip at a fixed pitch that marks the onset and is gone long before the bubble ends.
    SampleBuffer lip = Tone({.waveform = Waveform::Sine,
                             .frequency = 1600.0f,
                             .duration = 0.015f,
                             .amplitude = 1.0f,
                             .envelope = {.attack = 0.001f, .decay = 0.012f, .sustain = 0.0f, .release = 0.002f}});
    return Finish(Mix({{std::move(bubble)}, {std::move(lip), 0.0f, 0.15f}}), 0.75f);
}

SampleBuffer Synth::Whoosh() {
    // The three phases fill the 0.45 s exactly, leaving no hold: the noise swells for 0.18 s,
    // eases to 0.7 and fades out.
    SampleBuffer air = Noise({.color = NoiseColor::Pink,
                              .duration = 0.45f,
                              .amplitude = 1.0f,
                              .envelope = {.attack = 0.18f, .decay = 0.1f, .sustain = 0.7f, .release = 0.17f},
                              .seed = 31});
    // The band glides upwards across the whole buffer; when the envelope peaks at 0.18 s it has
    // reached about 730 Hz. Changing the duration or the attack shifts where the two meet.
    Biquad(air, FilterType::BandPass, 350.0f, 0.9f, 2200.0f);
    LowPass(air, 6000.0f);
    return Finish(std::move(air), 0.7f);
}

SampleBuffer Synth::Coin() {
    // Both waves share pitch, length and envelope, so they are heard as one note; the square only
    // adds an edge to the triangle.
    auto note = [](float frequency, float duration, Envelope envelope) {
        SampleBuffer body = Tone({.waveform = Waveform::Triangle,
                                  .frequency = frequency,
                                  .duration = duration,
                                  .amplitude = 1.0f,
                                  .envelope = envelope});
        SampleBuffer edge = Tone({.waveform = Waveform::Square,
                                  .frequency = frequency,
                                  .duration = duration,
                                  .amplitude = 1.0f,
                                  .envelope = envelope});
        // Takes the upper harmonics of the square down, using the default q.
        Biquad(edge, FilterType::LowPass, 3500.0f);
        return Mix({{std::move(body)}, {std::move(edge), 0.0f, 0.25f}});
    };
    // The phases take 52 of the 80 ms, so this note holds at 0.6 for 28 ms before its release.
    SampleBuffer first =
        note(Synth::Note(14), 0.08f, {.attack = 0.002f, .decay = 0.03f, .sustain = 0.6f, .release = 0.02f});  // B5
    SampleBuffer second =
        note(Synth::Note(19), 0.35f, {.attack = 0.002f, .decay = 0.3f, .sustain = 0.0f, .release = 0.05f});  // E6
    // The second note enters at 75 ms, while the first is in the last 5 ms of its release, so no
    // gap opens between them. Keep this offset just under the first note's length.
    return Finish(Mix({{std::move(first)}, {std::move(second), 0.075f}}), 0.7f);
}

// Shatter also uses this sound as a layer, so a change here is heard there too.
SampleBuffer Synth::Thud() {
    SampleBuffer body = Tone({.waveform = Waveform::Sine,
                              .frequency = 150.0f,
                              .endFrequency = 50.0f,
                              .duration = 0.3f,
                              .amplitude = 1.0f,
                              .envelope = {.attack = 0.004f, .decay = 0.25f, .sustain = 0.0f, .release = 0.04f}});
    // Gives the impact its onset; the sine beneath it carries on for the rest of the 0.3 s.
    SampleBuffer knock = Noise({.color = NoiseColor::Pink,
                                .duration = 0.08f,
                                .amplitude = 1.0f,
                                .envelope = {.attack = 0.002f, .decay = 0.07f, .sustain = 0.0f, .release = 0.008f},
                                .seed = 41});
    // Keeps the noise in the low range of the body, so that it thickens the hit without hissing.
    Biquad(knock, FilterType::LowPass, 300.0f);
    return Finish(Mix({{std::move(body)}, {std::move(knock), 0.0f, 0.6f}}), 0.8f);
}

SampleBuffer Synth::Chime() {
    // C6 E6 G6 C7, each a small bell, rising.
    const int notes[] = {15, 19, 22, 27};
    std::vector<MixLayer> layers;
    for (int i = 0; i < 4; ++i) {
        // The bells start 90 ms apart and ring over each other. The last one starts at 0.27 s, is
        // longer and at full gain, and ends the sound at 1.37 s.
        layers.push_back({Bell(Synth::Note(notes[i]), i == 3 ? 1.1f : 0.7f, 0.8f), 0.09f * static_cast<float>(i),
                          i == 3 ? 1.0f : 0.8f});
    }
    SampleBuffer s = Mix(layers);
    LowPass(s, 9000.0f);
    return Finish(std::move(s), 0.7f);
}

SampleBuffer Synth::Fanfare() {
    // C5 E5 G5, then C6 held.
    auto voice = [](float frequency, float duration, Envelope envelope) {
        SampleBuffer brass = Tone({.waveform = Waveform::Saw,
                                   .frequency = frequency,
                                   .duration = duration,
                                   .amplitude = 1.0f,
                                   .envelope = envelope});
        Biquad(brass, FilterType::LowPass, 2500.0f);
        // A quieter triangle an octave below the saw gives the voice its weight. It is added after
        // the filter, which therefore shapes the saw alone.
        SampleBuffer low = Tone({.waveform = Waveform::Triangle,
                                 .frequency = frequency * 0.5f,
                                 .duration = duration,
                                 .amplitude = 1.0f,
                                 .envelope = envelope});
        return Mix({{std::move(brass)}, {std::move(low), 0.0f, 0.3f}});
    };
    // These phases add up to 142 ms but the short notes last 130, so EnvelopeGain scales them by
    // about 0.92 and no hold remains.
    const Envelope shortNote{.attack = 0.012f, .decay = 0.08f, .sustain = 0.7f, .release = 0.05f};
    // Takes 0.512 of the 0.75 s, so the final note holds at 0.6 for about 0.24 s before fading.
    const Envelope longNote{.attack = 0.012f, .decay = 0.2f, .sustain = 0.6f, .release = 0.3f};
    const int steps[] = {3, 7, 10};
    std::vector<MixLayer> layers;
    // Notes of 0.13 s start every 0.12 s, so each overlaps the next by 10 ms and the phrase stays
    // connected.
    for (int i = 0; i < 3; ++i)
        layers.push_back({voice(Synth::Note(steps[i]), 0.13f, shortNote), 0.12f * static_cast<float>(i)});
    // 0.36 s is the fourth step of the 0.12 s grid. Both layers at this offset must move with it
    // if the spacing changes.
    layers.push_back({voice(Synth::Note(15), 0.75f, longNote), 0.36f});
    // An octave above the held note; it ends at 1.26 s, 0.15 s after that note, and so sets the
    // length of the fanfare.
    layers.push_back({Bell(Synth::Note(27), 0.9f, 0.5f), 0.36f, 0.25f});  // a sparkle on the last note
    return Finish(Mix(layers), 0.75f);
}

SampleBuffer Synth::Shatter() {
    SampleBuffer crack = Noise({.color = NoiseColor::White,
                                .duration = 0.45f,
                                .amplitude = 1.0f,
                                .envelope = {.attack = 0.001f, .decay = 0.35f, .sustain = 0.0f, .release = 0.09f},
                                .seed = 53});
    // Glass-like but not hissy: the crack lives between 1.2 and 6 kHz.
    Biquad(crack, FilterType::HighPass, 1200.0f);
    Biquad(crack, FilterType::LowPass, 6000.0f);
    // Thud comes already finished with a peak of 0.8, so at gain 0.35 it adds at most 0.28 to the
    // mix.
    std::vector<MixLayer> layers{{std::move(crack), 0.0f, 0.6f}, {Thud(), 0.0f, 0.35f}};
    Random random(57);
    for (int i = 0; i < 8; ++i) {
        // The fixed seed makes the shards identical on each call. Draws run length, frequency,
        // offset, gain, as braced initialisers evaluate left to right; adding or reordering a draw
        // changes the shards that follow.
        const float d = random.Range(0.08f, 0.2f);
        // A shard starts within the first 0.25 s and lasts up to 0.2 s, so the shards end no later
        // than the 0.45 s crack.
        layers.push_back(
            {Tone({.waveform = Waveform::Sine,
                   .frequency = random.Range(2000.0f, 5000.0f),
                   .duration = d,
                   .amplitude = 1.0f,
                   .envelope = {.attack = 0.001f, .decay = d * 0.9f, .sustain = 0.0f, .release = d * 0.1f}}),
             random.Range(0.0f, 0.25f), random.Range(0.15f, 0.35f)});
    }
    return Finish(Mix(layers), 0.75f);
}

SampleBuffer Synth::Peel() {
    SampleBuffer rip = Noise({.color = NoiseColor::Pink,
                              .duration = 0.35f,
                              .amplitude = 1.0f,
                              .envelope = {.attack = 0.01f, .decay = 0.25f, .sustain = 0.2f, .release = 0.08f},
                              .seed = 61});
    // Fibres tearing one after another: an irregular flutter on the noise.
    Random random(67);
    float flutter = 0.5f;
    for (std::size_t i = 0; i < rip.size(); ++i) {
        // A new depth is drawn every 400 samples and held in between, which keeps the tearing from
        // sounding like a regular tremolo.
        if (i % 400 == 0) flutter = random.Range(0.3f, 1.0f);
        // A 28 Hz sine moved into 0..1, nearly ten swings over the 0.35 s.
        const float wobble = 0.5f + 0.5f * std::sin(2.0f * kPi * 28.0f * static_cast<float>(i) / kRate);
        // The gain stays between 0.35 and 1, so the rip never drops out; with the lowest depth of
        // 0.3 it peaks at 0.545.
        rip[i] *= 0.35f + 0.65f * flutter * wobble;
    }
    // The band falls as the rip goes on. Filtering after the flutter also softens the jumps left
    // where the depth changes.
    Biquad(rip, FilterType::BandPass, 1500.0f, 1.0f, 900.0f);
    return Finish(std::move(rip), 0.7f);
}

SampleBuffer Synth::Denied() {
    // The phases total 115 ms: the 90 ms note gets them shortened, while the 160 ms note holds at
    // half level for 45 ms.
    auto note = [](float frequency, float duration) {
        SampleBuffer s = Tone({.waveform = Waveform::Triangle,
                               .frequency = frequency,
                               .duration = duration,
                               .amplitude = 1.0f,
                               .envelope = {.attack = 0.005f, .decay = 0.06f, .sustain = 0.5f, .release = 0.05f}});
        Biquad(s, FilterType::LowPass, 1500.0f);
        return s;
    };
    // The second, lower note starts 10 ms after the first has ended, so the two are heard as
    // separate, falling steps.
    return Finish(Mix({{note(330.0f, 0.09f)}, {note(247.0f, 0.16f), 0.1f}}), 0.7f);
}

SampleBuffer Synth::CarveLoop(float seconds) {
    // The minimum rules out a division by zero below and leaves room for the crossfade: 0.35 s in
    // total, of which MakeLoopable may use up to half.
    seconds = std::max(seconds, 0.25f);
    constexpr float kCrossfade = 0.1f;
    // The extra 0.1 s is what MakeLoopable cuts off again, so 2 s are built as 2.1 s and come back
    // as 2 s.
    const float total = seconds + kCrossfade;
    // A whole number of strokes fits the loop, so the stroke rhythm carries across the seam.
    const float strokes = std::max(1.0f, std::round(seconds * 5.0f));
    // Two seconds give 10 strokes of 0.2 s; the minimum of 0.25 s gives a single stroke as long as
    // the loop.
    const float strokePeriod = seconds / strokes;

    // Zero-length phases with full sustain give a gain of 1 throughout. The ends must stay at full
    // level here, since the crossfade blends them into each other.
    SampleBuffer scrape = Noise({.color = NoiseColor::Pink,
                                 .duration = total,
                                 .amplitude = 1.0f,
                                 .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f},
                                 .seed = 71});
    Biquad(scrape, FilterType::BandPass, 900.0f, 0.8f);
    SampleBuffer rumble = Noise({.color = NoiseColor::White,
                                 .duration = total,
                                 .amplitude = 1.0f,
                                 .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f},
                                 .seed = 73});
    Biquad(rumble, FilterType::LowPass, 250.0f);
    // The low-pass removes most of the white noise, so the level is restored before the mix gain
    // of 0.5 is applied.
    Normalize(rumble, 1.0f);
    // For 1.11 s, 199.8 cycles round to 200, which gives about 180.2 Hz.
    const float humHz = std::round(180.0f * seconds) / seconds;  // whole cycles per loop, too
    SampleBuffer hum = Tone({.waveform = Waveform::Sine,
                             .frequency = humHz,
                             .duration = total,
                             .amplitude = 1.0f,
                             .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f}});
    SampleBuffer s = Mix({{std::move(scrape)}, {std::move(rumble), 0.0f, 0.5f}, {std::move(hum), 0.0f, 0.06f}});
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The position within the current stroke, 0..1. The extra tail lies a whole number of
        // strokes after the start, so its strokes line up with those it is blended into.
        const float phase = std::fmod(static_cast<float>(i) / kRate, strokePeriod) / strokePeriod;
        // Each stroke swells from 0.55 to 1 at its middle and back, so neighbouring strokes join
        // without a step.
        s[i] *= 0.55f + 0.45f * (0.5f - 0.5f * std::cos(2.0f * kPi * phase));
    }
    // Must come before the crossfade: the filter starts from zero memory, and running it on the
    // finished loop would disturb the seam.
    HighPass(s, 25.0f);
    MakeLoopable(s, kCrossfade);
    // Finish is not used because its fades would leave a gap at each repeat. Scaling comes after
    // the blend, which can change the peak.
    Normalize(s, 0.6f);
    return s;
}

}  // namespace ww
