/*
 * Builds sounds offline as mono float buffers. A source (Tone or Noise) sizes its buffer with
 * SampleCount, fills it, and multiplies the envelope in last; the shaping and filter functions
 * then rewrite a buffer in place, and Mix, WrapTails and MakeLoopable turn buffers into longer or
 * looping ones. Nothing is kept between calls: filter memory starts at zero each time, and
 * randomness comes from the seed in NoiseDef. Order matters when chaining steps, because filters,
 * fades and folding change the peak; FinishEffect and MusicLoop therefore normalise last.
 */
#include "engine/audio/Synth.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ww {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(Synth::kSampleRate);

// Removes the step of a naive square or saw around its jump (t: phase 0..1, dt: phase step).
float PolyBlep(float t, float dt) {
    if (dt <= 0.0f) return 0.0f;
    // Just after the jump the correction runs from -1 at t = 0 to 0 at t = dt; halfway it is 0.5 +
    // 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        // Just before the jump it climbs from 0 to nearly +1. Subtracted from a saw, the two sides
        // pull +1 and -1 towards 0, so they meet in the middle.
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Oscillator(Waveform waveform, float phase, float dt) {
    switch (waveform) {
        case Waveform::Sine:
            return std::sin(2.0f * kPi * phase);
        case Waveform::Saw:
            return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case Waveform::Square: {
            float v = phase < 0.5f ? 1.0f : -1.0f;
            v += PolyBlep(phase, dt);
            // The falling edge sits at phase 0.5; shifting by half a cycle moves it to 0, where
            // PolyBlep expects a jump. It is subtracted because this edge goes down.
            v -= PolyBlep(std::fmod(phase + 0.5f, 1.0f), dt);
            return v;
        }
        case Waveform::Triangle: {
            // Shifted a quarter cycle so that it starts at zero, rising, like the sine.
            const float p = std::fmod(phase + 0.25f, 1.0f);
            return 1.0f - 4.0f * std::fabs(p - 0.5f);
        }
    }
    return 0.0f;
}

float ClampCutoff(float hz) {
    // The upper bound stays below half the sample rate, so w0 in Design stays under pi and its
    // sine, and with it alpha, stays positive.
    return std::clamp(hz, 10.0f, 0.45f * kRate);
}

// Smoothing factor of a one-pole low-pass at that cutoff: y += a * (x - y).
float OnePole(float cutoffHz) {
    return 1.0f - std::exp(-2.0f * kPi * ClampCutoff(cutoffHz) / kRate);
}

// Already divided by a0, so the sample loop in Biquad needs no division.
struct BiquadCoefficients {
    float b0, b1, b2, a1, a2;
};

BiquadCoefficients Design(FilterType type, float cutoffHz, float q) {
    const float w0 = 2.0f * kPi * ClampCutoff(cutoffHz) / kRate;
    const float cosw = std::cos(w0);
    // The floor on q keeps a zero or negative value from dividing by zero or turning alpha
    // negative.
    const float alpha = std::sin(w0) / (2.0f * std::max(q, 0.05f));
    float b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
        case FilterType::LowPass:
            // At 0 Hz the numerator and denominator both sum to 2 * (1 - cosw), so DC passes at
            // gain 1. In the other two types the b terms sum to zero, which blocks DC.
            b0 = (1.0f - cosw) * 0.5f;
            b1 = 1.0f - cosw;
            b2 = b0;
            break;
        case FilterType::HighPass:
            b0 = (1.0f + cosw) * 0.5f;
            b1 = -(1.0f + cosw);
            b2 = b0;
            break;
        case FilterType::BandPass:  // 0 dB at the centre
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            break;
    }
    const float a0 = 1.0f + alpha;
    return {b0 / a0, b1 / a0, b2 / a0, (-2.0f * cosw) / a0, (1.0f - alpha) / a0};
}

}  // namespace

std::size_t Synth::SampleCount(float seconds) {
    // Written as a negation so that NaN is caught along with zero and negative lengths.
    if (!(seconds > 0.0f)) return 0;
    // Rounds to nearest, since a float such as 0.03f lies slightly below its decimal value and
    // truncating could lose a sample.
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * kSampleRate));
}

SampleBuffer Synth::Silence(float seconds) {
    return SampleBuffer(SampleCount(seconds), 0.0f);
}

