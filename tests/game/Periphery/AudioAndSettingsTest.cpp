/*
 * Drives the sound and vibration settings on the full merge scene: a test starts a game, acts on
 * the audio manager or the settings buttons, then compares the headless audio record, the stored
 * preferences and the on and off icons. The stored switches run backwards, with 0 for on and
 * anything above 0 for off. The first start of a game clears these settings, so a test that needs
 * stored values must also have saved tutorial progress before the scene is built.
 */
#include "game/Periphery/AudioManager.h"
#include "game/Periphery/SettingButtonHolder.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

class AudioAndSettingsTest : public MergeSceneFixture {
protected:
    // The tutorial state is saved first, because without it StartGame() would count as a first
    // start and wipe preferences a test has set. The record is cleared last, so tests see just the
    // sounds they cause themselves.
    void Start() {
        SaveProgress(1);
        StartGame();
        Frames(1);  // the settings button starts with its canvas, which the HUD has just opened
        Audio().ClearRecord();
    }
    [[nodiscard]] AudioManager* Manager() { return AudioManager::Instance(); }
    [[nodiscard]] SettingButtonHolder* Settings() { return engine().FindObjectOfType<SettingButtonHolder>(true); }
    [[nodiscard]] AudioSource* Carve() { return Manager()->CarveSource.Get(); }
};

TEST_F(AudioAndSettingsTest, PlayUsesTheClipAndVolumeGiven) {
    Start();
    Manager()->Play(AudioManager::AudioEnums::Swoosh, 0.5f);
    // Fatal on purpose: the lines below index the first entry, which must exist.
    ASSERT_EQ(Audio().Record().size(), 1u);
    EXPECT_EQ(Audio().Record()[0].clip, "Swoosh");
    EXPECT_FLOAT_EQ(Audio().Record()[0].volume, 0.5f);
    EXPECT_EQ(Audio().Record()[0].kind, AudioEventKind::OneShot);
}

TEST_F(AudioAndSettingsTest, AMissingClipIsSkippedSilently) {
    Start();
    Manager()->_clips.erase(AudioManager::AudioEnums::Coin);
    // Cleared after start-up, so the two counts below cover the Play call alone.
    Log().Clear();
    Manager()->Play(AudioManager::AudioEnums::Coin, 0.2f);
    EXPECT_TRUE(Audio().Record().empty());
    EXPECT_EQ(Log().CountAtLevel(LogLevel::Warning) + Log().CountAtLevel(LogLevel::Error), 0);
}

TEST_F(AudioAndSettingsTest, SoundOffSilencesPlayAndCarveButStopStillStops) {
    Start();
    Manager()->PlayCarveMusic();
    ASSERT_TRUE(Carve()->IsPlaying());

    Settings()->SoundOnOff();
    EXPECT_EQ(Log().Count("open"), 1);
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 1);
    // The fallback of -1 is neither setting, so a key that was never written cannot pass as a
    // stored value.
    EXPECT_EQ(GameStores::Preferences().GetInt(PreferenceKeys::SoundOnOffCheck, -1), 1);
    EXPECT_FALSE(Settings()->_soundOn->ActiveSelf());
    EXPECT_TRUE(Settings()->_soundOff->ActiveSelf());
    EXPECT_FALSE(Carve()->IsPlaying()) << "switching sound off stops the carve loop";

    // Drops what the first PlayCarveMusic() may have left, so an empty record afterwards speaks
    // for these two calls only.
    Audio().ClearRecord();
    Manager()->Play(AudioManager::AudioEnums::Pop, 0.1f);
    Manager()->PlayCarveMusic();
    EXPECT_TRUE(Audio().Record().empty());
    EXPECT_FALSE(Carve()->IsPlaying());

    Settings()->SoundOnOff();
    EXPECT_EQ(Log().Count("close"), 1);
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0);
    EXPECT_TRUE(Settings()->_soundOn->ActiveSelf());
    EXPECT_FALSE(Settings()->_soundOff->ActiveSelf());
    EXPECT_FALSE(Carve()->IsPlaying()) << "switching sound on does not restart the loop";
    Manager()->Play(AudioManager::AudioEnums::Pop, 0.1f);
    Manager()->PlayCarveMusic();
    EXPECT_EQ(Audio().Count(AudioEventKind::OneShot, "Pop"), 1);
    EXPECT_TRUE(Carve()->IsPlaying());

    // With sound off the board's sounds are silent too.
    Settings()->SoundOnOff();
    // The record still holds the Pop counted above; without this the check after the click would
    // fail on it.
    Audio().ClearRecord();
    GoldManager::Run().currentGold = 0;
    Ui()->dealButton->Click();
    EXPECT_TRUE(Audio().Record().empty());
}

