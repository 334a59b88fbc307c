/*
 * Runs AudioSource components against an AudioSystem without a device, so voices live and end by
 * engine time alone. The source starts sounds, the system keeps them as voices and writes a record
 * of plays and stops, and the tests read both. Time moves on only through RunSeconds, so a test
 * decides exactly when a clip has run out. Voices hold their clips weakly, which means that
 * something in the test has to own a clip for as long as it should sound.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace ww {
namespace {

// Short against the clip lengths of 0.1 and 0.5 s, so checks placed a tenth of a second from a
// clip's end don't hinge on one frame.
constexpr float kFrame = 1.0f / 60.0f;

// Only the length matters to these tests, so the samples are all the same quiet value. The sample
// count is seconds times the sample rate, with any fraction cut off.
std::shared_ptr<AudioClip> ClipOf(const char* name, float seconds) {
    return AudioClip::FromSamples(name,
                                  std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), 0.1f));
}

// A headless engine with an audio system and one source; the system is declared first so
// that it outlives the engine's teardown, where sources stop their voices.
class AudioSourceTest : public ::testing::Test {
protected:
    // The config is a parameter so that FewVoicesTest can run the same setup with tighter limits.
    explicit AudioSourceTest(AudioConfig config = {}) : audio(config), engine(EngineConfig{.fixedFrameTime = kFrame}) {
        SetLogToStderr(false);
        engine.AddSystem(&audio);
        object = engine.CreateObject("Speaker");
        source = object->AddComponent<AudioSource>();
    }
    ~AudioSourceTest() override { SetLogToStderr(true); }

    // The cast cuts off the fraction and the extra frame makes up for it: 12.5 frames become 13,
    // so at least the asked time passes.
    void RunSeconds(float seconds) { engine.RunFrames(static_cast<int>(seconds / kFrame) + 1, kFrame); }

    AudioSystem audio;
    Engine engine;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
    // The fixture owns both clips for the whole test, otherwise their voices would end early.
    std::shared_ptr<AudioClip> tap = ClipOf("Tap", 0.1f);
    std::shared_ptr<AudioClip> carve = ClipOf("Carve", 0.5f);
};

TEST_F(AudioSourceTest, HeadlessOpensNoDeviceAndSaysNothing) {
    LogCapture log;
    AudioSystem quiet;
    EXPECT_FALSE(quiet.HasDevice());
    // SDL's state covers the whole process, so this also shows that the fixture's own system
    // opened nothing.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecordedWithTheirVolumes) {
    source->volume = 0.5f;
    // The recorded volume is the source's times the shot's: 0.5 * 0.6 = 0.3 here, and 0.5 * 1.0 =
    // 0.5 for the second tap.
    source->PlayOneShot(tap, 0.6f);
    source->PlayOneShot(tap, 1.0f);
    source->PlayOneShot(carve, 0.2f);
    EXPECT_EQ(audio.PlayingVoiceCount(), 3);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots are not the source's own voice";

    ASSERT_EQ(audio.Record().size(), 3u);
    const AudioEvent& first = audio.Record()[0];
    EXPECT_EQ(first.kind, AudioEventKind::OneShot);
    EXPECT_EQ(first.clip, "Tap");
    EXPECT_FLOAT_EQ(first.volume, 0.3f);
    EXPECT_EQ(first.source, "Speaker");
    EXPECT_FLOAT_EQ(audio.Record()[1].volume, 0.5f);
    EXPECT_EQ(audio.Count(AudioEventKind::OneShot, "Tap"), 2);
    EXPECT_EQ(audio.Count(AudioEventKind::OneShot), 3);

    RunSeconds(0.2f);  // the taps are over, the longer clip is not
    EXPECT_EQ(audio.PlayingVoiceCount(), 1);
    // More than 0.6 s in all, past the 0.5 s of the longer clip.
    RunSeconds(0.4f);
    EXPECT_EQ(audio.PlayingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndStopIsRecordedOnce) {
    source->clip = carve;
    source->loop = true;
    source->volume = 0.7f;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(2.0f);  // four times the clip's length
    EXPECT_TRUE(source->IsPlaying());

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();  // stopping nothing is fine and leaves no trace

    ASSERT_EQ(audio.Record().size(), 2u);
    EXPECT_EQ(audio.Record()[0].kind, AudioEventKind::Play);
    EXPECT_TRUE(audio.Record()[0].loop);
    EXPECT_FLOAT_EQ(audio.Record()[0].volume, 0.7f);
    EXPECT_EQ(audio.Record()[1].kind, AudioEventKind::Stop);
    EXPECT_EQ(audio.Record()[1].clip, "Carve");
    // The events carry the engine's frame number, and the two seconds run in between must show in
    // it.
    EXPECT_GT(audio.Record()[1].frame, audio.Record()[0].frame);

    const nlohmann::json json = audio.RecordJson();
    EXPECT_EQ(json[0]["kind"], "play");
    EXPECT_EQ(json[0]["loop"], true);
    EXPECT_EQ(json[1]["kind"], "stop");
    EXPECT_EQ(json[1]["clip"], "Carve");
}

TEST_F(AudioSourceTest, PlayWithoutLoopEndsWithTheClipAndRestartsOnPlay) {
    source->clip = carve;
    source->Play();
    source->Play();  // restarts: still one voice
    EXPECT_EQ(audio.PlayingVoiceCount(), 1);
    // Both waits count from the second Play: 0.3 s is inside the 0.5 s clip, and 0.6 s is past it.
    RunSeconds(0.3f);
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(0.3f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, AVoiceEndsWhenTheLastOwnerOfItsClipLetsGo) {
    auto brief = ClipOf("Brief", 0.5f);
    source->PlayOneShot(brief);
    source->clip = brief;
    source->loop = true;
    source->Play();
    EXPECT_EQ(audio.PlayingVoiceCount(), 2);
    // The source gives up its share, but the local pointer still owns the clip, so neither the
    // one-shot nor the loop may end yet.
    source->clip.reset();
    EXPECT_EQ(audio.PlayingVoiceCount(), 2) << "still owned here";
    brief.reset();
    EXPECT_EQ(audio.PlayingVoiceCount(), 0) << "the voices hold it weakly, the loop too";
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, APauseHoldsAVoiceWhereItIsForAsLongAsItLasts) {
    source->clip = carve;  // 0.5 s
    source->Play();
    RunSeconds(0.3f);
    // The 2 s under pause must not count. The clip has played 0.3 s, reaches 0.4 s after the first
    // wait below and 0.6 s after the second, which is past its end at 0.5 s.
    audio.SetPaused(true);
    RunSeconds(2.0f);
    EXPECT_TRUE(source->IsPlaying()) << "held, not running out while paused";
    audio.SetPaused(false);
    RunSeconds(0.1f);
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(0.2f);
    EXPECT_FALSE(source->IsPlaying()) << "the rest of the clip, then done";
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsItsSounds) {
    source->clip = carve;
    source->loop = true;
    source->Play();
    source->PlayOneShot(carve);
    // Takes down the loop and the one-shot together, and each leaves a Stop entry in the record.
    object->SetActive(false);
    EXPECT_EQ(audio.PlayingVoiceCount(), 0);
    EXPECT_EQ(audio.Count(AudioEventKind::Stop), 2);

    object->SetActive(true);
    source->Play();
    // Destroying the object while its loop runs must silence it within the call, since no frame
    // follows before the check.
    engine.Destroy(object);
    EXPECT_EQ(audio.PlayingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, RefusedPlaysWarnAndRecordNothing) {
    LogCapture log;
    source->Play();  // no clip
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log.CountContaining("without a clip"), 2);

    source->SetEnabled(false);
    // The clip is set so that the refusal can only come from the disabled source, not from a
    // missing clip.
    source->clip = tap;
    source->Play();
    source->PlayOneShot(tap);
    EXPECT_EQ(log.CountContaining("ignored, the source is disabled"), 2);
    EXPECT_TRUE(audio.Record().empty());
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemItWarnsOnce) {
    // Three attempts share one warning, so a game without sound doesn't fill its log.
    engine.RemoveSystem(&audio);
    LogCapture log;
    for (int i = 0; i < 3; ++i) source->PlayOneShot(tap);
    EXPECT_EQ(log.CountContaining("no AudioSystem"), 1);
    EXPECT_TRUE(audio.Record().empty());
}

TEST_F(AudioSourceTest, ConsoleDumpListsSoundsAndVibrations) {
    // The haptics record is static and outlives a test, so it is cleared before use and again at
    // the end.
    Haptics::ClearRecord();
    source->PlayOneShot(tap, 0.5f);
    Haptics::HeavyImpact();
    // Dump is static and gets just the engine, so it has to find the audio system through it.
    const nlohmann::json dump = AudioSystem::Dump(engine);
    EXPECT_EQ(dump["device"], false);
    EXPECT_EQ(dump["playing"], 1);
    ASSERT_EQ(dump["sounds"].size(), 1u);
    EXPECT_EQ(dump["sounds"][0]["clip"], "Tap");
    EXPECT_EQ(dump["sounds"][0]["kind"], "oneShot");
    ASSERT_EQ(dump["haptics"].size(), 1u);
    EXPECT_EQ(dump["haptics"][0]["preset"], "heavyImpact");
    Haptics::ClearRecord();
}

TEST_F(AudioSourceTest, ReportShowsClipAndState) {
    source->clip = carve;
    source->loop = true;
    source->Play();
    nlohmann::json report;
    source->Report(report);
    EXPECT_EQ(report["clip"], "Carve");
    EXPECT_EQ(report["playing"], true);
    EXPECT_EQ(report["loop"], true);
}

class FewVoicesTest : public AudioSourceTest {
protected:
    // Three voices and five record entries are few enough for a handful of plays to pass both
    // limits.
    FewVoicesTest() : AudioSourceTest(AudioConfig{.channels = 3, .recordLimit = 5}) {}
};

TEST_F(FewVoicesTest, OneShotsStealTheOldestOneShotButNeverALoop) {
    source->clip = carve;
    source->loop = true;
    source->Play();
    // The loop keeps one of the three voices, so six taps compete for the other two. The total
    // stays at 3 and the loop plays on.
    for (int i = 0; i < 6; ++i) source->PlayOneShot(tap);
    EXPECT_EQ(audio.PlayingVoiceCount(), 3);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(FewVoicesTest, RecordKeepsTheNewestEntries) {
    // The volumes run from 0.1 to 0.8, so each entry can be told by its volume. With room for
    // five, the first three drop out and 0.4 is the oldest left.
    for (int i = 0; i < 8; ++i) source->PlayOneShot(tap, 0.1f * static_cast<float>(i + 1));
    ASSERT_EQ(audio.Record().size(), 5u);
    EXPECT_FLOAT_EQ(audio.Record().front().volume, 0.4f);
    EXPECT_FLOAT_EQ(audio.Record().back().volume, 0.8f);
    audio.ClearRecord();
    EXPECT_TRUE(audio.Record().empty());
}

TEST_F(FewVoicesTest, AllVoicesHeldByLoopsDropsTheNewcomerWithOneWarning) {
    std::vector<AudioSource*> loops;
    // Fills all three voices with loops, which can't be taken over, so a one-shot finds no place.
    for (int i = 0; i < 3; ++i) {
        auto* s = engine.CreateObject("Loop")->AddComponent<AudioSource>();
        s->clip = carve;
        s->loop = true;
        s->Play();
        loops.push_back(s);
    }
    LogCapture log;
    source->PlayOneShot(tap);
    source->PlayOneShot(tap);
    EXPECT_EQ(log.CountContaining("voices are held by loops"), 1);
    for (auto* s : loops) EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
}  // namespace ww
