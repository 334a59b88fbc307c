// A released tool: sticking, advancing, bending, paying and shattering, and the ends of a drop
// that never meets anything.

#include "game/CarvingStage/CarvingFixture.h"

#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>

namespace ww::test {
namespace {

class DroppedToolTest : public CarvingTest {
protected:
    // Runs physics steps until the tool has met its catcher.
    void UntilStuck(const MergableDrop& tool) {
        for (int i = 0; i < 10 && !tool._canFallDown; ++i) Step();
        ASSERT_TRUE(tool._canFallDown);
    }
};

// A stuck tool (held under a catcher) advances fallSpeed x step / level each step, and its mesh
// holder a further 1 / 1.4 of that.
TEST_F(DroppedToolTest, AdvancePerStepIsDividedByTheLevelAndTheMeshHolderGainsAFurtherPart) {
    struct Case {
        int level;
    };
    for (const Case c : {Case{1}, Case{2}, Case{4}}) {
        SCOPED_TRACE(c.level);
        Restart();
        LevelManager::Run().CurrentLevel = c.level;
        MakeCatcher({0.0f, 1.2f, 0.0f});
        MergableDrop* tool = MakeTool({.fallSpeed = 1.5f});
        UntilStuck(*tool);
        const glm::vec3 before = tool->sceneObject().Position();
        const glm::vec3 holderBefore = tool->_meshHolder->Position();
        Step();
        const float d = 1.5f * kFrame / static_cast<float>(c.level);
        EXPECT_NEAR(tool->sceneObject().Position().y - before.y, d, 1e-5f);
        EXPECT_NEAR(tool->_meshHolder->Position().y - holderBefore.y, d + d / 1.4f, 1e-5f);
    }
}

// The shadow and the tier badge belong to the board: neither falls with the tool (the badge would
// be drawn over the log and the target card).
TEST_F(DroppedToolTest, TheBoardShadowAndBadgeStayOnTheBoardAtTheRelease) {
    MergableDrop* tool = MakeTool({.released = false});
    SceneObject* badge = tool->GetComponent<MergableController>()->textObject.Get();
    EXPECT_TRUE(tool->_boardShadow->ActiveSelf());
    EXPECT_TRUE(badge->ActiveSelf());
    MergableDrop::Run().canDrop = true;
    tool->MergableDropState();
    EXPECT_FALSE(tool->_boardShadow->ActiveSelf());
    EXPECT_FALSE(badge->ActiveSelf());
}

// With health 3.5 and the first payout after 1 s: three payouts, then a shatter with sparks.
TEST_F(DroppedToolTest, ThreeAndAHalfSecondsOfHealthPayThreeTimesAndShatterWithSparks) {
    GoldManager::Run().currentGold = 0;
    MakeCatcher({0.0f, 1.2f, 0.0f});
    MergableDrop* tool = MakeTool({.health = 3.5f, .goldAmount = 10.0f});
    const Handle<MergableDrop> handle(tool);
    UntilStuck(*tool);
    Seconds(3.4);
    EXPECT_EQ(GoldManager::Run().currentGold, 30);
    EXPECT_EQ(Haptics::Count(HapticPreset::HeavyImpact), 3);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::Coin), 3);
    EXPECT_FALSE(tool->IsShattering());
    Seconds(0.15);
    EXPECT_TRUE(tool->IsShattering());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 1);
    EXPECT_TRUE(Registry().LiveMergables().empty());
    Seconds(2.1);
    EXPECT_FALSE(handle) << "destroyed 2 s after the shatter";
    EXPECT_EQ(GoldManager::Run().currentGold, 30) << "no payout after the shatter";
}

// The bend goes from 60 at the first contact to 100 as the health runs out.
TEST_F(DroppedToolTest, TheBladeBendsFromSixtyToAHundred) {
    MakeCatcher({0.0f, 1.2f, 0.0f});
    MergableDrop* tool = MakeTool({.health = 2.0f});
    EXPECT_FLOAT_EQ(tool->_blendValue, 50.0f);
    tool->_bladeMesh = tool->sceneObject().AddComponent<SkinnedMeshRenderer>();
    UntilStuck(*tool);
    EXPECT_NEAR(tool->_bladeMesh->GetBlendShapeWeight(0), 60.0f + 40.0f * kFrame / 2.0f, 1e-3f);
    Seconds(1.0);
    EXPECT_NEAR(tool->_bladeMesh->GetBlendShapeWeight(0), 60.0f + 40.0f * (1.0f + kFrame) / 2.0f, 1e-2f);
}

