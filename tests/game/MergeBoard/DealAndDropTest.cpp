/*
 * Runs purchases, refusals, the Drop press and the camera moves against the whole merge scene, and
 * gold saving against a manager on its own. The scene cases put gold and price into the save
 * store, start the game so that it takes them over, then press through Click or a tap on the
 * screen. What comes out is compared in several places at once: the static gold values, the store,
 * the labels, the sounds and the analytics records. The payout cases do without the scene and hold
 * the values in memory against what a second store reads from the file.
 */
#include "game/MergeBoard/UIManager.h"

#include "game/MergeSceneFixture.h"

namespace ww::test {
namespace {

// Each case begins with the tutorial stored as done and no saved tools, so the board is empty
// until the case itself buys or spawns something.
class DealAndDropTest : public MergeSceneFixture {
protected:
    void SetUp() override {
        MergeSceneFixture::SetUp();
        SaveProgress(1);
    }
    // Both numbers go into the store before StartGame, because start-up is where the running gold
    // and price are taken from it.
    void StartWithGold(int gold, int price = 100) {
        GameStores::Save().Set(SaveKeys::CurrentGold, gold);
        GameStores::Save().Set(SaveKeys::DealPrice, price);
        StartGame();
    }
    [[nodiscard]] bool GreyShown() { return Ui()->_greyDealButton->ActiveSelf(); }
    [[nodiscard]] SceneObject* DealObject() { return Ui()->DealButtonObject(); }
    void PressDeal() { Ui()->dealButton->Click(); }
    // Gives 1 while a tween keyed to the UI manager's own object is running, else 0. It cannot
    // tell two stacked shakes from one, so the refusal case also compares the total number of
    // tweens.
    [[nodiscard]] int Shakes() {
        return TweenSystem::Of(engine()).IsTweening(TweenKey::Of(&Ui()->sceneObject())) ? 1 : 0;
    }
};

TEST_F(DealAndDropTest, HudShowsTheStoredGoldPriceAndTierOnSale) {
    // Memory says level 1 while the store says 3. The label and the picture must show 3, so
    // start-up has to replace whatever the static value held.
    LevelManager::CurrentLevel = 1;
    GameStores::Save().Set(SaveKeys::CurrentLevel, 3);
    StartWithGold(420, 130);
    EXPECT_EQ(Ui()->_goldText->GetText(), "420");
    EXPECT_EQ(Ui()->_dealText->GetText(), "<sprite=0>130");
    EXPECT_EQ(Ui()->_chiselText->GetText(), "3");
    EXPECT_EQ(Ui()->_chiselImage->sprite.texture, Ui()->_chiselSpriteData->Get(3).texture);
}

TEST_F(DealAndDropTest, ADealAtExactlyThePriceBuysOneToolAndGreysTheButton) {
    // Gold equal to the price is the boundary: 100 covers 100 and leaves 0. The price then rises
    // by 10 to 110, which 0 gold does not cover, hence the grey cover after the purchase.
    StartWithGold(100);
    ASSERT_EQ(Tools().size(), 0u);
    EXPECT_FALSE(GreyShown());

    PressDeal();
    ASSERT_EQ(Tools().size(), 1u);
    EXPECT_EQ(Tools()[0]->Tier(), 1);
    EXPECT_EQ(GoldManager::currentGold, 0);
    EXPECT_EQ(GoldManager::dealPrice, 110);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 0);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::DealPrice, -1), 110);
    EXPECT_EQ(StoredLayout().Count(), 1u);
    EXPECT_EQ(Ui()->_goldText->GetText(), "0");
    EXPECT_EQ(Ui()->_dealText->GetText(), "<sprite=0>110");
    EXPECT_TRUE(GreyShown());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Pop), 1);
    // The count above has shown that exactly one Pop was played, so this loop cannot pass merely
    // because it found none.
    for (const AudioEvent& e : Audio().Record()) {
        if (e.clip == "Pop") {
            EXPECT_GE(e.volume, 0.5f) << "a purchase is heard as well as the other buttons";
        }
    }
    EXPECT_TRUE(DealObject()->GetComponent<Animator>()->GetTrigger("Buy"));

    const auto deals = analytics->Of("MissionCompleted");
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_EQ(deals[0]["missionType"], "Deal");
    EXPECT_EQ(deals[0]["missionName"], "DealButton");
    EXPECT_EQ(deals[0]["missionID"], "1");
    EXPECT_EQ(deals[0]["userScore"], 0);
    EXPECT_EQ(deals[0]["isTutorial"], false);
}

