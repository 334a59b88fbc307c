// The mixer path, on SDL's dummy audio driver: a real device as far as the mixer can tell,
// with no sound card needed.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ww {
namespace {

// Points SDL at one audio driver for the lifetime of the guard.
class AudioDriverGuard {
public:
    explicit AudioDriverGuard(const char* driver) {
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // changes the variable.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverGuard() {
        if (previous_) {
            setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        } else {
            // A variable that was absent is removed again, not left behind as an empty value.
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> previous_;
};

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        audio.emplace(AudioConfig{.headless = false, .channels = 8, .haptics = false});
        if (!audio->HasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        // SDL_mixer marks a paused channel with the tick count of the pause, and 0 means "not
        // paused": a pause within the first millisecond of SDL's clock does not hold. The game
        // never pauses that early; a test that has just opened the device can.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
    }
    void TearDown() override {
        audio.reset();
        SetLogToStderr(true);
    }

    // Declared before the audio system, so the variable is set before a device is opened and
    // restored after the system is gone.
    AudioDriverGuard driver{"dummy"};
    std::optional<AudioSystem> audio;
    // Two seconds long, so that a voice does not run out while a test is still checking it.
    std::shared_ptr<AudioClip> tone = Synth::MakeClip("Tone", Synth::Tone({.duration = 2.0f}));
};

TEST_F(AudioDeviceTest, OneShotsOverlapOnSeparateMixerChannels) {
    const VoiceId a = audio->Play({.clip = tone, .volume = 0.5f});
    const VoiceId b = audio->Play({.clip = tone, .volume = 0.25f});
    EXPECT_TRUE(audio->IsPlaying(a));
    EXPECT_TRUE(audio->IsPlaying(b));
    // With -1 SDL_mixer counts over its channels, so 2 proves that the second shot did not replace
    // the first.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(audio->Count(AudioEventKind::OneShot, "Tone"), 2);
}

TEST_F(AudioDeviceTest, PauseHoldsTheMixerChannelsAndResumeLetsThemGo) {
    const VoiceId loop = audio->Play({.clip = tone, .loop = true, .oneShot = false});
    audio->SetPaused(true);
    // SDL_mixer keeps a paused channel reserved, so the voice still exists and can go on from
    // where it was.
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_TRUE(audio->IsPlaying(loop)) << "paused, not stopped";
    audio->SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio->IsPlaying(loop));
}

TEST_F(AudioDeviceTest, LoopHoldsItsChannelUntilStopped) {
    const VoiceId loop = audio->Play({.clip = tone, .loop = true, .oneShot = false});
    EXPECT_TRUE(audio->IsPlaying(loop));
    audio->Stop(loop);
    EXPECT_FALSE(audio->IsPlaying(loop));
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(audio->Count(AudioEventKind::Stop, "Tone"), 1);
}

TEST_F(AudioDeviceTest, ReleasingAClipWhilePlayingSilencesItSafely) {
    auto brief = Synth::MakeClip("Brief", Synth::Tone({.duration = 2.0f}));
    const VoiceId v = audio->Play({.clip = brief});
    ASSERT_TRUE(audio->IsPlaying(v));
    // This was the test's last reference. The voice must end with the clip and not keep it alive;
    // the fixture's tone would not show this, as the fixture still holds it.
    brief.reset();  // the mixer must not go on reading the freed samples
    EXPECT_FALSE(audio->IsPlaying(v));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioDeviceTest, ClipsFollowTheDeviceWhenItIsOpenedAgain) {
    audio->Play({.clip = tone});
    // The old system is closed first and a new one opened with 4 channels. The clip outlives both,
    // so whatever was prepared for the first device must not be relied on by the second.
    audio.reset();
    audio.emplace(AudioConfig{.headless = false, .channels = 4, .haptics = false});
    ASSERT_TRUE(audio->HasDevice());
    const VoiceId v = audio->Play({.clip = tone});
    EXPECT_TRUE(audio->IsPlaying(v));
}

// Opened on a thread of its own, the device arrives at a later frame: until then the system runs
// as without one, and a loop begun meanwhile goes on on the mixer once it is there.
TEST(AudioDeviceInBackground, ALoopBegunBeforeTheDeviceIsUpPlaysOnItAfterwards) {
    AudioDriverGuard driver{"dummy"};
    SetLogToStderr(false);
    auto music = Synth::MakeClip("Music", Synth::Tone({.duration = 2.0f}));
    AudioSystem audio(AudioConfig{.headless = false, .channels = 4, .haptics = false, .openInBackground = true});
    EXPECT_FALSE(audio.HasDevice()) << "not before its opening has been taken";
    const VoiceId loop = audio.Play({.clip = music, .volume = 0.4f, .loop = true, .oneShot = false});
    EXPECT_TRUE(audio.IsPlaying(loop));
    // Takes the result of the opening here, so the test does not have to run frames until it
    // arrives.
    audio.FinishOpening();
    // Restored before the skip, which returns from the test at once.
    SetLogToStderr(true);
    if (!audio.HasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_EQ(Mix_Playing(-1), 1) << "the loop moved onto the mixer";
    // A volume of -1 asks without changing anything. SDL_mixer's maximum is 128, so 0.4 gives
    // 51.2, cut to 51, the same as the integer 128 * 4 / 10.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME * 4 / 10) << "at its volume";
    EXPECT_EQ(audio.Count(AudioEventKind::Play, "Music"), 1) << "recorded once, when it was asked for";
    audio.Stop(loop);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(AudioDeviceMissing, WarnsOnceAndRunsSilentWithTheRecord) {
    AudioDriverGuard driver{"no-such-driver"};
    SetLogToStderr(false);
    LogCapture log;
    AudioSystem audio(AudioConfig{.headless = false, .haptics = false});
    auto clip = Synth::MakeClip("Pop", Synth::Pop());
    const VoiceId v = audio.Play({.clip = clip, .volume = 0.1f});
    SetLogToStderr(true);

    EXPECT_FALSE(audio.HasDevice());
    // A missing device is expected on some machines, so it is a warning and not an error, and
    // playing a clip afterwards adds no second one.
    EXPECT_EQ(log.CountAtLevel(LogLevel::Warning), 1);
    EXPECT_EQ(log.CountContaining("running silent"), 1);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 0);
    // The voice is tracked without a mixer, so callers see the same answers with or without sound.
    EXPECT_TRUE(audio.IsPlaying(v));
    EXPECT_EQ(audio.Count(AudioEventKind::OneShot, "Pop"), 1);
}

TEST(AudioDeviceMissing, InTheBackgroundTooItWarnsOnceWhenTheOpeningIsTaken) {
    AudioDriverGuard driver{"no-such-driver"};
    SetLogToStderr(false);
    LogCapture log;
    {
        AudioSystem audio(AudioConfig{.headless = false, .haptics = false, .openInBackground = true});
        audio.FinishOpening();
        EXPECT_FALSE(audio.HasDevice());
        EXPECT_EQ(log.CountContaining("running silent"), 1);
        // Opened while the first system still exists, so a claim on the device left over from its
        // failed opening would show up here.
        AudioSystem second(AudioConfig{.headless = false, .haptics = false});
        EXPECT_EQ(log.CountContaining("already in use"), 0) << "a failed opening leaves the device free";
    }
    SetLogToStderr(true);
    // Counted after both systems are destroyed, so a warning logged during their shutdown would be
    // noticed too.
    EXPECT_EQ(log.CountAtLevel(LogLevel::Warning), 2) << "one for each system that found no device";
}

}  // namespace
}  // namespace ww