// A coin shows what is paid: the fraction of 2.9 is carried to the next payout, and an amount
// below one gold pays (and shows) nothing until the fractions add up.
TEST_F(DroppedToolTest, PayoutsPayAndShowWholeGoldAndCarryTheFraction) {
    struct Case {
        float amount;
        std::vector<int> paid;  // gold after each of three payouts
    };
    for (const Case& c : {Case{2.9f, {2, 5, 8}}, Case{0.5f, {0, 1, 1}}, Case{3.0f, {3, 6, 9}}}) {
        SCOPED_TRACE(c.amount);
        Restart();
        GoldManager::Run().currentGold = 0;
        std::vector<std::string> shown;
        MakeCatcher({0.0f, 1.2f, 0.0f});
        MergableDrop* tool = MakeTool({.health = 10.0f, .goldAmount = c.amount});
        tool->_coin = Template{.name = "Coin", .build = [](SceneObject& coin) {
                                   coin.AddComponent<CoinEffect>()->_holder =
                                       coin.engine().CreateObject("Holder", &coin);
                               }};
        UntilStuck(*tool);
        Seconds(0.05);  // payouts are due at whole seconds of stuck time: look a little after
        for (int payout = 0; payout < 3; ++payout) {
            Seconds(1.0);
            // A coin lives 0.9 s: the one seen now is this payout's.
            for (CoinEffect* coin : engine().FindObjectsOfType<CoinEffect>()) shown.push_back(coin->ShownText());
            EXPECT_EQ(GoldManager::Run().currentGold, c.paid[static_cast<std::size_t>(payout)]) << "payout " << payout;
        }
        int shownSum = 0;
        for (const std::string& text : shown) shownSum += std::stoi(text);
        EXPECT_EQ(shownSum, c.paid.back()) << "the coins show exactly what was paid";
    }
}

// A tool that rises above 16 without hitting anything shatters, without sparks or a sound.
TEST_F(DroppedToolTest, ARiseAboveSixteenShattersWithoutSparks) {
    MergableDrop* tool = MakeTool({.position = {0.0f, 16.5f, 0.0f}});
    Step(2);  // a new component's first physics step comes in the frame after its creation
    EXPECT_TRUE(tool->IsShattering());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 0);
    EXPECT_TRUE(Registry().LiveMergables().empty());
}

// A tool that never meets anything ends too: after its longest flight, or once below the stage.
TEST_F(DroppedToolTest, AToolThatNeverHitsShattersAfterItsFlightOrBelowTheStage) {
    MergableDrop* falling = MakeTool();
    falling->_maxFlightTime = 1.0f;
    Seconds(0.9);
    EXPECT_FALSE(falling->IsShattering());
    Seconds(0.2);
    EXPECT_TRUE(falling->IsShattering());
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 0);

    MergableDrop* deep = MakeTool({.position = {3.0f, 0.0f, 0.0f}});
    deep->_lowestHeight = -2.0f;
    Seconds(0.9);  // about 4 units of free fall
    EXPECT_TRUE(deep->IsShattering());
    EXPECT_LT(deep->FlightTime(), 1.0f);
}

// Several shatter requests in one step (the health, a clamp, a corner cut) shatter once.
TEST_F(DroppedToolTest, SeveralShatterRequestsShatterOnceAndDestroyOnce) {
    MakeCatcher({0.0f, 1.2f, 0.0f});
    MergableDrop* tool = MakeTool();
    MergableDrop* other = MakeTool({.position = {5.0f, 0.0f, 0.0f}});
    const Handle<MergableDrop> handle(tool);
    Step();
    tool->ShatterMergable(true);
    tool->ShatterMergable(true);
    tool->ShatterMergable(false);
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 1);
    ASSERT_EQ(Registry().LiveMergables().size(), 1u);
    EXPECT_EQ(Registry().LiveMergables().front(), other->GetComponent<MergableController>())
        << "only the shattered tool leaves the registry";
    Seconds(1.0);
    tool->ShatterMergable(true);  // a late order, still within its last 2 s
    Seconds(1.05);
    EXPECT_FALSE(handle) << "destroyed 2 s after the first request";
    EXPECT_EQ(Sounds(AudioManager::AudioEnums::MergableShatter), 1);
}

// A tool that joins while a drop is under way is released at once; one that joins on the
// board is not.
TEST_F(DroppedToolTest, AToolRegisteredDuringADropIsReleasedAtOnce) {
    MergableDrop::Run().canDrop = false;
    MergableDrop* resting = MakeTool({.released = false});
    EXPECT_FALSE(resting->IsReleased());
    MergableDrop::Run().canDrop = true;
    MergableDrop* late = MakeTool({.position = {3.0f, 0.0f, 0.0f}, .released = false});
    EXPECT_TRUE(late->IsReleased());
    EXPECT_FALSE(late->_rigidbody->isKinematic);
    EXPECT_EQ(late->sceneObject().Layer(), MergableDrop::kDroppedLayer);
}

}  // namespace
}  // namespace ww::test