TEST_F(DealAndDropTest, AWorkedPurchaseWith150Gold) {
    StartWithGold(150);
    // 150 - 100 leaves 50, and the price goes from 100 to 110.
    PressDeal();
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 50);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::DealPrice, -1), 110);
    EXPECT_TRUE(GreyShown()) << "50 gold no longer covers 110";
}

TEST_F(DealAndDropTest, ARefusedDealOnlyPlaysTheMissSoundAndShakesOnce) {
    StartWithGold(99);
    EXPECT_TRUE(GreyShown());
    // Other tweens may be running in the scene, so the count before the presses is the base that
    // the later count is measured from.
    const int tweensBefore = TweenSystem::Of(engine()).ActiveCount();
    // Four presses 0.1 s apart all fall within one shake of 0.5 s. The loop ends at 0.4 s, and the
    // 0.2 s waited further down brings it to 0.6 s, past the end of the shake.
    for (int i = 0; i < 4; ++i) {
        PressDeal();
        Seconds(0.1);
    }
    EXPECT_TRUE(Tools().empty());
    EXPECT_EQ(GoldManager::currentGold, 99);
    EXPECT_EQ(GoldManager::dealPrice, 100);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MissClick), 4);
    EXPECT_EQ(Shakes(), 1);
    EXPECT_EQ(TweenSystem::Of(engine()).ActiveCount(), tweensBefore + 1) << "repeated refusals do not stack shakes";
    EXPECT_TRUE(analytics->Of("MissionCompleted").empty());

    Seconds(0.2);  // the shake is over 0.5 s after it began
    EXPECT_EQ(Shakes(), 0);
    EXPECT_NEAR(DealObject()->LocalEulerAngles().z, 0.0f, 1e-3f);
    PressDeal();
    EXPECT_EQ(Shakes(), 1) << "a refusal after the shake shakes again";
}

TEST_F(DealAndDropTest, AFullBoardRefusesWhateverTheGold) {
    StartWithGold(100000);
    // Fifteen spawns fill the standard board of 15 cells. With 100000 gold the price cannot be the
    // reason, so the refusal comes from the board alone.
    for (int i = 0; i < 15; ++i) EventManager::SpawnMergable(false, 1, nullptr, true);
    PressDeal();
    EXPECT_EQ(Tools().size(), 15u);
    EXPECT_EQ(GoldManager::currentGold, 100000);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MissClick), 1);
    EXPECT_TRUE(GreyShown());
}

TEST_F(DealAndDropTest, TheGreyCoverFollowsTheToolCountNotTheFreeCells) {
    // A board of 16 cells: 15 tools leave one cell free, yet the cover is shown.
    UseBoards([](int) {
        std::vector<glm::vec2> ids = StandardCellIds();
        ids.emplace_back(3.0f, 0.0f);
        return ids;
    });
    StartWithGold(100000);
    for (int i = 0; i < 15; ++i) EventManager::SpawnMergable(false, 1, nullptr, true);
    // The tools came from spawn events and not from purchases, so the cover is told to work out
    // its state again before it is looked at.
    EventManager::GreyButtonSetActive();
    EXPECT_TRUE(GreyShown());
    // Click goes straight to the button, so the cover shown over it does not matter here. The
    // purchase takes the one free cell and makes the sixteenth tool.
    PressDeal();
    EXPECT_EQ(Tools().size(), 16u) << "the deal itself only needs a free cell";
}

