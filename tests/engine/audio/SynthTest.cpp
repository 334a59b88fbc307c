/*
 * Measures what the synthesiser produces and compares no stored audio: pitch by counting sign
 * changes, loudness by peak and RMS, and seams by the size of the step between samples. The
 * helpers below do this measuring and supply plain sine tones as test signals. Tests go from
 * single building blocks (tones, envelopes, noise, filters, mixing) to the finished recipes and
 * the clips made from them. Filters, Normalize, WrapTails and MakeLoopable change the buffer they
 * are given, so tests that need the signal from before take a copy first.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace ww {
namespace {

// A float copy of the rate, for turning seconds into samples and sample counts back into seconds.
constexpr float kRate = static_cast<float>(Synth::kSampleRate);

// Counts sign changes in the half-open range from begin to end. The end is clamped to the buffer,
// so the default covers all of it, and an empty range gives 0.
int ZeroCrossings(const SampleBuffer& s, std::size_t begin = 0, std::size_t end = SIZE_MAX) {
    end = std::min(end, s.size());
    int count = 0;
    float previous = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        // Exact zeros have no sign and are skipped: 1, 0, -1 counts as one change, and 1, 0, 1 as
        // none. A previous value of 0 therefore means that no sample with a sign has been seen
        // yet.
        if (s[i] == 0.0f) continue;
        if (previous != 0.0f && (previous < 0.0f) != (s[i] < 0.0f)) ++count;
        previous = s[i];
    }
    return count;
}

// The largest jump between neighbours, used as the yardstick for loops: a wrap from last to first
// sample no larger than this doesn't stand out. Buffers with fewer than two samples give 0.
float MaxStep(const SampleBuffer& s) {
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

// The envelope is flat at full level, so a change in RMS comes from the filter under test and not
// from a fade.
SampleBuffer SineAt(float hz, float seconds = 0.5f) {
    return Synth::Tone({.waveform = Waveform::Sine,
                        .frequency = hz,
                        .duration = seconds,
                        .amplitude = 0.5f,
                        .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f}});
}

TEST(SynthTone, LengthFollowsDuration) {
    for (float seconds : {0.0f, -1.0f, 0.001f, 0.25f, 1.5f}) {
        // Zero and negative durations must give an empty buffer. The others are rounded to the
        // nearest sample and not cut off.
        const SampleBuffer s = Synth::Tone({.duration = seconds});
        EXPECT_EQ(s.size(), seconds > 0.0f ? static_cast<std::size_t>(std::lround(seconds * kRate)) : 0u) << seconds;
    }
}

TEST(SynthTone, EveryWaveformHasItsFrequency) {
    struct Case {
        Waveform waveform;
        float hz;
    };
    for (const Case& c : {Case{Waveform::Sine, 440.0f}, Case{Waveform::Square, 220.0f}, Case{Waveform::Saw, 330.0f},
                          Case{Waveform::Triangle, 523.25f}, Case{Waveform::Sine, 3000.0f}}) {
        // One second of sound makes the number of cycles equal the frequency: 440 Hz has about 880
        // sign changes, and half of that is 440. The tolerance of 2 covers part cycles at the
        // ends, as with 523.25 Hz.
        const SampleBuffer s =
            Synth::Tone({.waveform = c.waveform,
                         .frequency = c.hz,
                         .duration = 1.0f,
                         .amplitude = 0.8f,
                         .envelope = {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.001f}});
        // Two sign changes per cycle for all four shapes.
        EXPECT_NEAR(ZeroCrossings(s) / 2.0, c.hz, 2.0) << static_cast<int>(c.waveform) << " at " << c.hz;
        EXPECT_LE(Synth::Peak(s), 1.0f);
    }
}

TEST(SynthTone, SweepGlidesFromStartToEndFrequency) {
    const SampleBuffer s = Synth::Tone({.frequency = 200.0f,
                                        .endFrequency = 800.0f,
                                        .duration = 1.0f,
                                        .amplitude = 0.5f,
                                        .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f}});
    // A tenth of this tone lasts 0.1 s, so half the sign changes times 10 gives hertz: 43 changes
    // read as 215 Hz. One change more or less moves the result by 5 Hz, hence the wide tolerances.
    const std::size_t tenth = s.size() / 10;
    // Exponential glide: the first tenth averages 200 * 4^0.05, the last 800 * 4^-0.05.
    EXPECT_NEAR(ZeroCrossings(s, 0, tenth) / 2.0 * 10.0, 214.0, 12.0);
    EXPECT_NEAR(ZeroCrossings(s, s.size() - tenth) / 2.0 * 10.0, 747.0, 25.0);
}

TEST(SynthEnvelope, ShapeRisesHoldsAndReleasesToSilence) {
    // Over 1 s the phases meet at these times: full level at 0.1 s, down to the sustain of 0.5 at
    // 0.2 s, held until 0.8 s, then released to 0 at 1.0 s. Times past the end also give 0.
    const Envelope e{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    const float duration = 1.0f;
    EXPECT_FLOAT_EQ(Synth::EnvelopeGain(e, 0.0f, duration), 0.0f);
    EXPECT_NEAR(Synth::EnvelopeGain(e, 0.05f, duration), 0.5f, 1e-4f);  // halfway up the eased rise
    EXPECT_NEAR(Synth::EnvelopeGain(e, 0.1f, duration), 1.0f, 1e-4f);
    EXPECT_NEAR(Synth::EnvelopeGain(e, 0.5f, duration), 0.5f, 1e-6f);
    EXPECT_NEAR(Synth::EnvelopeGain(e, 0.8f, duration), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Synth::EnvelopeGain(e, 1.0f, duration), 0.0f);
    EXPECT_FLOAT_EQ(Synth::EnvelopeGain(e, 1.1f, duration), 0.0f);
    // Lower than any gain, so the first comparison always passes.
    float previous = -1.0f;
    for (float t = 0.0f; t <= 0.1f; t += 0.005f) {  // rising throughout the attack
        const float g = Synth::EnvelopeGain(e, t, duration);
        EXPECT_GE(g, previous);
        previous = g;
    }
    // The previous gain still comes from the end of the attack, near full level, so the first step
    // down to 0.5 passes too. The small allowance is for rounding.
    for (float t = 0.8f; t <= 1.0f; t += 0.01f) {  // falling throughout the release
        const float g = Synth::EnvelopeGain(e, t, duration);
        EXPECT_LE(g, previous + 1e-6f);
        previous = g;
    }
}

TEST(SynthEnvelope, PhasesLongerThanTheSoundAreShortenedNotCut) {
    // All phases shrink by the same half: the attack takes 0.1 s, the decay 0.1 s and the release
    // 0.3 s, which together fill the 0.5 s. That is why full level is expected at 0.1 s.
    const Envelope e{.attack = 0.2f, .decay = 0.2f, .sustain = 0.3f, .release = 0.6f};  // 1 s of phases in 0.5 s
    const float duration = 0.5f;
    EXPECT_NEAR(Synth::EnvelopeGain(e, 0.1f, duration), 1.0f, 1e-4f);  // the attack still reaches full level
    EXPECT_FLOAT_EQ(Synth::EnvelopeGain(e, duration, duration), 0.0f);

    // Applied to constant ones, the envelope leaves its own gain curve in the buffer, so the
    // first, last and highest samples can be read directly.
    SampleBuffer ones(Synth::SampleCount(duration), 1.0f);
    Synth::ApplyEnvelope(ones, e);
    EXPECT_FLOAT_EQ(ones.front(), 0.0f);
    EXPECT_FLOAT_EQ(ones.back(), 0.0f);
    EXPECT_NEAR(Synth::Peak(ones), 1.0f, 1e-3f);
}

TEST(SynthNoise, SeededPeakedAndPinkIsDarker) {
    const NoiseDef white{.color = NoiseColor::White,
                         .duration = 0.5f,
                         .amplitude = 0.6f,
                         .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f},
                         .seed = 5};
    // Equal seeds must give equal samples, down to the last bit. Another seed must give other
    // noise.
    EXPECT_EQ(Synth::Noise(white), Synth::Noise(white));
    NoiseDef other = white;
    other.seed = 6;
    EXPECT_NE(Synth::Noise(white), Synth::Noise(other));
    EXPECT_NEAR(Synth::Peak(Synth::Noise(white)), 0.6f, 1e-5f);

    NoiseDef pinkDef = white;
    pinkDef.color = NoiseColor::Pink;
    // The share of loudness left below 300 Hz. It takes its buffer by value because Biquad works
    // in place, and dividing by the full RMS makes noises of different loudness comparable.
    auto lowShare = [](SampleBuffer s) {
        const float all = Synth::Rms(s);
        Synth::Biquad(s, FilterType::LowPass, 300.0f);
        return Synth::Rms(s) / all;
    };
    EXPECT_GT(lowShare(Synth::Noise(pinkDef)), 2.0f * lowShare(Synth::Noise(white)));
}

TEST(SynthFilter, PassesOneSideOfTheCutoffAndDampsTheOther) {
    struct Case {
        const char* name;
        std::function<void(SampleBuffer&)> filter;
        float passHz;
        float stopHz;
        float minRatio;  // pass RMS / stop RMS after filtering
    };
    // The stop tones lie 16 or 20 times away from the cutoff of the low and high filters. A
    // one-pole filter weakens a tone at 16 times its cutoff about 16-fold and a second-order one
    // about 256-fold, so they are held to ratios of 8 and 100.
    const Case cases[] = {
        {"one-pole low", [](SampleBuffer& s) { Synth::LowPass(s, 500.0f); }, 100.0f, 8000.0f, 8.0f},
        {"one-pole high", [](SampleBuffer& s) { Synth::HighPass(s, 2000.0f); }, 10000.0f, 100.0f, 8.0f},
        {"biquad low", [](SampleBuffer& s) { Synth::Biquad(s, FilterType::LowPass, 500.0f); }, 100.0f, 8000.0f, 100.0f},
        {"biquad high", [](SampleBuffer& s) { Synth::Biquad(s, FilterType::HighPass, 2000.0f); }, 10000.0f, 100.0f,
         100.0f},
        {"biquad band", [](SampleBuffer& s) { Synth::Biquad(s, FilterType::BandPass, 1000.0f, 2.0f); }, 1000.0f,
         8000.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SampleBuffer pass = SineAt(c.passHz);
        SampleBuffer stop = SineAt(c.stopHz);
        c.filter(pass);
        c.filter(stop);
        EXPECT_GT(Synth::Rms(pass), c.minRatio * Synth::Rms(stop)) << c.name;
        // The ratio alone would also accept a filter that damps everything, so the pass tone has
        // to keep at least half of its loudness.
        EXPECT_GT(Synth::Rms(pass), 0.5f * Synth::Rms(SineAt(c.passHz))) << c.name << " loses its pass band";
    }
}

TEST(SynthFilter, SweptBandPassFollowsItsCutoff) {
    SampleBuffer low = SineAt(300.0f, 1.0f);
    SampleBuffer high = SineAt(3000.0f, 1.0f);
    // The last argument is the cutoff at the end of the buffer, so the band moves from 300 to 3000
    // Hz. The low tone should be loud in the first quarter and the high one in the last.
    for (SampleBuffer* s : {&low, &high}) Synth::Biquad(*s, FilterType::BandPass, 300.0f, 2.0f, 3000.0f);
    const std::size_t quarter = low.size() / 4;
    auto rms = [](const SampleBuffer& s, std::size_t a, std::size_t b) {
        return Synth::Rms(
            SampleBuffer(s.begin() + static_cast<std::ptrdiff_t>(a), s.begin() + static_cast<std::ptrdiff_t>(b)));
    };
    EXPECT_GT(rms(low, 0, quarter), 3.0f * rms(low, low.size() - quarter, low.size()));
    EXPECT_GT(rms(high, high.size() - quarter, high.size()), 3.0f * rms(high, 0, quarter));
}

TEST(SynthCombine, MixPlacesLayersAtTheirOffsetsAndConcatAppends) {
    const SampleBuffer a(100, 0.25f);
    const SampleBuffer b(50, 0.5f);
    // A layer is a buffer, an offset in seconds and a gain. The second starts at sample 80 and is
    // doubled to 1.0, so the mix is 80 + 50 = 130 samples long: 0.25 alone, 1.25 where both sound,
    // and 1.0 from sample 100 on.
    const SampleBuffer mixed = Synth::Mix({{a}, {b, 80.0f / kRate, 2.0f}});
    ASSERT_EQ(mixed.size(), 130u);
    EXPECT_FLOAT_EQ(mixed[79], 0.25f);
    EXPECT_FLOAT_EQ(mixed[80], 1.25f);
    EXPECT_FLOAT_EQ(mixed[99], 1.25f);
    EXPECT_FLOAT_EQ(mixed[100], 1.0f);
    EXPECT_TRUE(Synth::Mix({}).empty());

    const SampleBuffer joined = Synth::Concat({a, b});
    ASSERT_EQ(joined.size(), 150u);
    EXPECT_FLOAT_EQ(joined[99], 0.25f);
    EXPECT_FLOAT_EQ(joined[100], 0.5f);
}

// A tail longer than the loop itself wraps round more than once; a buffer shorter than the loop
// is padded with silence to it.
TEST(SynthCombine, WrapTailsFoldsWhatRingsPastTheLoopOntoItsStart) {
    // Folding 250 ones into 100 samples lays them over each other in three pieces: 0 to 99, 100 to
    // 199 and 200 to 249. The first half gets all three and sums to 3, the second half gets two
    // and sums to 2.
    SampleBuffer s(250, 1.0f);
    Synth::WrapTails(s, 100.0f / kRate);
    ASSERT_EQ(s.size(), 100u);
    EXPECT_FLOAT_EQ(s[0], 3.0f);
    EXPECT_FLOAT_EQ(s[49], 3.0f);
    EXPECT_FLOAT_EQ(s[50], 2.0f);
    EXPECT_FLOAT_EQ(s[99], 2.0f);

    SampleBuffer shorter(40, 0.5f);
    Synth::WrapTails(shorter, 100.0f / kRate);
    EXPECT_EQ(shorter.size(), 100u) << "padded with silence to the loop";
    EXPECT_FLOAT_EQ(shorter[39], 0.5f);
    EXPECT_FLOAT_EQ(shorter[40], 0.0f);
}

TEST(SynthCombine, NormalizeReachesThePeakAndLeavesSilenceAlone) {
    // The peak goes by magnitude, so -2.0 sets the gain: 0.8 / 2.0 = 0.4, which turns 0.1 into
    // 0.04.
    SampleBuffer s{0.1f, -2.0f, 0.5f};
    Synth::Normalize(s, 0.8f);
    EXPECT_FLOAT_EQ(Synth::Peak(s), 0.8f);
    EXPECT_FLOAT_EQ(s[0], 0.04f);
    // Silence has a peak of 0, and scaling by 0.8 / 0 would fill the buffer with values that
    // aren't numbers.
    SampleBuffer silence(10, 0.0f);
    Synth::Normalize(silence);
    EXPECT_EQ(silence, SampleBuffer(10, 0.0f));
}

TEST(SynthCombine, LoopableBufferHasNoSeam) {
    SampleBuffer s = Synth::Noise({.color = NoiseColor::White,
                                   .duration = 1.0f,
                                   .amplitude = 1.0f,
                                   .envelope = {.attack = 0.0f, .decay = 0.0f, .sustain = 1.0f, .release = 0.0f},
                                   .seed = 9});
    // The low-pass makes neighbouring samples nearly equal, so a seam stands out. In raw white
    // noise ordinary steps are as large as any seam.
    Synth::Biquad(s, FilterType::LowPass, 200.0f);
    Synth::Normalize(s, 1.0f);
    const SampleBuffer raw = s;
    // Guards the test itself: whether the ends differ enough depends on the seed and the filter,
    // and without a seam the last check would prove nothing.
    EXPECT_GT(std::fabs(raw.back() - raw.front()), MaxStep(raw)) << "the fixture should start with a seam";

    Synth::MakeLoopable(s, 0.1f);
    // The result is shorter by the 0.1 s that was passed in, so a caller who needs an exact loop
    // length has to start with that much more.
    EXPECT_EQ(s.size(), raw.size() - Synth::SampleCount(0.1f));
    // Played around, the wrap from the last sample to the first is like any other step.
    EXPECT_LE(std::fabs(s.back() - s.front()), MaxStep(s));
}

TEST(SynthRecipes, AreSoftEdgedNormalisedAndClean) {
    // The recipes take no arguments, so plain function pointers will do. The time given with each
    // is an upper limit, not its expected length.
    struct Recipe {
        const char* name;
        SampleBuffer (*make)();
        float maxSeconds;
    };
    const Recipe recipes[] = {
        {"Click", &Synth::Click, 0.1f},   {"Tap", &Synth::Tap, 0.2f},         {"Pop", &Synth::Pop, 0.2f},
        {"Whoosh", &Synth::Whoosh, 0.6f}, {"Coin", &Synth::Coin, 0.6f},       {"Thud", &Synth::Thud, 0.5f},
        {"Chime", &Synth::Chime, 2.0f},   {"Fanfare", &Synth::Fanfare, 2.0f}, {"Shatter", &Synth::Shatter, 0.8f},
        {"Peel", &Synth::Peel, 0.5f},     {"Denied", &Synth::Denied, 0.4f},
    };
    for (const Recipe& r : recipes) {
        const SampleBuffer s = r.make();
        ASSERT_FALSE(s.empty()) << r.name;
        EXPECT_LE(s.size(), Synth::SampleCount(r.maxSeconds)) << r.name;
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); })) << r.name;
        const float peak = Synth::Peak(s);
        EXPECT_LE(peak, 0.81f) << r.name << " leaves no headroom for overlaps";
        EXPECT_GE(peak, 0.6f) << r.name << " is too quiet";
        EXPECT_LT(std::fabs(s.front()), 0.01f) << r.name << " starts with a click";
        EXPECT_LT(std::fabs(s.back()), 0.01f) << r.name << " ends with a click";
        // Summed in double, because adding up thousands of floats could build a rounding error
        // into the small mean being tested.
        double sum = 0.0;
        for (float v : s) sum += v;
        EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.02) << r.name << " carries a DC offset";
        // The high-pass works in place, and the untouched buffer is still needed for the
        // comparisons below.
        SampleBuffer hiss = s;
        Synth::Biquad(hiss, FilterType::HighPass, 8000.0f);
        EXPECT_LT(Synth::Rms(hiss), 0.3f * Synth::Rms(s)) << r.name << " is harsh: too much above 8 kHz";
        // Compares sample for sample with a second call, so a recipe must not draw on a changing
        // seed or keep state between calls.
        EXPECT_EQ(s, r.make()) << r.name << " is not deterministic";
    }
}

TEST(SynthRecipes, CarveLoopIsExactlyLongAndSeamless) {
    // The length has to match to the sample, also for a fractional time such as 2.7 s, while the
    // wrap from end to start stays as smooth as the rest.
    for (float seconds : {1.0f, 2.0f, 2.7f}) {
        const SampleBuffer s = Synth::CarveLoop(seconds);
        EXPECT_EQ(s.size(), Synth::SampleCount(seconds)) << seconds;
        EXPECT_LE(Synth::Peak(s), 0.61f);
        EXPECT_LE(std::fabs(s.back() - s.front()), MaxStep(s)) << seconds;
    }
}

TEST(AudioClip, ClampsSamplesAndReportsDuration) {
    // Values out of range go to the nearest limit, 1.5 to 1 and -3 to -1. NaN and infinity become
    // 0, so a broken sample turns into silence and not into a full-level click.
    auto clip = AudioClip::FromSamples("hot", {0.5f, 1.5f, -3.0f, NAN, INFINITY});
    EXPECT_EQ(clip->Name(), "hot");
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Synth::MakeClip("s", Synth::Silence(0.5f))->Duration(), 0.5f);
}

}  // namespace
}  // namespace ww
