#include "content/lathe/LatheSounds.h"

#include "content/assets/ArtJobs.h"
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <functional>
#include <string>

namespace ww {
namespace {

constexpr float kRate = static_cast<float>(Synth::kSampleRate);

Envelope Held() {
    return {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f};
}

// A plucked, woody note: a triangle with a quick knock, dying away like a small kalimba tine.
SampleBuffer Pluck(float frequency, float duration, float gain = 1.0f) {
    SampleBuffer body = Synth::Tone(
        {.waveform = Waveform::Triangle,
         .frequency = frequency,
         .duration = duration,
         .amplitude = 1.0f,
         .envelope = {.attack = 0.003f, .decay = duration * 0.8f, .sustain = 0.0f, .release = duration * 0.2f}});
    SampleBuffer ping =
        Synth::Tone({.waveform = Waveform::Sine,
                     .frequency = frequency * 3.0f,
                     .duration = 0.06f,
                     .amplitude = 1.0f,
                     .envelope = {.attack = 0.001f, .decay = 0.055f, .sustain = 0.0f, .release = 0.004f}});
    SampleBuffer s = Synth::Mix({{std::move(body)}, {std::move(ping), 0.0f, 0.22f}});
    Synth::LowPass(s, 3200.0f);
    Synth::Gain(s, gain);
    return s;
}

// The turning tune: an easy-going shuffle in F with a plucked lead, a walking bass and a soft
// shaker, a whole number of bars so that it loops. Its own, so that the lathe does not sound like
// the board.
SampleBuffer Music() {
    constexpr float kEighth = 0.36f;
    // Semitones from A4 per eighth; 99 is a rest. F major: F=-4, G=-2, A=0, C=3, D=5, F=8.
    const int melody[] = {-4, 0, 3, 99, 5, 3, 0, 99, -2, 0, -2, -4, 0,  99, -9, 99,
                          -4, 0, 3, 5,  8, 5, 3, 99, 5,  3, 0,  -2, -4, 99, 99, 99};
    const int bass[] = {-28, -21, -23, -16, -26, -19, -21, -28};  // two per bar: F2 C3, Bb2 F3, D2 A2, E2 F2
    const float length = kEighth * static_cast<float>(std::size(melody));
    std::vector<MixLayer> layers;
    layers.push_back({Synth::Silence(length)});
    for (std::size_t i = 0; i < std::size(melody); ++i) {
        if (melody[i] == 99) continue;
        // A light swing: the off-beat eighths come a little late.
        const float at = kEighth * static_cast<float>(i) + (i % 2 == 1 ? 0.06f : 0.0f);
        layers.push_back({Pluck(Synth::Note(melody[i]), 0.55f), at, 0.5f});
    }
    for (std::size_t i = 0; i < std::size(bass); ++i) {
        SampleBuffer b = Synth::Tone({.waveform = Waveform::Sine,
                                      .frequency = Synth::Note(bass[i]),
                                      .duration = 1.3f,
                                      .amplitude = 1.0f,
                                      .envelope = {.attack = 0.01f, .decay = 0.5f, .sustain = 0.35f, .release = 0.5f}});
        layers.push_back({std::move(b), kEighth * 4.0f * static_cast<float>(i), 0.42f});
    }
    for (std::size_t i = 0; i < std::size(melody); ++i) {
        SampleBuffer shake =
            Synth::Noise({.color = NoiseColor::White,
                          .duration = 0.07f,
                          .amplitude = 1.0f,
                          .envelope = {.attack = 0.012f, .decay = 0.05f, .sustain = 0.0f, .release = 0.008f},
                          .seed = 300u + static_cast<std::uint32_t>(i)});
        Synth::Biquad(shake, FilterType::HighPass, 5000.0f);
        layers.push_back({std::move(shake), kEighth * static_cast<float>(i) + (i % 2 == 1 ? 0.06f : 0.0f),
                          i % 2 == 1 ? 0.05f : 0.028f});
    }
    return Synth::MusicLoop(layers, length);  // the last notes ring on into the repeat
}

// A gouge on spinning wood: a band of noise that flutters with the grain passing the edge, over
// the machine's low rumble; a whole number of flutters per loop, so the seam does not show.
SampleBuffer Cut() {
    constexpr float kSeconds = 1.5f;
    constexpr float kCrossfade = 0.1f;
    const float total = kSeconds + kCrossfade;
    SampleBuffer shaving = Synth::Noise(
        {.color = NoiseColor::Pink, .duration = total, .amplitude = 1.0f, .envelope = Held(), .seed = 401});
    Synth::Biquad(shaving, FilterType::BandPass, 1500.0f, 0.9f);
    SampleBuffer hiss = Synth::Noise(
        {.color = NoiseColor::White, .duration = total, .amplitude = 1.0f, .envelope = Held(), .seed = 403});
    Synth::Biquad(hiss, FilterType::BandPass, 4200.0f, 1.1f);
    SampleBuffer rumble = Synth::Noise(
        {.color = NoiseColor::White, .duration = total, .amplitude = 1.0f, .envelope = Held(), .seed = 407});
    Synth::Biquad(rumble, FilterType::LowPass, 180.0f);
    Synth::Normalize(rumble, 1.0f);
    SampleBuffer s =
        Synth::Mix({{std::move(shaving)}, {std::move(hiss), 0.0f, 0.35f}, {std::move(rumble), 0.0f, 0.4f}});
    const float flutterHz = std::round(22.0f * kSeconds) / kSeconds;
    const float wobbleHz = std::round(3.0f * kSeconds) / kSeconds;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float flutter = 0.5f - 0.5f * std::cos(2.0f * 3.14159265f * flutterHz * t);
        const float wobble = 0.85f + 0.15f * std::sin(2.0f * 3.14159265f * wobbleHz * t);
        s[i] *= (0.6f + 0.4f * flutter) * wobble;
    }
    Synth::HighPass(s, 30.0f);
    Synth::MakeLoopable(s, kCrossfade);
    Synth::Normalize(s, 0.6f);
    return s;
}

// The edge biting in: a short chip of wood with a little knock.
SampleBuffer CutStart() {
    SampleBuffer chip =
        Synth::Noise({.color = NoiseColor::Pink,
                      .duration = 0.09f,
                      .amplitude = 1.0f,
                      .envelope = {.attack = 0.002f, .decay = 0.07f, .sustain = 0.0f, .release = 0.015f},
                      .seed = 411});
    Synth::Biquad(chip, FilterType::BandPass, 2600.0f, 1.0f, 1200.0f);
    SampleBuffer knock =
        Synth::Tone({.waveform = Waveform::Triangle,
                     .frequency = 320.0f,
                     .endFrequency = 180.0f,
                     .duration = 0.06f,
                     .amplitude = 1.0f,
                     .envelope = {.attack = 0.001f, .decay = 0.05f, .sustain = 0.0f, .release = 0.008f}});
    return Synth::FinishEffect(Synth::Mix({{std::move(chip)}, {std::move(knock), 0.0f, 0.45f}}), 0.7f);
}

// The edge leaving the wood: the shaving sound thinning out upward.
SampleBuffer CutStop() {
    SampleBuffer tail = Synth::Noise({.color = NoiseColor::Pink,
                                      .duration = 0.16f,
                                      .amplitude = 1.0f,
                                      .envelope = {.attack = 0.004f, .decay = 0.14f, .sustain = 0.0f, .release = 0.02f},
                                      .seed = 421});
    Synth::Biquad(tail, FilterType::BandPass, 1400.0f, 0.9f, 4200.0f);
    return Synth::FinishEffect(std::move(tail), 0.5f);
}

// Bristles on a turning piece: a soft, airy swish that sways with the strokes.
SampleBuffer Brush() {
    constexpr float kSeconds = 1.2f;
    constexpr float kCrossfade = 0.1f;
    SampleBuffer s = Synth::Noise({.color = NoiseColor::Pink,
                                   .duration = kSeconds + kCrossfade,
                                   .amplitude = 1.0f,
                                   .envelope = Held(),
                                   .seed = 431});
    Synth::Biquad(s, FilterType::BandPass, 2800.0f, 0.7f);
    const float swayHz = std::round(5.0f * kSeconds) / kSeconds;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] *= 0.55f + 0.45f * (0.5f - 0.5f * std::cos(2.0f * 3.14159265f * swayHz * t));
    }
    Synth::MakeLoopable(s, kCrossfade);
    Synth::Normalize(s, 0.5f);
    return s;
}