TEST_F(DealAndDropTest, OnASmallFullBoardTheCoverStaysHiddenWhileDealsAreRefused) {
    // Two cells with two tools leave nothing free, so the deal is refused. Two tools are still far
    // fewer than the 15 that bring the cover up on the other boards, so it stays hidden.
    UseBoards([](int) { return std::vector<glm::vec2>{{0, 0}, {1, 0}}; });
    StartWithGold(100000);
    EventManager::SpawnMergable(false, 1, nullptr, true);
    EventManager::SpawnMergable(false, 1, nullptr, true);
    PressDeal();
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MissClick), 1);
    EXPECT_FALSE(GreyShown());
}

TEST_F(DealAndDropTest, TheDealButtonIsPressedThroughTheScreen) {
    StartWithGold(500);
    // Aims at the button's centre on the screen, so the press takes the way of a real touch and
    // would miss if something lay over the button. Click in the other cases skips that way.
    const auto at = UI::ScreenCenterOf(engine(), *DealObject());
    ASSERT_TRUE(at.has_value());
    Tap(*at);
    EXPECT_EQ(Tools().size(), 1u);
}

TEST_F(DealAndDropTest, DropHidesTheBoardAndReleasesTheTools) {
    StartWithGold(500);
    PressDeal();
    PressDeal();
    Settle();
    // The height before the press is kept to show later that the camera waits before it moves.
    const float cameraY = MainCamera()->sceneObject().Position().y;
    auto* clamp = engine().FindObjectOfType<ClampElement>();
    // The clamp's collider has to be off beforehand, or the check after the press would not show
    // that Drop switched it on.
    ASSERT_FALSE(clamp->GetComponent<Collider>()->Enabled());

    Ui()->dropButton->Click();
    // The argument true takes inactive objects into the search. Without it the hidden board is not
    // found, which is what the next check relies on.
    EXPECT_FALSE(engine().FindObjectOfType<GridParent>(true)->sceneObject().ActiveSelf());
    EXPECT_EQ(engine().FindObjectOfType<GridParent>(), nullptr) << "the hidden board is out of searches and rays";
    EXPECT_TRUE(clamp->GetComponent<Collider>()->Enabled());
    EXPECT_EQ(Mergables()->dropState, DropState::DROP);
    EXPECT_FALSE(StageController::onlyOnce);
    EXPECT_TRUE(MergableDrop::canDrop);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Pop2), 1);
    // The layer is checked on the tool and on its Mesh child separately, since both have to
    // change. The body is handed to physics, with kinematic off and gravity on, while the tool's
    // own collider stays off.
    for (MergableController* tool : Tools()) {
        EXPECT_EQ(tool->sceneObject().Layer(), 6);
        EXPECT_EQ(tool->sceneObject().Find("Mesh")->Layer(), 6);
        EXPECT_FALSE(tool->OwnCollider()->Enabled());
        EXPECT_FALSE(tool->GetComponent<Rigidbody>()->isKinematic);
        EXPECT_TRUE(tool->GetComponent<Rigidbody>()->useGravity);
    }
    EXPECT_EQ(Saved().size(), 2u) << "dropping does not touch the saved layout";
    const auto missions = analytics->Of("MissionCompleted");
    // The two purchases reported first, so the report of the drop is the third, at index 2.
    ASSERT_EQ(missions.size(), 3u);
    EXPECT_EQ(missions[2]["missionType"], "Drop");
    EXPECT_EQ(missions[2]["missionName"], "DropButton");
    EXPECT_EQ(missions[2]["missionID"], "1");

    // The camera starts down 0.15 s after the press and reaches the stage's height.
    Seconds(0.1);
    // At 0.1 s the 0.15 s delay is still running, so the height must be unchanged. The further 1.0
    // s covers the rest of the delay and the whole move.
    EXPECT_FLOAT_EQ(MainCamera()->sceneObject().Position().y, cameraY);
    Seconds(1.0);
    EXPECT_NEAR(MainCamera()->sceneObject().Position().y, -4.0f, 1e-4f);
    EXPECT_NEAR(engine().FindObjectOfType<CameraController>()->_targetMeshCamera->lensShift.y, 0.3f, 1e-4f);
}

