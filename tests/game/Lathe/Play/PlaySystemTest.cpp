// The play cycle on the null renderer: the events of one level, the verdict and its pay, resets,
// the chisel, the guards against a double tap, and what each level frees.

#include "PlayFixture.h"

#include "game/Lathe/Play/ColorPaintingState.h"
#include "game/Lathe/Play/DecalPaintingState.h"
#include "game/Lathe/Play/EvaluatingState.h"

#include <gmock/gmock.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <fstream>
#include <limits>

namespace ww::test {
namespace {

using ::testing::ElementsAre;

// The tests share one rhythm: Build, a frame in which the play system starts, then steps through
// Next, Reset or PlayLevel. Those helpers wait until the system accepts a step, so a test that
// checks timing or the guards has to count frames or call the system itself.
class PlaySystemTest : public PlayFixture {};

TEST_F(PlaySystemTest, EventsOfOneLevelInOrder) {
    Build();
    Frames(1);
    EXPECT_THAT(events, ElementsAre("StartLevel", "UpdateMoney", "EnterTurning"));
    EXPECT_EQ(StateName(), "Turning");
    EXPECT_TRUE(target->ActiveInHierarchy());

    // Cleared before each step, so that every list below holds only what that step sent.
    events.clear();
    Next();
    EXPECT_THAT(events, ElementsAre("ExitTurning"));
    // The colour step begins once the transition's own length (and a quarter second) is over.
    Seconds(Transition("TurningToPainting"));
    EXPECT_THAT(events, ElementsAre("ExitTurning"));
    // 21 frames, where the quarter second takes 15, so rounding in the transition's length cannot
    // make the check too early.
    Seconds(0.35f);
    EXPECT_THAT(events, ElementsAre("ExitTurning", "EnterColorPainting"));

    events.clear();
    Next();
    // Both events come from the one call with no frame run after it: colour to decals has no
    // transition to wait for.
    EXPECT_THAT(events, ElementsAre("ExitColorPainting", "EnterDecalPainting"));

    events.clear();
    Next();
    EXPECT_THAT(events, ElementsAre("ExitDecalPainting"));
    Seconds(Transition("PaintingToEvaluating") + 0.05f);
    EXPECT_THAT(events, ElementsAre("ExitDecalPainting", "StartEvaluating"));
    Seconds(1.0f);
    EXPECT_EQ(events.size(), 2u) << "the verdict waits a second and a half after the score";
    // With the second before it this makes 1.6 seconds, just past the wait of one and a half.
    Seconds(0.6f);
    // An uncut blank fails.
    EXPECT_THAT(events, ElementsAre("ExitDecalPainting", "StartEvaluating", "LetTryAgain"));
}

TEST(EvaluatingVerdict, PassAboveThresholdPaysRoundedHalfToEven) {
    struct Case {
        float accuracy;
        bool passed;
        int reward;
    };
    // The reward is 500 times the accuracy. Exact halves go to the even neighbour: 0.625 gives
    // 312.5 and pays 312, 0.875 gives 437.5 and pays 438. The threshold of 0.2 itself does not
    // pass, and neither does NaN.
    const Case cases[] = {
        {0.0f, false, 0},  {0.2f, false, 0},    {0.2000001f, true, 100},
        {0.5f, true, 250}, {0.625f, true, 312}, {0.875f, true, 438},
        {1.0f, true, 500}, {-1.0f, false, 0},   {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        const auto verdict = EvaluatingState::Judge(c.accuracy);
        EXPECT_EQ(verdict.passed, c.passed) << c.accuracy;
        EXPECT_EQ(verdict.reward, c.reward) << c.accuracy;
    }
}

TEST_F(PlaySystemTest, CarefulCutPassesPaysSavesAndTheRunKeepsTheRecord) {
    Build();
    Frames(1);
    PlayLevel(0.4f);  // level 1's pattern: radius 0.4
    auto* evaluating = system->GetStateAs<EvaluatingState>();
    ASSERT_NE(evaluating, nullptr);
    ASSERT_TRUE(evaluating->PlayerPassed()) << *evaluating->Accuracy();
    const int reward = evaluating->Reward();
    // The barest pass already pays 100, so this asks the careful cut for more than just getting
    // over the threshold.
    EXPECT_GT(reward, 100);
    EXPECT_EQ(events.back(), "CanRestartOrGoNext");
    EXPECT_EQ(shownMoney, reward);
    // The record is on disk with the next level's index as soon as the verdict is out, before Next
    // is pressed. The text is compared whole, so key order and spacing count too.
    EXPECT_EQ(FileText(), "{\"levelIndex\":2,\"moneyScore\":" + std::to_string(reward) + "}");

    // The next level starts from the record the run has built, not from a fresh one.
    Next();
    EXPECT_EQ(StateName(), "Turning");
    EXPECT_EQ(levels->GetPlayerData().levelIndex, 2);
    EXPECT_EQ(levels->GetPlayerData().moneyScore, reward);
    EXPECT_EQ(PatternShape::Run().Current, levels->FindPattern(2));
    EXPECT_EQ(shownMoney, reward);
}

TEST_F(PlaySystemTest, ResetAfterPassTakesBackLevelAndReward) {
    Build();
    Frames(1);
    PlayLevel(0.4f);
    ASSERT_TRUE(system->GetStateAs<EvaluatingState>()->PlayerPassed());
    Reset();
    EXPECT_EQ(StateName(), "Turning");
    EXPECT_EQ(levels->GetPlayerData(), (PlayerData{1, 0}));
    // The file is rewritten as well; otherwise a restart would bring back the level and money that
    // the reset took away.
    EXPECT_EQ(FileText(), "{\"levelIndex\":1,\"moneyScore\":0}");
    EXPECT_EQ(shownMoney, 0);
    // Passing again pays once, not twice.
    PlayLevel(0.4f);
    const int reward = system->GetStateAs<EvaluatingState>()->Reward();
    // The total must equal the second reward alone. Had the reset left the first one in, the money
    // would be the sum of both.
    EXPECT_EQ(levels->GetPlayerData(), (PlayerData{2, reward}));
}

TEST_F(PlaySystemTest, MoneyStopsAtTheIntLimitAndAResetTakesBackWhatWasAdded) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Written before Build so that the scene finds it when it loads the record. The amount is 47
    // below the int limit and any pass pays at least 100, so the sum has to stop at the limit.
    std::ofstream(dataDir / PlayerData::kFileName, std::ios::binary) << "{\"levelIndex\":1,\"moneyScore\":2147483600}";
    Build();
    Frames(1);
    PlayLevel(0.4f);
    ASSERT_TRUE(system->GetStateAs<EvaluatingState>()->PlayerPassed());
    EXPECT_EQ(levels->GetPlayerData(), (PlayerData{2, kMax}));
    EXPECT_EQ(FileText(), "{\"levelIndex\":2,\"moneyScore\":" + std::to_string(kMax) + "}");
    EXPECT_EQ(shownMoney, kMax);
    Reset();
    // Only the 47 that were really added may come off. Taking back a reward of 100, say, would
    // leave 2147483547.
    EXPECT_EQ(levels->GetPlayerData(), (PlayerData{1, 2147483600})) << "the money as it was before the pass";
    EXPECT_EQ(FileText(), "{\"levelIndex\":1,\"moneyScore\":2147483600}");
}

TEST_F(PlaySystemTest, AfterAFailNextAndResetBothReplayTheLevelUnchanged) {
    for (const bool useReset : {false, true}) {
        SCOPED_TRACE(useReset ? "reset" : "next");
        // Each round needs its own engine and an empty data directory. Tearing down first ends the
        // set-up the test framework made, and the framework's own tear-down ends the last one, so
        // the calls stay paired.
        TearDown();
        SetUp();
        Build();
        Frames(1);
        PlayLevel(std::nullopt);
        ASSERT_FALSE(system->GetStateAs<EvaluatingState>()->PlayerPassed());
        // Only the last event is compared, because SetUp does not empty the list and the second
        // round still has the first round's events in it.
        EXPECT_EQ(events.back(), "LetTryAgain");
        if (useReset) {
            Reset();
        } else {
            Next();
        }
        EXPECT_EQ(StateName(), "Turning");
        EXPECT_EQ(levels->GetPlayerData(), (PlayerData{1, 0}));
        EXPECT_FALSE(std::filesystem::exists(dataDir / PlayerData::kFileName)) << "a fail saves nothing";
    }
}

TEST_F(PlaySystemTest, EveryEvaluationStartsFromItsOwnScore) {
    Build();
    Frames(1);
    PlayLevel(0.4f);
    ASSERT_TRUE(system->GetStateAs<EvaluatingState>()->PlayerPassed());
    Next();
    // Level 2 (radius 0.6) with the blank left whole: a fresh score, no reward.
    PlayLevel(std::nullopt);
    auto* evaluating = system->GetStateAs<EvaluatingState>();
    EXPECT_FALSE(evaluating->PlayerPassed());
    EXPECT_EQ(evaluating->Reward(), 0);
    // Accuracy has to be computed anew for this level; a score kept from the first level would lie
    // above the threshold.
    EXPECT_LT(*evaluating->Accuracy(), 0.2f);
}

TEST_F(PlaySystemTest, ALevelWithoutPatternFailsWithOneClearError) {
    // An empty set, not a null one: Build takes null to mean the game's own patterns.
    Build(FlatPatterns(0));
    Frames(1);
    EXPECT_EQ(PatternShape::Run().Current, nullptr);
    PlayLevel(0.4f);
    auto* evaluating = system->GetStateAs<EvaluatingState>();
    ASSERT_NE(evaluating, nullptr);
    EXPECT_FALSE(evaluating->PlayerPassed());
    // A missing pattern still yields a score, exactly zero, so the level runs on to its verdict
    // and does not stall.
    EXPECT_EQ(*evaluating->Accuracy(), 0.0f);
    EXPECT_EQ(events.back(), "LetTryAgain");
}

TEST_F(PlaySystemTest, ADoubleTapMovesOneStep) {
    Build();
    Frames(1);
    WaitForSteps();
    // Called directly, since Next waits until a step is accepted and would hide the guard. The
    // second call falls in the same frame and the third in the middle of the transition; both must
    // be ignored.
    system->CreateOrChangeToNextState();
    system->CreateOrChangeToNextState();
    Frames(1);
    system->CreateOrChangeToNextState();
    EXPECT_EQ(StateName(), "ColorPainting");
    // Busy through the transition, then one more step at a time.
    Seconds(Transition("TurningToPainting") + 0.3f);
    ASSERT_TRUE(system->AcceptsSteps());
    system->CreateOrChangeToNextState();
    system->CreateOrChangeToNextState();
    // No frame has run since the step to decals, so a reset is turned away just like the second
    // tap.
    system->ResetState();
    EXPECT_EQ(StateName(), "DecalPainting");
}

TEST_F(PlaySystemTest, ChiselReplacedByNameAtTheOldChiselsPlace) {
    Build();
    Frames(1);
    auto* state = system->GetStateAs<TurningState>();
    ASSERT_NE(state, nullptr);
    state->ReplaceChisel(SquareChisel("A"));
    SceneObject* first = state->Chisel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Position(), chiselSpawn->Position());

