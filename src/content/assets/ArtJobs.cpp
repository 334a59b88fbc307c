#include "content/assets/ArtJobs.h"

#include "content/assets/GameSounds.h"
#include "content/assets/Pictures.h"
#include "content/merge/MergeArt.h"

#include <future>
#include <map>
#include <mutex>
#include <utility>

namespace ww {
namespace {

// Waiting results by key; a taken one leaves the table.
template <class Key, class Value>
class Prepared {
public:
    template <class Fn>
    void Start(const Key& key, Fn fn) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (jobs_.count(key) == 0) jobs_.emplace(key, std::async(std::launch::async, std::move(fn)));
    }
    std::optional<Value> Take(const Key& key) {
        std::future<Value> job;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            auto it = jobs_.find(key);
            if (it == jobs_.end()) return std::nullopt;
            job = std::move(it->second);
            jobs_.erase(it);
        }
        return job.get();
    }

private:
    std::mutex mutex_;
    std::map<Key, std::future<Value>> jobs_;
};

Prepared<std::pair<int, int>, std::vector<std::uint8_t>>& Pictures() {
    static Prepared<std::pair<int, int>, std::vector<std::uint8_t>> jobs;
    return jobs;
}
Prepared<int, SampleBuffer>& Sounds() {
    static Prepared<int, SampleBuffer> jobs;
    return jobs;
}

}  // namespace

void PrepareMergeArt() {
    // The longest first: the music loop takes about as long as all the rest together.
    Sounds().Start(static_cast<int>(AudioManager::AudioEnums::Background),
                   [] { return GameSoundSamples(AudioManager::AudioEnums::Background); });
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        Pictures().Start({tier, kToolPictureSize}, [tier] { return ToolPicturePixels(tier, kToolPictureSize); });
    }
    for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
        const auto sound = static_cast<AudioManager::AudioEnums>(i);
        if (sound == AudioManager::AudioEnums::Background) continue;
        Sounds().Start(i, [sound] { return GameSoundSamples(sound); });
    }
}

std::optional<std::vector<std::uint8_t>> TakePreparedToolPicture(int tier, int size) {
    return Pictures().Take({tier, size});
}

std::optional<SampleBuffer> TakePreparedSound(AudioManager::AudioEnums sound) {
    return Sounds().Take(static_cast<int>(sound));
}

}  // namespace ww