// A rubber stamp pressed on: a soft thump and a sticky little pop as it lifts.
SampleBuffer Stamp() {
    SampleBuffer thump = Synth::Thud();
    SampleBuffer lift = Synth::Pop();
    return Synth::FinishEffect(Synth::Mix({{std::move(thump)}, {std::move(lift), 0.07f, 0.55f}}), 0.8f);
}

// One tick of the count-up; `step` climbs the F major pentatonic.
SampleBuffer CountTick(int step) {
    const int scale[] = {8, 10, 12, 15, 17, 20, 22, 24};
    SampleBuffer s = Pluck(Synth::Note(scale[step % static_cast<int>(std::size(scale))]), 0.12f);
    SampleBuffer click = Synth::Click();
    return Synth::FinishEffect(Synth::Mix({{std::move(s)}, {std::move(click), 0.0f, 0.2f}}), 0.6f);
}

// A pass: a rising run of plucks into a bright chord, with the board's fanfare under it.
SampleBuffer Pass() {
    std::vector<MixLayer> layers;
    const int run[] = {-4, 0, 3, 8, 12};
    for (std::size_t i = 0; i < std::size(run); ++i) {
        layers.push_back({Pluck(Synth::Note(run[i]), 0.35f), 0.07f * static_cast<float>(i), 0.55f});
    }
    for (int chord : {8, 12, 15, 20}) layers.push_back({Pluck(Synth::Note(chord), 1.2f), 0.4f, 0.35f});
    layers.push_back({Synth::Fanfare(), 0.38f, 0.5f});
    return Synth::FinishEffect(Synth::Mix(layers), 0.85f);
}

