/*
 * Creates clips whose samples are all finite and within [-1, 1].
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDeviceData.h"

#include <algorithm>
#include <cmath>

namespace ww {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples) {
    // Finiteness is tested first because clamp would let NaN through.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples)));
}

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {}

// Defined here, where DeviceData is a complete type that unique_ptr can delete.
AudioClip::~AudioClip() = default;

}  // namespace ww
