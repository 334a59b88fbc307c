#include "content/assets/ArtJobs.h"

#include "content/assets/GameSounds.h"
#include "content/assets/Pictures.h"
#include "content/merge/MergeArt.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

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

        const std::shared_ptr<Texture> badge = DrawTierBadge(tier, kTierBadgeSize);
        EXPECT_FALSE(TakePreparedTierBadge(tier, kTierBadgeSize));
        EXPECT_EQ(badge->Pixels(), TierBadgeTexture(tier, kTierBadgeSize)->Pixels());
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

// The whole merge art, from the workers and then all on the spot: every HUD sprite, badge and
// tool picture the same.
TEST(ArtJobs, MergeArtFromTheWorkersEqualsMergeArtMadeHere) {
    PrepareMergeArt();
    const std::shared_ptr<const MergeArt> prepared = BuildMergeArt();
    const std::shared_ptr<const MergeArt> fresh = BuildMergeArt();
    const struct {
        const char* name;
        Sprite MergeArt::*sprite;
    } sprites[] = {
        {"dealFace", &MergeArt::dealFace},
        {"dropFace", &MergeArt::dropFace},
        {"continueFace", &MergeArt::continueFace},
        {"greyCover", &MergeArt::greyCover},
        {"pill", &MergeArt::pill},
        {"panel", &MergeArt::panel},
        {"roundBlue", &MergeArt::roundBlue},
        {"roundCream", &MergeArt::roundCream},
        {"coin", &MergeArt::coin},
        {"gear", &MergeArt::gear},
        {"arrow", &MergeArt::arrow},
        {"star", &MergeArt::star},
        {"hand", &MergeArt::hand},
        {"soundOn", &MergeArt::soundOn},
        {"soundOff", &MergeArt::soundOff},
        {"vibroOn", &MergeArt::vibroOn},
        {"vibroOff", &MergeArt::vibroOff},
        {"badge", &MergeArt::badge},
    };
    for (const auto& s : sprites) {
        SCOPED_TRACE(s.name);
        const Sprite& a = (*prepared).*s.sprite;
        const Sprite& b = (*fresh).*s.sprite;
        ASSERT_TRUE(a.texture && b.texture);
        EXPECT_EQ(a.texture->Pixels(), b.texture->Pixels());
        EXPECT_EQ(a.border, b.border);
        EXPECT_EQ(a.rect, b.rect);
    }
    for (int tier = 0; tier < MergeArt::kTiers; ++tier) {
        SCOPED_TRACE(tier);
        EXPECT_EQ(prepared->toolPictures->Get(tier).texture->Pixels(),
                  fresh->toolPictures->Get(tier).texture->Pixels());
    }
    EXPECT_EQ(prepared->hand.texture, prepared->handMaterial->GetTexture("_MainTex"))
        << "the hand's material shows its sprite";
}

// Badges share one font across threads: painted on several at once, each at a size whose glyphs
// are not yet made, they come out as painted again one after another.
TEST(ArtJobs, BadgesPaintedOnSeveralThreadsAtOnceMatchBadgesPaintedInTurn) {
    struct Badge {
        int tier;
        int size;
    };
    std::vector<Badge> badges;
    for (int size = 150; size < 170; ++size) badges.push_back({size % MergeArt::kTiers, size});
    std::vector<std::future<std::vector<std::uint8_t>>> atOnce;
    for (const Badge& b : badges) {
        atOnce.push_back(std::async(std::launch::async, [b] { return TierBadgeTexture(b.tier, b.size)->Pixels(); }));
    }
    for (std::size_t i = 0; i < badges.size(); ++i) {
        EXPECT_EQ(atOnce[i].get(), TierBadgeTexture(badges[i].tier, badges[i].size)->Pixels())
            << "size " << badges[i].size;
    }
}

// A job no worker has begun is made by whoever asks for it, on the spot, rather than waited for
// behind the others; a job that failed fails its asker.
TEST(ArtJobs, AJobNotYetBegunIsMadeByItsAskerAndAFailureReachesIt) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const int blockers = 8;  // more than there are workers
    for (int i = 0; i < blockers; ++i) {
        PrepareArt("test/blocker/" + std::to_string(i), [released] {
            released.wait();
            return std::any(0);
        });
    }
    PrepareArt("test/behind", [] { return std::any(std::this_thread::get_id()); });
    const std::optional<std::thread::id> madeOn = TakePrepared<std::thread::id>("test/behind");
    release.set_value();
    ASSERT_TRUE(madeOn);
    EXPECT_EQ(*madeOn, std::this_thread::get_id());
    for (int i = 0; i < blockers; ++i) EXPECT_EQ(TakePrepared<int>("test/blocker/" + std::to_string(i)), 0);

    PrepareArt("test/failing", []() -> std::any { throw std::runtime_error("no pixels"); });
    EXPECT_THROW((void)TakePreparedArt("test/failing"), std::runtime_error);
    EXPECT_FALSE(TakePreparedArt("test/failing")) << "taken, even though it failed";
}

}  // namespace
}  // namespace ww