    first->SetPosition({0.3f, -1.0f, 0.0f});
    state->ReplaceChisel(SquareChisel("A"));
    // The same name means the same chisel, so the object is kept, along with the place it was
    // moved to.
    EXPECT_EQ(state->Chisel(), first) << "the chisel in place is kept";

    state->ReplaceChisel(SquareChisel("B"));
    // Gives the engine a frame to remove the old chisel before it is looked up by name.
    Frames(1);
    SceneObject* second = state->Chisel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name(), "B");
    EXPECT_EQ(second->Position(), glm::vec3(0.3f, -1.0f, 0.0f));
    EXPECT_EQ(engine->Find("A"), nullptr);

    // Reset puts the chisel back at its start and the blank back whole.
    CutTo(0.5f);
    ASSERT_NEAR(turning->Edge().front().y, 0.5f, 0.01f);
    Reset();
    // A whole blank's profile is just its two end points, so a count of two shows that every point
    // the cut added is gone.
    ASSERT_EQ(turning->Edge().size(), 2u);
    EXPECT_NEAR(turning->Edge().front().y, kHeight, 1e-3f);
    // CutTo has put its own chisel, "Square", in place by now. The reset moves that one back and
    // keeps the same turning state, which is why the pointer taken at the start still serves.
    EXPECT_EQ(state->Chisel()->Position(), chiselSpawn->Position());

