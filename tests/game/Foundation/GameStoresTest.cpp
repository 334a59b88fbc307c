/*
 * Checks that stored values outlive a run when the stores have a directory and vanish with the run
 * when they have none.
 */
#include "game/Foundation/GameStores.h"

#include "game/Foundation/SaveKeys.h"
#include "game/MergeTestSupport.h"

namespace ww::test {
namespace {

using GameStoresTest = MergeTest;

TEST_F(GameStoresTest, BothStoresLiveInTheDataDirectoryAndAreReadAgainByTheNextRun) {
    GameStores::Save().Set(SaveKeys::CurrentGold, 250);
    GameStores::Preferences().SetInt(PreferenceKeys::SoundOnOffCheck, 1);
    EXPECT_TRUE(GameStores::Save().WaitForWrites());
    EXPECT_TRUE(GameStores::Preferences().WaitForWrites());
    EXPECT_TRUE(fs::exists(Dir() / "save.json"));
    EXPECT_TRUE(fs::exists(Dir() / "preferences.json"));

    // The defaults passed below, 100 and 0, differ from the stored 250 and 1, so a lost value
    // would show.
    Restart();
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, 100), 250);
    EXPECT_EQ(GameStores::Preferences().GetInt(PreferenceKeys::SoundOnOffCheck, 0), 1);
}

TEST_F(GameStoresTest, WithoutADirectoryValuesLastForOneRunOnly) {
    GameStores::Open({});
    GameStores::Save().Set(SaveKeys::CurrentLevel, 3);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentLevel, 1), 3);
    {
        // The newest engine is the current one, so the default 1 comes back here, not 3.
        Engine next;  // a new run
        EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentLevel, 1), 1);
    }
    EXPECT_TRUE(fs::is_empty(Dir()));
}

}  // namespace
}  // namespace ww::test