float Synth::EnvelopeGain(const Envelope& e, float time, float duration) {
    if (!(duration > 0.0f) || time < 0.0f || time > duration) return 0.0f;
    float a = std::max(0.0f, e.attack);
    float d = std::max(0.0f, e.decay);
    float r = std::max(0.0f, e.release);
    const float s = std::clamp(e.sustain, 0.0f, 1.0f);
    // Phases of 0.1, 0.1 and 0.2 s in a 0.2 s sound give k = 0.5 and become 0.05, 0.05 and 0.1 s,
    // with no hold left.
    if (const float total = a + d + r; total > duration) {
        const float k = duration / total;
        a *= k;
        d *= k;
        r *= k;
    }
    // A phase of zero length is skipped by its comparison, so neither division sees a zero.
    auto level = [&](float t) {
        if (t < a) return 0.5f - 0.5f * std::cos(kPi * t / a);  // eased rise: no click, no thump
        if (t < a + d) {
            // Squaring makes the fall fast at first and slow at the end: halfway to a sustain of 0
            // the gain is 0.25.
            const float x = 1.0f - (t - a) / d;
            return s + (1.0f - s) * x * x;
        }
        return s;
    };
    const float releaseStart = duration - r;
    // The release scales the level reached at its start, so there is no step where it takes over.
    if (r > 0.0f && time >= releaseStart) {
        const float x = (duration - time) / r;  // exactly 0 at the end
        return level(releaseStart) * x * x;
    }
    return level(time);
}

void Synth::ApplyEnvelope(SampleBuffer& samples, const Envelope& envelope) {
    if (samples.empty()) return;
    // The last sample sits exactly at the end, so a release really reaches silence.
    const float duration = static_cast<float>(samples.size() - 1) / kRate;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= EnvelopeGain(envelope, static_cast<float>(i) / kRate, duration);
    }
}

SampleBuffer Synth::Tone(const ToneDef& def) {
    SampleBuffer out(SampleCount(def.duration), 0.0f);
    if (out.empty()) return out;
    const float f0 = std::max(0.0f, def.frequency);
    // Without a sweep f1 equals f0, so the ratio below is 1 and the pitch stays constant.
    const float f1 = def.endFrequency > 0.0f ? def.endFrequency : f0;
    const bool exponential = f0 > 0.0f && f1 > 0.0f;
    const float last = static_cast<float>(std::max<std::size_t>(out.size() - 1, 1));
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / last;
        // The glide is even in musical pitch: halfway from 400 to 1600 Hz it is at 800, not 1000.
        // A start of 0 Hz has no ratio, so that case goes linearly.
        const float f = exponential ? f0 * std::pow(f1 / f0, t) : f0 + (f1 - f0) * t;
        // The cap holds the pitch at or below half the sample rate, and lets a single subtraction
        // wrap the phase.
        const float dt = std::min(f / kRate, 0.5f);
        out[i] = def.amplitude * Oscillator(def.waveform, phase, dt);
        // The phase is accumulated rather than computed from the time, which keeps the wave
        // continuous while the pitch changes.
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
    }
    ApplyEnvelope(out, def.envelope);
    return out;
}

SampleBuffer Synth::Noise(const NoiseDef& def) {
    SampleBuffer out(SampleCount(def.duration), 0.0f);
    if (out.empty()) return out;
    Random random(def.seed);
    // Pink: white noise through three leaky integrators of staggered time constants, which
    // approximates the -3 dB per octave slope closely enough for sound effects.
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    for (float& s : out) {
        const float white = random.Range(-1.0f, 1.0f);
        if (def.color == NoiseColor::White) {
            s = white;
        } else {
            b0 = 0.99765f * b0 + white * 0.0990460f;
            b1 = 0.96300f * b1 + white * 0.2965164f;
            b2 = 0.57000f * b2 + white * 1.0526913f;
            s = b0 + b1 + b2 + white * 0.1848f;
        }
    }
    // The pink sum can exceed 1, so the level is set from the measured peak. This happens before
    // the envelope, which may lower the final peak below the amplitude.
    Normalize(out, def.amplitude);
    ApplyEnvelope(out, def.envelope);
    return out;
}