    // Leaving the step takes the chisel and the displays away before ExitTurning is sent.
    bool cleanAtExit = false;
    // The displays are sampled inside the handler, at the moment the event arrives; looking at
    // them after Next could not tell which came first.
    GUIEventDispatcher::Instance().RegisterEvent(GUIEventID::ExitTurning, [&](const std::any&) {
        cleanAtExit = !targetProj->ActiveSelf() && !pattern1->ActiveSelf() && !pattern2->ActiveSelf();
    });
    Next();
    Frames(1);
    EXPECT_TRUE(cleanAtExit);
    EXPECT_EQ(engine->Find("Square"), nullptr);
}

TEST_F(PlaySystemTest, EachLevelFreesThePatternMeshItReplaces) {
    Build();
    Frames(1);
    // Held weakly, so that the test does not keep alive the very mesh it expects to be freed.
    std::weak_ptr<Mesh> firstPattern = pattern1->GetComponent<MeshRenderer>()->mesh;
    ASSERT_FALSE(firstPattern.expired());
    // Both displays share one mesh, so it expires only when the two of them have let go of it.
    EXPECT_EQ(pattern2->GetComponent<MeshRenderer>()->mesh, firstPattern.lock());
    PlayLevel(std::nullopt);
    Next();
    Frames(1);
    EXPECT_TRUE(firstPattern.expired());
}