// A fail: two soft notes falling, kind rather than scolding.
SampleBuffer Fail() {
    std::vector<MixLayer> layers{{Pluck(Synth::Note(3), 0.4f)}, {Pluck(Synth::Note(-1), 0.7f), 0.22f, 0.9f}};
    SampleBuffer low = Synth::Tone({.waveform = Waveform::Sine,
                                    .frequency = Synth::Note(-13),
                                    .endFrequency = Synth::Note(-15),
                                    .duration = 0.7f,
                                    .amplitude = 1.0f,
                                    .envelope = {.attack = 0.02f, .decay = 0.4f, .sustain = 0.3f, .release = 0.25f}});
    layers.push_back({std::move(low), 0.22f, 0.35f});
    return Synth::FinishEffect(Synth::Mix(layers), 0.7f);
}

// Every sound by its key, with how to make it.
struct Recipe {
    std::string key;
    std::function<SampleBuffer()> make;
};

std::vector<Recipe> Recipes() {
    std::vector<Recipe> out = {
        {"LatheMusic", Music},  // the longest first
        {"LatheCut", Cut},
        {"LatheCutStart", CutStart},
        {"LatheCutStop", CutStop},
        {"LatheBrush", Brush},
        {"LatheStamp", Stamp},
        {"LathePass", Pass},
        {"LatheFail", Fail},
        {"LatheTap", [] { return Synth::Tap(); }},
        {"LatheWhoosh", [] { return Synth::Whoosh(); }},
    };
    for (int i = 0; i < kLatheCountTicks; ++i)
        out.push_back({"LatheCount" + std::to_string(i), [i] { return CountTick(i); }});
    return out;
}

std::string JobKey(const std::string& name) {
    return "lathe-sound/" + name;
}

std::shared_ptr<AudioClip> Take(const std::string& name) {
    std::optional<SampleBuffer> samples = TakePrepared<SampleBuffer>(JobKey(name));
    if (!samples) {
        for (const Recipe& r : Recipes()) {
            if (r.key == name) samples = r.make();
        }
    }
    return Synth::MakeClip(name, samples ? std::move(*samples) : SampleBuffer{});
}

}  // namespace

void PrepareLatheSounds() {
    for (Recipe& r : Recipes()) {
        PrepareArt(JobKey(r.key), [make = std::move(r.make)] { return std::any(make()); });
    }
}

LatheSoundSet BuildLatheSounds() {
    LatheSoundSet set;
    set.music = Take("LatheMusic");
    set.cut = Take("LatheCut");
    set.cutStart = Take("LatheCutStart");
    set.cutStop = Take("LatheCutStop");
    set.brush = Take("LatheBrush");
    set.stamp = Take("LatheStamp");
    set.pass = Take("LathePass");
    set.fail = Take("LatheFail");
    set.tap = Take("LatheTap");
    set.whoosh = Take("LatheWhoosh");
    for (int i = 0; i < kLatheCountTicks; ++i) set.count.push_back(Take("LatheCount" + std::to_string(i)));
    return set;
}

}  // namespace ww
