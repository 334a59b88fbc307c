/*
 * Checks that haptic requests made without a vibration device are recorded as undelivered and
 * counted without log noise, clearing the static record around each test because it would
 * otherwise carry over into the next.
 */
#include "engine/audio/Haptics.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ww {
namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override { Haptics::ClearRecord(); }
    void TearDown() override { Haptics::ClearRecord(); }
};

TEST_F(HapticsTest, WithoutADeviceRequestsAreCountedSilently) {
    LogCapture log;
    Haptics::HeavyImpact();
    Haptics::HeavyImpact();
    Haptics::LightImpact();

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Haptics::HasDevice());
    EXPECT_EQ(Haptics::Count(HapticPreset::HeavyImpact), 2);
    EXPECT_EQ(Haptics::Count(HapticPreset::LightImpact), 1);
    EXPECT_EQ(Haptics::TotalCount(), 3);
    ASSERT_EQ(Haptics::Record().size(), 3u);
    EXPECT_FALSE(Haptics::Record()[0].delivered);
    EXPECT_FLOAT_EQ(Haptics::Record()[0].strength, 1.0f);
    // Entry 0 is a heavy impact and entry 2 the light one, so this compares the lengths of the two
    // presets.
    EXPECT_GT(Haptics::Record()[0].durationMs, Haptics::Record()[2].durationMs);

    const nlohmann::json json = Haptics::RecordJson();
    EXPECT_EQ(json[0]["preset"], "heavyImpact");
    EXPECT_EQ(json[0]["delivered"], false);
}

TEST_F(HapticsTest, InitialisedWithoutADeviceStaysQuietPerCall) {
    SetLogToStderr(false);
    Haptics::Init();
    // The capture begins after Init, so a message about the absent device at start-up is not
    // counted, while the calls and Shutdown are.
    LogCapture log;
    for (int i = 0; i < 5; ++i) Haptics::HeavyImpact();
    Haptics::Shutdown();
    SetLogToStderr(true);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Warning) + log.CountAtLevel(LogLevel::Error), 0);
    EXPECT_EQ(Haptics::Count(HapticPreset::HeavyImpact), 5);
}

TEST_F(HapticsTest, RecordKeepsTheLatestRequestsButCountsThemAll) {
    // The record holds 1024 entries, so the oldest 476 of these requests fall out, while the total
    // is kept apart from it.
    for (int i = 0; i < 1500; ++i) Haptics::Selection();
    EXPECT_EQ(Haptics::Record().size(), 1024u);
    EXPECT_EQ(Haptics::TotalCount(), 1500);
}

}  // namespace
}  // namespace ww
