#include "content/assets/ArtJobs.h"

#include "content/assets/GameSounds.h"
#include "content/assets/Pictures.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

using Audio = AudioManager::AudioEnums;

// What the worker threads make is what the main thread would have made, byte for byte, and a
// prepared result serves one request only.
TEST(ArtJobs, PreparedArtIsIdenticalToArtMadeOnTheSpotAndServesOnce) {
    PrepareMergeArt();
    for (const int tier : {0, 4, 10}) {
        SCOPED_TRACE(tier);
        const std::shared_ptr<Texture> prepared = DrawToolPicture(tier, kToolPictureSize);
        EXPECT_FALSE(TakePreparedToolPicture(tier, kToolPictureSize)) << "taken by the first request";
        const std::shared_ptr<Texture> fresh = DrawToolPicture(tier, kToolPictureSize);
        ASSERT_EQ(prepared->Width(), kToolPictureSize);
        EXPECT_EQ(prepared->Pixels(), fresh->Pixels());
    }
    for (const Audio sound : {Audio::Background, Audio::Tap, Audio::Carve}) {
        SCOPED_TRACE(static_cast<int>(sound));
        const std::optional<SampleBuffer> prepared = TakePreparedSound(sound);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(*prepared, GameSoundSamples(sound));
        EXPECT_FALSE(TakePreparedSound(sound));
    }
    // The clips of the scene take the rest; none is left behind for a second build.
    const auto clips = BuildGameSounds();
    EXPECT_EQ(clips.size(), static_cast<std::size_t>(AudioManager::kAudioEnumCount));
    EXPECT_FALSE(TakePreparedSound(Audio::Coin));
    EXPECT_FALSE(TakePreparedToolPicture(2, 64)) << "a size never prepared is made on the spot";
}

}  // namespace
}  // namespace ww