void Synth::Fade(SampleBuffer& samples, float inSeconds, float outSeconds) {
    const std::size_t n = samples.size();
    // Ramps are cut to the buffer length; if they overlap, both gains apply to the shared samples.
    const std::size_t in = std::min(SampleCount(inSeconds), n);
    const std::size_t out = std::min(SampleCount(outSeconds), n);
    for (std::size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Synth::Gain(SampleBuffer& samples, float gain) {
    for (float& s : samples) s *= gain;
}

float Synth::Peak(const SampleBuffer& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float Synth::Rms(const SampleBuffer& samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

void Synth::Normalize(SampleBuffer& samples, float peak) {
    const float current = Peak(samples);
    // Near-silence is left alone, as dividing by such a peak would blow it up or divide by zero.
    if (current < 1e-9f) return;
    Gain(samples, std::clamp(peak, 0.0f, 1.0f) / current);
}

void Synth::LowPass(SampleBuffer& samples, float cutoffHz) {
    const float a = OnePole(cutoffHz);
    float y = 0.0f;
    for (float& s : samples) {
        y += a * (s - y);
        s = y;
    }
}

void Synth::HighPass(SampleBuffer& samples, float cutoffHz) {
    const float a = OnePole(cutoffHz);
    float low = 0.0f;
    for (float& s : samples) {
        // Follows the slow part of the signal, so a constant input is gradually cancelled to zero.
        low += a * (s - low);
        s -= low;
    }
}

void Synth::Biquad(SampleBuffer& samples, FilterType type, float cutoffHz, float q, float endCutoffHz) {
    if (samples.empty()) return;
    const bool sweep = endCutoffHz > 0.0f && cutoffHz > 0.0f;
    const float last = static_cast<float>(std::max<std::size_t>(samples.size() - 1, 1));
    constexpr std::size_t kBlock = 32;  // coefficient updates of a sweep: fine enough to be smooth
    BiquadCoefficients c = Design(type, cutoffHz, q);
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (sweep && i % kBlock == 0) {
            const float t = static_cast<float>(i) / last;
            // Only the coefficients change here; the four history values carry on, so the filter
            // does not restart at each block.
            c = Design(type, cutoffHz * std::pow(endCutoffHz / cutoffHz, t), q);
        }
        const float x = samples[i];
        const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }
}

SampleBuffer Synth::Mix(const std::vector<MixLayer>& layers) {
    std::size_t length = 0;
    for (const MixLayer& l : layers) length = std::max(length, SampleCount(l.offset) + l.samples.size());
    SampleBuffer out(length, 0.0f);
    for (const MixLayer& l : layers) {
        // Uses the same rounding as the length pass above, which keeps start + i inside the
        // buffer. A negative offset counts as 0.
        const std::size_t start = SampleCount(l.offset);
        for (std::size_t i = 0; i < l.samples.size(); ++i) out[start + i] += l.gain * l.samples[i];
    }
    return out;
}

SampleBuffer Synth::Concat(const std::vector<SampleBuffer>& parts) {
    SampleBuffer out;
    for (const SampleBuffer& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void Synth::WrapTails(SampleBuffer& samples, float loopSeconds) {
    const std::size_t loop = SampleCount(loopSeconds);
    if (loop == 0) return;
    // The modulo folds tails longer than one loop too: with a loop of 100, sample 250 lands on 50.
    // Sources lie at or past the loop end and targets before it, so no source has been altered
    // when it is read.
    for (std::size_t i = loop; i < samples.size(); ++i) samples[i % loop] += samples[i];
    samples.resize(loop);
}

SampleBuffer Synth::FinishEffect(SampleBuffer samples, float peak) {
    // The filter goes first because it can leave the ends away from zero; the fade then pins them,
    // and scaling keeps them there.
    HighPass(samples, 30.0f);
    Fade(samples, 0.002f, 0.01f);
    Normalize(samples, peak);
    return samples;
}

float Synth::Note(int semitonesFromA4) {
    // Twelve semitones double the frequency: 12 gives 880 Hz, 3 about 523 Hz.
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

SampleBuffer Synth::MusicLoop(const std::vector<MixLayer>& layers, float loopSeconds, float peak) {
    SampleBuffer s = Mix(layers);
    // Folding precedes the normalising since the added tails can raise the peak. There is no fade,
    // which would be heard as a dip at each repeat.
    WrapTails(s, loopSeconds);
    HighPass(s, 30.0f);
    Normalize(s, peak);
    return s;
}

void Synth::MakeLoopable(SampleBuffer& samples, float crossfadeSeconds) {
    const std::size_t n = samples.size();
    // At most half the buffer, so the head and the tail being blended do not overlap.
    const std::size_t m = std::min(SampleCount(crossfadeSeconds), n / 2);
    if (m == 0) return;
    // Equal-power weights: the sources at the seam are unrelated noise, so their powers add.
    for (std::size_t i = 0; i < m; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(m);
        const float in = std::sin(0.5f * kPi * w);
        const float out = std::cos(0.5f * kPi * w);
        // With n = 1000 and m = 100, sample 0 becomes old sample 900, which followed 899, the new
        // last sample; the repeat therefore runs on without a jump. The result is m samples
        // shorter.
        samples[i] = samples[i] * in + samples[n - m + i] * out;
    }
    samples.resize(n - m);
}

}  // namespace ww
