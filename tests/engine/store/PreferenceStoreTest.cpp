/*
 * Saves small settings through one PreferenceStore and reads them through another on the same
 * path, so the values must have travelled through the file. Further tests cover reading a number
 * as the other numeric type and wiping all settings from memory and disk.
 */
#include "engine/store/PreferenceStore.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace ww::test {
namespace {

using PreferenceStoreTest = StoreTest;

TEST_F(PreferenceStoreTest, IntegersAndFloatsSurviveAReload) {
    const auto path = Dir() / "preferences.json";
    {
        // The scope destroys the writing store before the file is read again.
        PreferenceStore preferences(path);
        EXPECT_TRUE(preferences.SetInt("SoundOnOffCheck", 1));
        EXPECT_TRUE(preferences.SetFloat("Seg3", 1.5f));
        EXPECT_TRUE(preferences.SetFloat("Seg7", 0.1f));
    }
    const PreferenceStore reloaded(path);
    EXPECT_EQ(reloaded.GetInt("SoundOnOffCheck", 0), 1);
    EXPECT_EQ(reloaded.GetInt("VibroOnOffCheck", 0), 0);
    EXPECT_EQ(reloaded.GetFloat("Seg3", 2.39f), 1.5f);
    // Compared exactly: 0.1f has no finite binary form, so too few digits in the file would change
    // it.
    EXPECT_EQ(reloaded.GetFloat("Seg7", 2.39f), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("Seg4", 2.39f), 2.39f) << "a collider never hit reads the default";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PreferenceStoreTest, AnIntegerReadsAsAFloatButNotTheOtherWayRound) {
    PreferenceStore preferences(Dir() / "preferences.json");
    preferences.SetInt("whole", 3);
    preferences.SetFloat("fraction", 3.5f);
    const PreferenceStore reloaded(Dir() / "preferences.json");
    EXPECT_EQ(reloaded.GetFloat("whole", 0.0f), 3.0f);
    // Checked between the two reads to show that widening 3 to 3.0 is silent; only the read of 3.5
    // as an integer, which would lose the fraction, logs an error.
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(reloaded.GetInt("fraction", -1), -1);
    ASSERT_EQ(Errors(), 1);
    EXPECT_NE(Log().Lines().front().message.find("\"fraction\""), std::string::npos);
}

TEST_F(PreferenceStoreTest, DeleteAllForgetsEverythingOnDiskAndInMemory) {
    const auto path = Dir() / "preferences.json";
    PreferenceStore preferences(path);
    preferences.SetInt("SoundOnOffCheck", 1);
    preferences.SetInt("VibroOnOffCheck", 1);
    preferences.SetFloat("Seg0", 1.0f);

    EXPECT_TRUE(preferences.DeleteAll());
    EXPECT_FALSE(preferences.HasKey("SoundOnOffCheck"));
    EXPECT_EQ(preferences.GetInt("VibroOnOffCheck", 0), 0);
    EXPECT_FALSE(fs::exists(path));
    // A fresh store shows that the file does not bring the old entries back.
    EXPECT_FALSE(PreferenceStore(path).HasKey("Seg0"));
}

}  // namespace
}  // namespace ww::test
