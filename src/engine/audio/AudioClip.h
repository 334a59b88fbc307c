#pragma once
// A sound held as PCM: mono float samples at 44.1 kHz. The copy converted to the output
// device's format is made the first time the clip is played on a device, and is owned here.

#include <memory>
#include <string>
#include <vector>

namespace ww {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // Hz; every clip uses it

    // Samples outside [-1, 1] are clamped and non-finite ones become silence, so that a bad
    // recipe can never wrap around into a loud crack on the device.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;  // owns a device buffer that the mixer reads by address
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::vector<float>& Samples() const { return samples_; }
    [[nodiscard]] std::size_t SampleCount() const { return samples_.size(); }
    [[nodiscard]] float Duration() const { return static_cast<float>(samples_.size()) / kSampleRate; }  // seconds

    struct DeviceData;  // internal to the audio module: the device-format copy

private:
    friend class AudioSystem;

    AudioClip(std::string name, std::vector<float> samples);

    std::string name_;
    std::vector<float> samples_;
    mutable std::unique_ptr<DeviceData> device_;  // may be empty; rebuilt when the device changes
};

}  // namespace ww