TEST_F(DealAndDropTest, DropWithAnEmptyBoardStillRunsThroughItsSteps) {
    StartWithGold(0);
    // There is no tool to release here; the change of state and the closing of the button canvas
    // must not depend on one.
    Ui()->dropButton->Click();
    EXPECT_EQ(Mergables()->dropState, DropState::DROP);
    EXPECT_FALSE(Ui()->IsCanvasOpen(CanvasTypes::ButtonCanvas));
}

TEST_F(DealAndDropTest, CameraComesBackUpToWhereItStarted) {
    StartWithGold(0);
    auto* cameras = engine().FindObjectOfType<CameraController>();
    const float firstY = cameras->_mainCameraFirstY;
    EXPECT_FALSE(cameras->_targetMeshCamera->Enabled()) << "no target picture over the board";
    cameras->ShiftCameraDown();
    Seconds(1.0);
    EXPECT_TRUE(cameras->_targetMeshCamera->Enabled());
    cameras->ShiftCameraUp();
    // 0.4 s is still within the way up, so the target camera has to go on drawing. At 0.8 s the
    // move is over, the lens shift is back at 0.96 and the camera is off.
    Seconds(0.4);
    EXPECT_TRUE(cameras->_targetMeshCamera->Enabled()) << "it slides away with the move";
    Seconds(0.4);
    EXPECT_NEAR(MainCamera()->sceneObject().Position().y, firstY, 1e-4f);
    EXPECT_NEAR(cameras->_targetMeshCamera->lensShift.y, 0.96f, 1e-4f);
    EXPECT_FALSE(cameras->_targetMeshCamera->Enabled());
}

// Payouts come many times a second on a full board: the file follows within a second, and a
// manager that goes (a quit) leaves nothing behind.
using GoldPayoutTest = MergeTest;

TEST_F(GoldPayoutTest, PayoutsReachTheDiskWithinASecondAndWhenTheManagerGoes) {
    engine().CreateObject("GoldManager")->AddComponent<GoldManager>();
    Frames(1);
    // Opens a new store from the file at each call, so it sees only what has been written, while
    // GameStores::Save() shows the values in memory. -1 means the file has no such entry.
    const auto onDisk = [&] { return SaveStore(Dir() / StoreFiles::SaveStore).GetInt(SaveKeys::CurrentGold, -1); };

    GoldManager::AddPayout(10);
    // A game without a save starts with 100 gold, so the first payout of 10 makes 110.
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 110);
    EXPECT_EQ(onDisk(), -1) << "a payout alone does not write";
    Seconds(0.5);
    // The second payout must not start the wait afresh. At 1.05 s after the first one, both are on
    // disk: 100 + 10 + 10 = 120.
    GoldManager::AddPayout(10);
    EXPECT_EQ(onDisk(), -1);
    Seconds(0.55);
    EXPECT_EQ(onDisk(), 120) << "a second after the first payout held back";

    GoldManager::AddPayout(5);
    GoldManager::FlushPayouts();
    EXPECT_EQ(onDisk(), 125);

    // No flush and no wait this time: 125 + 5 = 130 can only reach the file through the manager's
    // own end.
    GoldManager::AddPayout(5);
    Restart();
    EXPECT_EQ(onDisk(), 130) << "the manager's end writes what it held";
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 130);
}

TEST(GoldManagerTest, AddGoldSavesAndAnnounces) {
    Engine engine;
    GameStores::Open({});
    int shown = -1;
    // The listener writes to the local `shown` by reference, while the event is static and
    // outlives this case. That is why the token is removed at the end.
    const auto token = EventManager::GoldTextAmount.Add([&](int g) { shown = g; });
    GoldManager::AddGold(25);
    EXPECT_EQ(GoldManager::currentGold, 125);
    EXPECT_EQ(GameStores::Save().GetInt(SaveKeys::CurrentGold, -1), 125);
    EXPECT_EQ(shown, 125);
    GoldManager::ChangeGoldAmount(5);
    EXPECT_EQ(shown, 130);
    EventManager::GoldTextAmount.Remove(token);
}

}  // namespace
}  // namespace ww::test
