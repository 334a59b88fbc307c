// The level-complete panel's stars stand for the drops a level took, as the built merge scene
// counts them (Drop pressed) and shows them.

#include "content/MergeContentFixture.h"
#include "content/MergeScene.h"
#include "content/Scenes.h"
#include "content/merge/LevelStars.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/UIManager.h"

#include <gtest/gtest.h>

namespace ww::test {
namespace {

// The limits lie at one and at two drops a section. With five sections, 5 drops still earn three
// stars and 6 earn two, 10 still earn two and 11 earn one, so the rows stand on both sides of each
// limit.
TEST(MergeLevelStars, ThreeForADropASectionTwoForTwiceThatOneBeyond) {
    struct Case {
        int drops, sections, stars;
        const char* caption;
    };
    // The caption names the three-star limit even when one star was earned. In the last row the
    // limits become 1 and 2, and 3 drops lie beyond both.
    const Case cases[] = {
        {1, 5, 3, "Carved in 1 drop: top marks!"},
        {5, 5, 3, "Carved in 5 drops: top marks!"},
        {6, 5, 2, "6 drops (3 stars: 5 or fewer)"},
        {10, 5, 2, "10 drops (3 stars: 5 or fewer)"},
        {11, 5, 1, "11 drops (3 stars: 5 or fewer)"},
        {3, 0, 1, "3 drops (3 stars: 1 or fewer)"},  // no sections found: counts as one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MergeLevelStars(c.drops, c.sections), c.stars) << c.drops << " of " << c.sections;
        EXPECT_EQ(MergeLevelStarsCaption(c.drops, c.sections), c.caption);
    }
}

class LevelStarsTest : public MergeContentTest {
protected:
    void Start() {
        GameStores::Save().Set(SaveKeys::TutorialState, 1);
        BuildMergeScene(engine(), AppContext{.dataDirectory = Dir(), .headless = true});
        // The limit is in engine time, which the ticks advance, so a canvas that stays shut ends
        // the loop after eight seconds instead of hanging the test.
        const double until = engine().time().time + 8.0;
        while (!(Ui() && Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas)) && engine().time().time < until)
            engine().Tick(kFrame);
        ASSERT_TRUE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    }
    [[nodiscard]] UIManager* Ui() { return engine().FindObjectOfType<UIManager>(true); }
    // The panel as the level end opens it: how many stars shine, and its caption.
    std::pair<int, std::string> OpenPanel() {
        // A frame runs after opening and another after closing, so the next call opens the panel
        // afresh and shows what the save holds by then.
        EventManager::Bus().CanvasSetter(CanvasTypes::NextLevelCanvas, true);
        Frames(1);
        int lit = 0;
        for (int i = 0; i < 3; ++i) {
            SceneObject* star = engine().Find("Star" + std::to_string(i));
            EXPECT_NE(star, nullptr);
            // Pure white marks a lit star; another tint counts as unlit. The checks here are
            // EXPECTs because an ASSERT cannot be used in a function that returns a value.
            if (star) lit += star->GetComponent<Image>()->color == glm::vec4(1.0f) ? 1 : 0;
        }
        SceneObject* caption = engine().Find("StarsCaption");
        EXPECT_NE(caption, nullptr);
        const std::string text = caption ? caption->GetComponent<Text>()->GetText() : "";
        EventManager::Bus().CanvasSetter(CanvasTypes::NextLevelCanvas, false);
        Frames(1);
        return {lit, text};
    }
};

TEST_F(LevelStarsTest, DropsAreCountedPerLevelAndThePanelShowsWhatTheyEarned) {
    Start();
    const auto at = UI::ScreenCenterOf(engine(), *Ui()->DropButtonObject());
    ASSERT_TRUE(at.has_value());
    engine().input().PushDown(*at);
    engine().Tick(kFrame);
    engine().input().PushUp(*at);
    engine().Tick(kFrame);
    // The count and its level are two separate entries, and DropsOf gives the count only to the
    // level stored beside it.
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::LevelDrops, 0), 1);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::LevelDropsLevel, 0), 1);
    EXPECT_EQ(DropTally::DropsOf(1), 1);
    EXPECT_EQ(DropTally::DropsOf(2), 0) << "the count belongs to its level";

    // Level 1's log has five sections.
    GameStores::Save().Set(SaveKeys::LevelDrops, 12);
    EXPECT_EQ(OpenPanel(), std::make_pair(1, std::string("12 drops (3 stars: 5 or fewer)")));
    GameStores::Save().Set(SaveKeys::LevelDrops, 4);
    EXPECT_EQ(OpenPanel(), std::make_pair(3, std::string("Carved in 4 drops: top marks!")));
    // A level finished before drops were counted shows its stars as it always did, and no count.
    GameStores::Save().Set(SaveKeys::LevelDropsLevel, 0);
    EXPECT_EQ(OpenPanel(), std::make_pair(3, std::string()));
}

}  // namespace
}  // namespace ww::test