TEST_F(PlaySystemTest, EvaluationShowsThePatternFlatOppositeThePiece) {
    Build();
    Frames(1);
    PlayLevel(std::nullopt);
    // The piece spun while it was painted; the silhouette does not carry that over.
    EXPECT_TRUE(pattern2->ActiveSelf());
    const glm::vec3 piece = target->LocalPosition();
    // The pattern stands mirrored across x = 0: with the piece at x = 0.5 it would be at -0.5, at
    // the same height.
    EXPECT_NEAR(pattern2->LocalPosition().x, -piece.x, 1e-5f);
    EXPECT_NEAR(pattern2->LocalPosition().y, piece.y, 1e-5f);
    // A dot product of 1 with the identity quaternion means no rotation at all.
    EXPECT_NEAR(glm::dot(pattern2->LocalRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f);
    // The next turning lays it back over the piece's silhouette.
    Next();
    EXPECT_EQ(pattern2->Position(), targetProj->Position());
    EXPECT_EQ(pattern2->LocalScale(), targetProj->LocalScale());
}

TEST_F(PlaySystemTest, TheShownPieceTurnsOnlyOnceTheVerdictIsOut) {
    Build();
    Frames(1);
    Next();
    Next();
    Next();
    // The state changes at once, while the piece's transition still has to play; the score comes
    // only after that.
    ASSERT_EQ(StateName(), "Evaluating");
    Seconds(Transition("PaintingToEvaluating") + 0.1f);
    ASSERT_EQ(events.back(), "StartEvaluating");
    const glm::quat still = target->LocalRotation();
    Seconds(1.0f);
    // The absolute value is taken because a quaternion and its negative describe the same
    // rotation.
    EXPECT_NEAR(std::abs(glm::dot(target->LocalRotation(), still)), 1.0f, 1e-6f) << "still during the wait";
    WaitForSteps();
    const glm::quat before = target->LocalRotation();
    Seconds(1.0f);
    // The inverse of the earlier rotation times the later one leaves just the turn made in
    // between. One second should give about 40 degrees.
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * target->LocalRotation()));
    EXPECT_NEAR(turned, 40.0f, 1.0f);
}

TEST_F(PlaySystemTest, SilhouetteAndPieceMeshShowTheBlankFromTheFirstFrame) {
    Build();
    Frames(1);
    // One frame must be enough for both builders to have made their meshes, or the first picture
    // would lack the piece or its silhouette.
    EXPECT_GT(target->GetComponent<TurningMeshBuilder>()->GetMesh()->VertexCount(), 0);
    EXPECT_GT(targetProj->GetComponent<TurningMeshProjectionBuilder>()->GetMesh()->VertexCount(), 0);
}

}  // namespace
}  // namespace ww::test