TEST_F(AudioAndSettingsTest, StopCarveStopsWhateverTheSetting) {
    Start();
    Manager()->PlayCarveMusic();
    // Sets the value directly instead of through SoundOnOff(), since that toggle stops the loop
    // itself and would leave nothing for StopCarveMusic() to prove.
    AudioManager::SoundOnOffCheck(1);
    Manager()->StopCarveMusic();
    EXPECT_FALSE(Carve()->IsPlaying());
}

TEST_F(AudioAndSettingsTest, VibrationToggleSwapsItsIconsAndSetting) {
    Start();
    Settings()->VibroOnOff();
    EXPECT_EQ(AudioManager::VibroOnOffCheck(), 1);
    EXPECT_FALSE(Settings()->_vibroOn->ActiveSelf());
    EXPECT_TRUE(Settings()->_vibroOff->ActiveSelf());
    Settings()->VibroOnOff();
    EXPECT_EQ(AudioManager::VibroOnOffCheck(), 0);
    EXPECT_TRUE(Settings()->_vibroOn->ActiveSelf());
    EXPECT_FALSE(Settings()->_vibroOff->ActiveSelf());
}

TEST_F(AudioAndSettingsTest, TheSettingsButtonOpensThenCloses) {
    Start();
    Animator* animator = Settings()->_animator.Get();
    ASSERT_NE(animator, nullptr);
    Settings()->_button->Click();
    EXPECT_TRUE(animator->GetTrigger("Open"));
    EXPECT_FALSE(animator->GetTrigger("Close"));
    // No frame runs between the two clicks, so the first trigger is reset by hand; otherwise the
    // last check could see the Open left from the first click.
    animator->ResetTrigger("Open");
    Settings()->_button->Click();
    EXPECT_TRUE(animator->GetTrigger("Close"));
    EXPECT_FALSE(animator->GetTrigger("Open"));
}

TEST_F(AudioAndSettingsTest, StoredSettingsShowTheOffIconsAtStart) {
    GameStores::Preferences().SetInt(PreferenceKeys::SoundOnOffCheck, 1);
    // A 2 instead of a 1 shows that the icons follow "above 0", not "equal to 1".
    GameStores::Preferences().SetInt(PreferenceKeys::VibroOnOffCheck, 2);
    Start();
    EXPECT_FALSE(Settings()->_soundOn->ActiveSelf());
    EXPECT_TRUE(Settings()->_soundOff->ActiveSelf());
    EXPECT_FALSE(Settings()->_vibroOn->ActiveSelf());
    EXPECT_TRUE(Settings()->_vibroOff->ActiveSelf());
    Settings()->SoundOnOff();
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0) << "any value above 0 means off; the toggle turns it on";
}

TEST_F(AudioAndSettingsTest, AFirstStartClearsTheSettings) {
    GameStores::Preferences().SetInt(PreferenceKeys::SoundOnOffCheck, 1);
    // Differs from the starting gold of 100, so a value that survived the clearing would show
    // below.
    GameStores::Save().Set(SaveKeys::CurrentGold, 999);
    StartGame();  // no tutorial state saved: a first start
    EXPECT_FALSE(GameStores::Preferences().HasKey(PreferenceKeys::SoundOnOffCheck));
    EXPECT_EQ(AudioManager::SoundOnOffCheck(), 0);
    EXPECT_FALSE(GameStores::Save().HasKey(SaveKeys::CurrentGold));
    EXPECT_EQ(GoldManager::Run().currentGold, 100) << "memory and disk agree on the fresh start";
    EXPECT_TRUE(Settings()->_soundOn->ActiveSelf()) << "the toggle shows the sound on again";
    EXPECT_FALSE(Settings()->_soundOff->ActiveSelf());
}

}  // namespace
}  // namespace ww::test
