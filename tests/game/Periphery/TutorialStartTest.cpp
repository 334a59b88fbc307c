/*
 * Seeds the stores, starts the merge scene and checks whether the tutorial stays on or switches
 * itself off, and what that leaves on the board and in the stores. Seeding comes before StartGame
 * because the start decides from what is stored: a saved state of 1 keeps the layout, a missing
 * state wipes it. The last test clicks the buttons of a running tutorial instead.
 */
#include "game/Periphery/TutorialManager.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

using Layout = std::vector<std::pair<glm::vec2, int>>;

class TutorialStartTest : public MergeSceneFixture {};

TEST_F(TutorialStartTest, AFinishedTutorialSwitchesItselfOffAndLeavesTheSavedBoard) {
    const Layout five = {{{0, 0}, 1}, {{2, 0}, 2}, {{1, 2}, 3}, {{0, 4}, 1}, {{2, 3}, 4}};
    SaveProgress(1, five);
    StartGame();
    // Passing true makes the search include inactive objects, which this one is expected to be.
    EXPECT_FALSE(engine().FindObjectOfType<TutorialManager>(true)->sceneObject().ActiveSelf());
    ASSERT_EQ(Tools().size(), 5u) << "the five are rebuilt and no fresh tool is added";
    for (const auto& [id, tier] : five) {
        ASSERT_NE(ToolOn(id.x, id.y), nullptr);
        EXPECT_EQ(ToolOn(id.x, id.y)->Tier(), tier);
    }
    // Vector equality also compares order, so the entries must keep their saved sequence.
    EXPECT_EQ(Saved(), five);
}

TEST_F(TutorialStartTest, AFinishedTutorialAndAnEmptyLayoutLeaveTheBoardEmpty) {
    SaveProgress(1);
    StartGame();
    EXPECT_TRUE(Tools().empty());
    EXPECT_FALSE(Ui()->_greyDealButton->ActiveSelf()) << "100 gold buys at 100";
}

TEST_F(TutorialStartTest, AFirstStartWipesTheStoresAndStartsFromOneFreshTool) {
    // A layout and settings without a tutorial state, as left after the wipe of a level end.
    GameStores::Save().Set(SaveKeys::AllMergablesList, MergableSaves{{glm::vec2(0, 0), 3}, {glm::vec2(1, 1), 2}});
    GameStores::Preferences().SetInt(PreferenceKeys::VibroOnOffCheck, 1);
    StartGame();
    EXPECT_TRUE(engine().FindObjectOfType<TutorialManager>(true)->sceneObject().ActiveSelf());
    EXPECT_FALSE(GameStores::Preferences().HasKey(PreferenceKeys::VibroOnOffCheck));
    ASSERT_EQ(Tools().size(), 1u);
    // The old layout held tiers 3 and 2, so tier 1 shows that this tool is new.
    EXPECT_EQ(Tools()[0]->Tier(), 1);
    EXPECT_EQ(Saved().size(), 1u) << "nothing of the old layout comes back";
    EXPECT_EQ(StoredLayout().Count(), 1u);
}

TEST_F(TutorialStartTest, TheDealHandlerTellsAnUnfinishedTutorial) {
    StartGame();
    auto* tutorial = engine().FindObjectOfType<TutorialManager>();
    // Switched on here so that the check after the click passes only if the click hid it.
    tutorial->handDealButton->SetActive(true);
    Ui()->dealButton->Click();
    EXPECT_TRUE(tutorial->isDealButtonPressed);
    EXPECT_FALSE(tutorial->handDealButton->ActiveSelf());
    tutorial->handDropButton->SetActive(true);
    Ui()->dropButton->Click();
    EXPECT_FALSE(tutorial->handDropButton->ActiveSelf());
}

}  // namespace
}  // namespace ww::test
