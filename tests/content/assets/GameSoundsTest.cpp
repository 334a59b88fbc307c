// Every sound of the merge scene is there, clean and of a sensible length.

#include "content/assets/GameSounds.h"
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ww {
namespace {

using Audio = AudioManager::AudioEnums;

TEST(GameSounds, EveryValueHasACleanClip) {
    const auto clips = BuildGameSounds();
    ASSERT_EQ(clips.size(), static_cast<std::size_t>(AudioManager::kAudioEnumCount));
    for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
        const auto sound = static_cast<Audio>(i);
        SCOPED_TRACE(ToString(sound));
        const auto it = clips.find(sound);
        ASSERT_NE(it, clips.end());
        ASSERT_TRUE(it->second);
        EXPECT_EQ(it->second->Name(), ToString(sound));
        const auto& s = it->second->Samples();
        ASSERT_FALSE(s.empty());
        float peak = 0.0f;
        double energy = 0.0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.3f);  // audible, not a silent placeholder
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.01);
    }
}

TEST(GameSounds, EffectsAreShortAndLoopsAreSeamless) {
    for (int i = 0; i < AudioManager::kAudioEnumCount; ++i) {
        const auto sound = static_cast<Audio>(i);
        const auto s = GameSoundSamples(sound);
        const float seconds = static_cast<float>(s.size()) / AudioClip::kSampleRate;
        if (sound == Audio::Background || sound == Audio::Carve) {
            EXPECT_GE(seconds, 1.0f) << ToString(sound);
            // The wrap from the last sample to the first is no bigger than an ordinary step.
            float largestStep = 0.0f;
            for (std::size_t k = 1; k < s.size(); ++k) largestStep = std::max(largestStep, std::abs(s[k] - s[k - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << ToString(sound);
        } else if (sound == Audio::LevelEnd || sound == Audio::NewToolUnlocked) {
            EXPECT_LT(seconds, 2.5f) << ToString(sound);
        } else {
            EXPECT_LT(seconds, 1.0f) << ToString(sound);
        }
        // One-shots start and end without a click (a loop's ends are its seam, checked above).
        if (sound != Audio::Background && sound != Audio::Carve) {
            EXPECT_LT(std::abs(s.front()), 0.05f) << ToString(sound);
            EXPECT_LT(std::abs(s.back()), 0.02f) << ToString(sound);
        }
    }
}

TEST(GameSounds, TheQuietPurchaseSoundIsDense) {
    // The Deal purchase plays at a tenth of full volume; it must carry more energy than a tap.
    auto rms = [](const SampleBuffer& s) {
        double e = 0.0;
        for (float v : s) e += static_cast<double>(v) * v;
        return std::sqrt(e / static_cast<double>(s.size()));
    };
    EXPECT_GT(rms(GameSoundSamples(Audio::Pop)), rms(GameSoundSamples(Audio::Tap)));
}

}  // namespace
}  // namespace ww
