/*
 * Checks the Animator from both sides: definitions go into an AnimatorController, and the results
 * are read back from the animator and from the objects its curves write to. The fixture tests
 * share one button controller and move time on either with Frames, which goes through the engine's
 * clock, or with direct Advance calls, which take exact steps. The later tests build controllers
 * of their own for state lengths, paths, events and refused definitions. Log output is part of the
 * contract here, so several tests capture it and count messages. SetLogToStderr outlasts a single
 * test, so tests that silence it turn it on again at their end.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ww {
namespace {

// The engine's fixed frame time and the step Frames passes are both this value, so n frames at
// normal speed are n tenths of a second in a state.
constexpr float kFrame = 0.1f;

// A button-like controller: an empty Idle, a "Buy" press that punches the scale and returns to
// Idle at its end, and an "Impact" loop held while the bool of that name is true.
std::shared_ptr<AnimatorController> ButtonController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Buy");
    c->AddBool("Impact");
    // Tests start here without calling SetDefaultState, so this state has to stay the first one
    // added. It has no curves, which means that entering it does not put back a scale or position
    // left by another state.
    c->AddState({.name = "Idle", .loop = true});
    // With no length given, the last key sets it to 0.5 s. The peak of 1.2 sits exactly halfway,
    // so a normalized time of 0.5 lands on a key.
    c->AddState({.name = "Buy",
                 .transforms = {
                     {.property = TransformProperty::LocalScale,
                      .curve = Vec3Curve({{0.0f, glm::vec3(1.0f)}, {0.25f, glm::vec3(1.2f)}, {0.5f, glm::vec3(1.0f)}},
                                         Interpolation::Smooth)}}});
    // The first and last keys are equal, so the loop wraps without a jump. At 0.5 s of any pass
    // the height is 1.
    c->AddState({.name = "Impact",
                 .length = 1.0f,
                 .loop = true,
                 .transforms = {{.property = TransformProperty::LocalPosition,
                                 .curve = Vec3Curve({{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1.0f, {0, 0, 0}}})}}});
    c->AddTransition({.from = "Idle", .to = "Buy", .conditions = {AnimatorCondition::Trigger("Buy")}});
    // The exit time is a share of the state's length, not seconds: 1.0 means the end of the 0.5 s
    // press. Read as seconds, it would hold the button in "Buy" twice as long.
    c->AddTransition({.from = "Buy", .to = "Idle", .exitTime = 1.0f});
    // Any state includes "Impact" itself, so this condition stays true while the loop is already
    // running. The animator must not take the transition again then, or the loop would stay at its
    // start.
    c->AddTransition({.from = std::string(AnimatorController::kAnyState),
                      .to = "Impact",
                      .conditions = {AnimatorCondition::IsTrue("Impact")}});
    // "Impact" has no exit time, so clearing the bool is its one way out by transition.
    c->AddTransition({.from = "Impact", .to = "Idle", .conditions = {AnimatorCondition::IsFalse("Impact")}});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The engine is built with the same step that Frames uses. Logging to stderr goes off because
    // some tests provoke errors and warnings on purpose; LogCapture still receives them.
    AnimatorTest() : engine(EngineConfig{.fixedFrameTime = kFrame}) {
        SetLogToStderr(false);
        // This name appears word for word in the error text that the unknown-state test expects.
        button = engine.CreateObject("DealButton");
        animator = button->AddComponent<Animator>(ButtonController());
    }
    // Without this the silence would carry over into whichever test runs next in the same process.
    ~AnimatorTest() override { SetLogToStderr(true); }

    // Runs whole engine frames, so time scale and the enabled flag take effect, unlike a direct
    // call to Advance.
    void Frames(int n) { engine.RunFrames(n, kFrame); }

    Engine engine;
    // Both pointers come from the engine, so the fixture doesn't delete them.
    SceneObject* button = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithFreshParameters) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetTrigger("Buy"));
    EXPECT_FALSE(animator->GetBool("Impact"));
}

TEST_F(AnimatorTest, TriggerStartsItsTransitionOnceAndIsUsedUp) {
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Buy");
    EXPECT_TRUE(animator->GetTrigger("Buy"));
    // One frame is enough to take the transition, and taking it clears the trigger. If it stayed
    // set, the button would start a second press as soon as it came back to "Idle".
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Buy");
    EXPECT_FALSE(animator->GetTrigger("Buy"));
    Frames(2);  // 0.2 s into the press
    // A straight line from 1.0 to 1.2 over 0.25 s would give 1.16 here. The lower bound of 1.1
    // leaves room for the eased shape of the curve.
    EXPECT_GT(button->LocalScale().x, 1.1f);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTransition) {
    animator->SetTrigger("Buy");
    // Both calls come before a frame has run, so no step sees the trigger set.
    animator->ResetTrigger("Buy");
    Frames(3);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeReturnsToIdleOnTheFinalPose) {
    animator->Play("Buy");
    // Steps that straddle the end: 0.15, 0.3, 0.45 in the state, then past its 0.5 s.
    for (int i = 0; i < 3; ++i) animator->Advance(0.15f);
    EXPECT_EQ(animator->CurrentStateName(), "Buy");
    // Proves that the scale really was part-way before the last step. Otherwise the final check
    // could pass on a pose that had never moved.
    EXPECT_NE(button->LocalScale().x, 1.0f);
    // This step reaches 0.6 s, 0.1 s past the end. The animator has to write the pose at 0.5 s
    // before it leaves, because "Idle" has no curve that would bring the scale back to 1.
    animator->Advance(0.15f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(button->LocalScale(), glm::vec3(1.0f)) << "the press must not stay stuck part-way";
}

TEST_F(AnimatorTest, BoolEntersFromAnyStateHoldsAndLeavesWhenCleared) {
    animator->Play("Buy");
    animator->Advance(0.1f);
    animator->SetBool("Impact", true);
    EXPECT_TRUE(animator->GetBool("Impact"));
    // The press is only 0.2 s into its 0.5 s, so this change comes from the any-state transition
    // and not from the exit time.
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Impact");
    // Impact was entered at time 0 by the step above, so 25 steps of 0.1 s bring it to 2.5 s.
    for (int i = 0; i < 25; ++i) animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Impact");
    // Normalized time goes on counting through the passes of a loop: 2.5 s over a length of 1 s is
    // 2.5, not 0.5. Re-entering the state at each step would hold it near zero.
    EXPECT_GT(animator->NormalizedTime(), 2.0f) << "a held bool must not restart the state every step";
    EXPECT_NEAR(button->LocalPosition().y, 1.0f, 1e-4f);  // 2.5 s into a 1 s loop: its middle key

    animator->SetBool("Impact", false);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayReportsTheNewStateAndItsLengthAtOnce) {
    // The second argument is a normalized start time: 0.5 of a 0.5 s state is 0.25 s, the key with
    // scale 1.2. No step follows, so name, length and pose must all be in place when Play returns.
    ASSERT_TRUE(animator->Play("Buy", 0.5f));
    // A caller that waits for the state reads its length right after asking for it.
    EXPECT_EQ(animator->CurrentStateName(), "Buy");
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.5f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    EXPECT_EQ(button->LocalScale(), glm::vec3(1.2f));  // the pose at 0.25 s, written at once

    // The bool is still false, which meets the condition for leaving "Impact". The checks
    // therefore read the state before any step can move it on to "Idle".
    ASSERT_TRUE(animator->Play("Impact"));
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 1.0f);
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);
}

TEST_F(AnimatorTest, UnknownStateLogsOneClearErrorAndChangesNothing) {
    animator->Play("Buy");
    // Moves time and scale away from their starting values, so that a wrong restart of "Buy" would
    // show in the checks below.
    animator->Advance(0.2f);
    const glm::vec3 scale = button->LocalScale();
    LogCapture log;
    EXPECT_FALSE(animator->Play("TurningToPainting"));
    ASSERT_EQ(log.CountAtLevel(LogLevel::Error), 1);
    // The whole text is compared, with the states listed in the order they were added. Renaming,
    // adding or reordering states in ButtonController means changing this string too.
    EXPECT_EQ(
        log.Lines()[0].message,
        "Animator on 'DealButton': no state named 'TurningToPainting' (states: Idle, Buy, Impact); it stays in 'Buy'");
    EXPECT_EQ(animator->CurrentStateName(), "Buy");
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.2f);
    EXPECT_EQ(button->LocalScale(), scale);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOncePerName) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) animator->SetTrigger("Sell");
    // "Buy" exists, but as a trigger. This call and the GetBool after it are both mistyped uses of
    // one name and together give one warning; with the one for "Sell" that makes two.
    animator->SetBool("Buy", true);
    EXPECT_FALSE(animator->GetBool("Buy"));
    EXPECT_EQ(log.CountContaining("has no parameter 'Sell'"), 1);
    EXPECT_EQ(log.CountContaining("'Buy' is a trigger, not a bool"), 1);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Warning), 2);
    // A frame has to pass to show that the mistyped SetBool didn't set the trigger, which would
    // have started the press.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesAndResumes) {
    // The bool has to be true before frames run, or the transition to "Idle" would end the loop on
    // the first of them.
    animator->SetBool("Impact", true);
    animator->Play("Impact");
    Frames(3);
    ASSERT_EQ(animator->CurrentStateName(), "Impact");
    const float time = animator->StateTime();
    const glm::vec3 pose = button->LocalPosition();
    animator->SetEnabled(false);
    // These 0.4 s must be lost, not caught up later: after enabling again, one frame adds just one
    // kFrame to the saved time.
    Frames(4);
    EXPECT_FLOAT_EQ(animator->StateTime(), time);
    EXPECT_EQ(button->LocalPosition(), pose);
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(animator->StateTime(), time + kFrame, 1e-5f);
}

TEST_F(AnimatorTest, FollowsTheScaledFrameTimeUnlessToldOtherwise) {
    animator->Play("Buy");
    // Two frames of 0.1 s at half speed come to 0.1 s in the state.
    engine.time().timeScale = 0.5f;
    Frames(2);
    EXPECT_NEAR(animator->StateTime(), 0.1f, 1e-5f);
    animator->useUnscaledTime = true;
    animator->speed = 2.0f;
    // The time scale is still 0.5 but no longer counts, so this frame adds 0.1 * 2 = 0.2 s and the
    // total is 0.3 s. With scaled time it would be 0.2 s.
    Frames(1);
    EXPECT_NEAR(animator->StateTime(), 0.3f, 1e-5f);
}

TEST_F(AnimatorTest, ReportShowsStateAndParameters) {
    animator->SetBool("Impact", true);
    nlohmann::json report;
    // No frame has run since the bool was set, so the report shows the new value beside the old
    // state. Triggers are listed with the bools and also read as true or false.
    animator->Report(report);
    EXPECT_EQ(report["state"], "Idle");
    EXPECT_EQ(report["parameters"]["Impact"], true);
    EXPECT_EQ(report["parameters"]["Buy"], false);
}

TEST(AnimatorStates, LengthsComeFromTheDefinitionOrTheLastKey) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>();
    c->AddState({.name = "Empty"});
    // Events count towards the length as well as keys: the last key is at 0.8 s but the event is
    // at 1.1 s, so the state lasts 1.1 s and the event can be reached.
    c->AddState({.name = "Keys",
                 .floats = {{.curve = FloatCurve({{0.0f, 0.0f}, {0.8f, 1.0f}}), .apply = [](SceneObject&, float) {}}},
                 .events = {{.time = 1.1f}}});
    // A given length wins over the keys, so this state lasts 2 s although its last key is at 0.5
    // s.
    c->AddState({.name = "Fixed", .length = 2.0f, .transforms = {{.curve = Vec3Curve({{0.0f, {}}, {0.5f, {}}})}}});
    auto* animator = engine.CreateObject("A")->AddComponent<Animator>(c);

    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.0f);
    // Dividing by a length of zero would give no usable number, so an empty state reports 1, the
    // value that means finished.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f) << "a zero-length state is over at once";
    animator->Play("Keys");
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 1.1f);
    animator->Play("Fixed");
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 2.0f);
}

TEST(AnimatorTracks, ColourFillAndRotationReachTheirTargetsThroughPaths) {
    Engine engine;
    SetLogToStderr(false);
    // Stands in for a component with animated values, so the test can read back what the apply
    // callbacks wrote.
    struct Fill : Component {
        float amount = 0.0f;
        glm::vec4 color{0.0f};
    };
    auto c = std::make_shared<AnimatorController>();
    // Paths are slash-separated names, looked up from the object that carries the animator.
    // "Missing" matches no child on purpose, and its scale of 2 would give it away if the track
    // were written somewhere else.
    c->AddState(
        {.name = "Show",
         .length = 1.0f,
         .transforms = {{.path = "Panel/Icon",
                         .property = TransformProperty::LocalEulerAngles,
                         .curve = Vec3Curve({{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}})},
                        {.path = "Missing",
                         .property = TransformProperty::LocalScale,
                         .curve = Vec3Curve({{0.0f, glm::vec3(2.0f)}})}},
         .floats = {{.path = "Panel",
                     .curve = FloatCurve({{0.0f, 0.0f}, {1.0f, 1.0f}}),
                     .apply = [](SceneObject& o, float v) { o.GetComponent<Fill>()->amount = v; }}},
         .colors = {{.path = "Panel",
                     .curve = ColorCurve({{0.0f, {1, 1, 1, 0}}, {1.0f, {1, 1, 1, 1}}}),
                     .apply = [](SceneObject& o, const glm::vec4& rgba) { o.GetComponent<Fill>()->color = rgba; }}}});
    // The names and nesting have to match the paths in the tracks: Canvas carries the animator,
    // with Panel below it and Icon below Panel.
    SceneObject* root = engine.CreateObject("Canvas");
    SceneObject* panel = engine.CreateObject("Panel", root);
    SceneObject* icon = engine.CreateObject("Icon", panel);
    Fill* fill = panel->AddComponent<Fill>();
    auto* animator = root->AddComponent<Animator>(c);

    LogCapture log;
    // Half of the 1 s state puts each of the two-key curves at its middle: amount 0.5, alpha 0.5
    // and 45 of 90 degrees.
    animator->Advance(0.5f);
    // A second step that adds no time gives the missing path another chance to be reported, and
    // the count below must still be one.
    animator->Advance(0.0f);
    EXPECT_FLOAT_EQ(fill->amount, 0.5f);
    EXPECT_EQ(fill->color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_NEAR(icon->LocalEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(log.CountContaining("no object 'Missing' below it"), 1);
    // A track whose target is missing is dropped and does not fall back to the animator's own
    // object.
    EXPECT_EQ(root->LocalScale(), glm::vec3(1.0f));
    SetLogToStderr(true);
}

// A setter may hand the animator another controller while a pose is written; the state being
// written belongs to the old one, which must live until the pose is done.
TEST(AnimatorTracks, ASetterMaySwapTheControllerWhilePlayWritesThePose) {
    Engine engine;
    SceneObject* object = engine.CreateObject("Swapper");
    auto* animator = object->AddComponent<Animator>();
    auto next = std::make_shared<AnimatorController>();
    next->AddState({.name = "Next", .length = 1.0f});
    std::vector<float> written;
    auto first = std::make_shared<AnimatorController>();
    first->AddState({.name = "Idle", .length = 1.0f});
    // Track order matters: the first setter swaps the controller, and the second then shows
    // whether the old state's remaining tracks are still reached.
    first->AddState({.name = "Swap",
                     .length = 1.0f,
                     .floats = {{.curve = FloatCurve({{0.0f, 1.0f}}),
                                 .apply = [&](SceneObject&, float) { animator->SetController(next); }},
                                {.curve = FloatCurve({{0.0f, 2.0f}}),
                                 .apply = [&](SceneObject&, float v) { written.push_back(v); }}}});
    animator->SetController(std::move(first));  // the animator holds the only reference
    EXPECT_TRUE(animator->Play("Swap"));
    // Play returned true for "Swap", yet the current state already belongs to the new controller,
    // because the swap happened inside the call.
    EXPECT_EQ(animator->CurrentStateName(), "Next");
    EXPECT_EQ(written, std::vector<float>{2.0f}) << "the rest of the old pose is still written";
}

TEST(AnimatorEvents, FireAtTheirTimeOncePerPass) {
    Engine engine;
    std::vector<std::string> calls;
    auto c = std::make_shared<AnimatorController>();
    c->AddState({.name = "Spin",
                 .length = 1.0f,
                 .loop = true,
                 .events = {{.time = 0.0f, .call = [&](SceneObject&) { calls.push_back("start"); }},
                            {.time = 0.5f, .call = [&](SceneObject& o) { calls.push_back(o.Name()); }}}});
    auto* animator = engine.CreateObject("Wheel")->AddComponent<Animator>(c);
    // The event at time 0 fires with the first step, so the start of that span counts as part of
    // it.
    animator->Advance(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    // From 0.3 to 0.6 s passes the event at 0.5, which records the name of the animator's object.
    // The step after it, from 0.6 to 0.9 s, passes none.
    animator->Advance(0.3f);
    animator->Advance(0.3f);
    animator->Advance(0.3f);  // 1.2 s: past the middle once and the start of the second pass
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "Wheel", "start"}));
}

TEST(AnimatorControllerDefinition, RefusesWhatItCannotUseWithOneErrorEach) {
    SetLogToStderr(false);
    struct Case {
        const char* why;
        AnimatorTransitionDef transition;
        const char* message;
    };
    // Each transition breaks one rule alone, so exactly one error is due. The two with unknown
    // states have an exit time for that reason: without it they would also have nothing to wait
    // for.
    const Case cases[] = {
        {"unknown source", {.from = "Nowhere", .to = "B", .exitTime = 1.0f}, "starts at an unknown state"},
        {"unknown target", {.from = "A", .to = "Nowhere", .exitTime = 1.0f}, "leads to an unknown state"},
        {"unknown parameter",
         {.from = "A", .to = "B", .conditions = {AnimatorCondition::Trigger("Sell")}},
         "unknown parameter 'Sell'"},
        {"bool tested as trigger",
         {.from = "A", .to = "B", .conditions = {AnimatorCondition::Trigger("Open")}},
         "as a trigger, but it is a bool"},
        {"trigger tested as bool",
         {.from = "A", .to = "B", .conditions = {AnimatorCondition::IsTrue("Go")}},
         "as a bool, but it is a trigger"},
        {"nothing to wait for", {.from = "A", .to = "B"}, "neither a condition nor an exit time"},
    };
    for (const Case& c : cases) {
        // A new controller and capture for each case keep the counts apart, and the capture starts
        // after the valid definitions.
        AnimatorController controller;
        controller.AddTrigger("Go");
        controller.AddBool("Open");
        controller.AddState({.name = "A"});
        controller.AddState({.name = "B"});
        LogCapture log;
        controller.AddTransition(c.transition);
        EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1) << c.why;
        EXPECT_EQ(log.CountContaining(c.message), 1) << c.why;
        EXPECT_TRUE(controller.Transitions().empty()) << c.why;
    }

    AnimatorController controller;
    LogCapture log;
    // Three calls below are refused: the second "A", the bool "Go" and the default "Z". Triggers
    // and bools share one set of names, so "Go" can't be both.
    controller.AddState({.name = "A"});
    controller.AddState({.name = "A"});
    controller.AddTrigger("Go");
    controller.AddBool("Go");
    controller.SetDefaultState("Z");
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 3);
    EXPECT_EQ(controller.States().size(), 1u);
    EXPECT_EQ(controller.Parameters().size(), 1u);
    // A refused default leaves the earlier one in place, here index 0, the first state.
    EXPECT_EQ(controller.DefaultState(), 0);
    SetLogToStderr(true);
}

TEST(AnimatorWithoutController, PlayFailsClearly) {
    Engine engine;
    SetLogToStderr(false);
    auto* animator = engine.CreateObject("Bare")->AddComponent<Animator>();
    LogCapture log;
    EXPECT_FALSE(animator->Play("Idle"));
    // Advancing without a controller does nothing and logs nothing, so the one message comes from
    // Play.
    animator->Advance(1.0f);
    EXPECT_EQ(log.CountContaining("it has no controller"), 1);
    EXPECT_EQ(animator->CurrentStateName(), "");
    EXPECT_FLOAT_EQ(animator->CurrentStateLength(), 0.0f);
    SetLogToStderr(true);
}

}  // namespace
}  // namespace ww
