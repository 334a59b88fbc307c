// The lathe as it sounds and vibrates in the built scene, with the chisel moved directly: the cut
// follows the wood taken, and the settings silence sound and vibration apart.

#include "content/LatheScene.h"
#include "content/Scenes.h"
#include "content/lathe/LatheAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TurningState.h"
#include "game/Periphery/AudioManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace ww {
namespace {

class LatheAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogToStderr(false);
        dir = std::filesystem::temp_directory_path() / ("ww-lathe-audio-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        EngineConfig config;
        config.fixedFrameTime = 1.0f / 60.0f;
        engine = std::make_unique<Engine>(config);
        renderer = Renderer::CreateNull();
        engine->AddSystem(renderer.get());
        context.dataDirectory = dir;
        systems.emplace(CreateGameSystems(*engine, context));
    }
    void Build() {
        BuildLatheScene(*engine, context);
        engine->RunFrames(2);
        audio = LatheAudio::Find(*engine);
        ASSERT_NE(audio, nullptr);
        Haptics::ClearRecord();
        engine->GetSystem<AudioSystem>()->ClearRecord();
    }
    void TearDown() override {
        systems.reset();
        engine->RemoveSystem(renderer.get());
        engine.reset();
        renderer.reset();
        std::filesystem::remove_all(dir);
        SetLogToStderr(true);
    }
    SceneObject* Chisel() {
        const auto* turning = PlaySystem::Instance()->GetStateAs<TurningState>();
        return turning ? turning->Chisel() : nullptr;
    }
    // One stroke along the blank at height `y` (below the axis), `frames` long; the loudest the
    // cut got on the way.
    float Stroke(float y, int frames) {
        SceneObject* chisel = Chisel();
        EXPECT_NE(chisel, nullptr);
        if (chisel == nullptr) return 0.0f;
        // In from beyond the blank's left end, at the stroke's height.
        chisel->SetPosition({-1.9f, -1.2f, chisel->Position().z});
        engine->RunFrames(1);
        chisel->SetPosition({-1.9f, y, chisel->Position().z});
        engine->RunFrames(1);
        float loudest = 0.0f;
        for (int i = 0; i <= frames; ++i) {
            const float x = -1.9f + 3.8f * static_cast<float>(i) / static_cast<float>(frames);
            chisel->SetPosition({x, y, chisel->Position().z});
            engine->RunFrames(1);
            if (audio->Cutting()) loudest = std::max(loudest, audio->cutting->volume);
        }
        chisel->SetPosition({1.9f, -1.2f, chisel->Position().z});  // away from the wood
        engine->RunFrames(20);
        return loudest;
    }
    int Count(AudioEventKind kind, const char* clip) { return engine->GetSystem<AudioSystem>()->Count(kind, clip); }

    std::filesystem::path dir;
    AppContext context;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    std::optional<GameSystems> systems;
    LatheAudio* audio = nullptr;
};

TEST_F(LatheAudioTest, TheCutSwellsWithTheWoodTakenAndStopsWhenTheStrokeEnds) {
    Build();
    ASSERT_NE(Chisel(), nullptr);
    // Strokes at the pace a finger moves the chisel through wood; the head reaches about 0.06
    // above its position, so the graze takes a skin of about 0.02 and the deep stroke 0.2.
    const float graze = Stroke(-0.84f, 285);
    EXPECT_GT(graze, 0.0f) << "a graze is heard";
    EXPECT_FALSE(audio->Cutting());
    EXPECT_EQ(Count(AudioEventKind::Play, "LatheCut"), 1);
    EXPECT_EQ(Count(AudioEventKind::Stop, "LatheCut"), 1);
    EXPECT_EQ(Count(AudioEventKind::OneShot, "LatheCutStart"), 1);
    EXPECT_EQ(Count(AudioEventKind::OneShot, "LatheCutStop"), 1);
    const float deep = Stroke(-0.6f, 285);
    EXPECT_GT(deep, graze * 2.0f) << "a deep stroke is louder than a graze";
    EXPECT_EQ(Count(AudioEventKind::Play, "LatheCut"), 2);
    EXPECT_GT(Haptics::Count(HapticPreset::LightImpact), 5);

    // The same stroke again takes nothing: the chisel runs where the wood has gone.
    Stroke(-0.6f, 285);
    EXPECT_EQ(Count(AudioEventKind::Play, "LatheCut"), 2);
}

TEST_F(LatheAudioTest, SoundAndVibrationFollowTheirSettingsApart) {
    struct Case {
        const char* name;
        int sound, vibration;
    };
    for (const Case c : {Case{"sound off", 1, 0}, Case{"vibration off", 0, 1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AudioManager::SoundOnOffCheck(c.sound);
        AudioManager::VibroOnOffCheck(c.vibration);
        Build();
        Stroke(-0.6f, 285);
        EXPECT_EQ(Count(AudioEventKind::Play, "LatheCut") > 0, c.sound == 0);
        EXPECT_EQ(Count(AudioEventKind::OneShot, "LatheCutStart") > 0, c.sound == 0);
        EXPECT_EQ(Haptics::Count(HapticPreset::LightImpact) > 0, c.vibration == 0);
    }
}

}  // namespace
}  // namespace ww
