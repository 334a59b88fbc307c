// The lathe HUD on the null backend: the tool bars, controls and result panel follow the play
// states through the bus, the bars' buttons act on the state of their kind, the bar routine's end
// values, the money text, and the scene utilities (level colours, backdrop fit, graphics label).

#include "PlayFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Lathe/Play/BackgroundColor.h"
#include "game/Lathe/Play/BackgroundFitCamera.h"
#include "game/Lathe/Play/CanvasController.h"
#include "game/Lathe/Play/ChiselButtonGroup.h"
#include "game/Lathe/Play/ColorPaintButtonGroup.h"
#include "game/Lathe/Play/ColorPaintingState.h"
#include "game/Lathe/Play/DecalPaintButtonGroup.h"
#include "game/Lathe/Play/DecalPaintingState.h"
#include "game/Lathe/Play/EvaluatingPanel.h"
#include "game/Lathe/Play/TextShowGraphicPlatform.h"

#include <climits>
#include <cmath>

namespace ww::test {
namespace {

// A HUD as the scene has it, minus the looks: three bars (each a group whose children are
// buttons with a frame image and an icon child), the two step controls, the result text, the
// panel, the try-again control and the money text, all wired to a CanvasController.
class HudTest : public PlayFixture {
protected:
    // Four buttons per bar against three chisels, four colours and two decals by default, so the
    // chisel and decal bars have buttons with no record behind them.
    static constexpr int kButtons = 4;

    // Needs Build() first wherever the test uses the play states, since the controls act on those.
    // The count of chisels sets how many records the chisel bar gets; the names C0, C1 and so on
    // are what the tests compare with.
    void BuildHud(int chisels = 3) {
        std::vector<ChiselInfo> chiselInfos;
        for (int i = 0; i < chisels; ++i) {
            chiselInfos.push_back({"C" + std::to_string(i), Texture::Solid(2, 2, glm::vec4(1.0f)),
                                   SquareChisel("C" + std::to_string(i))});
        }
        chiselTable = std::make_shared<ChiselTable>(std::move(chiselInfos));
        colorTable = std::make_shared<ColorTable>(std::vector<ColorInfo>{
            {"Red", {1, 0, 0, 1}}, {"Green", {0, 1, 0, 1}}, {"Blue", {0, 0, 1, 1}}, {"Gold", {1, 0.8f, 0, 1}}});
        decalTable = std::make_shared<DecalTable>(std::vector<DecalInfo>{
            {"A", Texture::Solid(2, 2, glm::vec4(1, 0, 0, 1))}, {"B", Texture::Solid(2, 2, glm::vec4(0, 1, 0, 1))}});

        canvas = engine->CreateObject("Canvas");
        // The canvas stays inactive until all the references below are set, so the controller does
        // not go live with its wiring half done. Switching it on has to remain the last step of
        // this method.
        canvas->SetActive(false);
        canvas->AddComponent<Canvas>();
        chiselBar = Bar<ChiselButtonGroup>("Chisels", chiselGroup);
        // Bar() has already added the group by now. The bar itself is still inactive, so the table
        // is in place before the bar is first shown and picks its first tool.
        chiselGroup->chiselTabel = chiselTable;
        colorBar = Bar<ColorPaintButtonGroup>("Colours", colorGroup);
        colorGroup->colorTable = colorTable;
        decalBar = Bar<DecalPaintButtonGroup>("Decals", decalGroup);
        decalGroup->decalTable = decalTable;
        next = Control("Next");
        reset = Control("Reset");
        result = engine->CreateObject("Result", canvas);
        SceneObject* panelObject = engine->CreateObject("Panel", canvas);
        panel = panelObject->AddComponent<EvaluatingPanel>();
        panel->accuracyBarImage = engine->CreateObject("Bar", panelObject)->AddComponent<Image>();
        panel->accuracyText = engine->CreateObject("Accuracy", panelObject)->AddComponent<Text>();
        panel->rewardMoneyText = engine->CreateObject("Reward", panelObject)->AddComponent<Text>();
        tryAgain = engine->CreateObject("TryAgain", canvas);
        money = engine->CreateObject("Money", canvas)->AddComponent<Text>();

        controller = canvas->AddComponent<CanvasController>();
        controller->turningToolsGroup = chiselBar;
        controller->colorPaintingToolsGroup = colorBar;
        controller->decalPaintingToolsGroup = decalBar;
        controller->nextStateButton = next;
        controller->resetStateButton = reset;
        controller->resultText = result;
        controller->evaluatingPanel = panel;
        controller->tryAgain = tryAgain;
        controller->moneyText = money;
        canvas->SetActive(true);
    }

    // Builds one inactive tool bar and hands back two things: the bar object as the result and its
    // group through the reference, whose type has to match the template argument. The order of the
    // children matters, because Frame() and Press() find a button by its child index.
    template <class Group>
    SceneObject* Bar(const char* name, Group*& group) {
        SceneObject* bar = engine->CreateObject(name, canvas);
        bar->SetActive(false);
        for (int i = 0; i < kButtons; ++i) {
            SceneObject* button = engine->CreateObject("Button" + std::to_string(i), bar);
            button->AddComponent<Image>();
            // The icon is the button's first child; the colour test reads its tint through
            // Child(0)->Child(0), so nothing may be created under the button before it.
            engine->CreateObject("Icon", button)->AddComponent<Image>();
            button->AddComponent<Button>();
        }
        // Added after the loop, so the group finds its buttons already there as children of the
        // bar.
        group = bar->AddComponent<Group>();
        return bar;
    }

    SceneObject* Control(const char* name) {
        SceneObject* o = engine->CreateObject(name, canvas);
        o->AddComponent<Button>();
        return o;
    }

    static bool Interactable(SceneObject* o) { return o->GetComponent<Button>()->interactable; }
    static Image* Frame(SceneObject* bar, int i) {
        return bar->Child(static_cast<std::size_t>(i))->GetComponent<Image>();
    }
    static Button* Press(SceneObject* bar, int i) {
        return bar->Child(static_cast<std::size_t>(i))->GetComponent<Button>();
    }

    // Shows which bar is up and whether the controls take presses: "C", "P", "D" or "-", then
    // "+" or "-".
    std::string HudState() {
        // Looks at each bar's own active flag, in the order chisels, colours, decals, so with two
        // bars up this line alone would report just the first.
        std::string s =
            chiselBar->ActiveSelf() ? "C" : (colorBar->ActiveSelf() ? "P" : (decalBar->ActiveSelf() ? "D" : "-"));
        // The flags are summed as integers; a sum above one replaces the letter with "several",
        // which no test expects, so two bars up at once fail the comparison.
        if (static_cast<int>(chiselBar->ActiveSelf()) + colorBar->ActiveSelf() + decalBar->ActiveSelf() > 1)
            s = "several";
        // The two step controls have to agree. Both pressable gives "+", neither gives "-", and
        // one of each gives "?", so a turning step with only one control enabled reads "C?" and
        // not "C+".
        s +=
            Interactable(next) && Interactable(reset) ? "+" : (!Interactable(next) && !Interactable(reset) ? "-" : "?");
        return s;
    }

    // The tests take expected colours and textures from these same tables that the groups are
    // given, so changing a table entry does not call for changing the expectations.
    std::shared_ptr<ChiselTable> chiselTable;
    std::shared_ptr<ColorTable> colorTable;
    std::shared_ptr<DecalTable> decalTable;
    // These pointers are null until BuildHud() fills them, and the helpers above dereference them
    // unchecked.
    SceneObject* canvas = nullptr;
    SceneObject* chiselBar = nullptr;
    SceneObject* colorBar = nullptr;
    SceneObject* decalBar = nullptr;
    ChiselButtonGroup* chiselGroup = nullptr;
    ColorPaintButtonGroup* colorGroup = nullptr;
    DecalPaintButtonGroup* decalGroup = nullptr;
    SceneObject* next = nullptr;
    SceneObject* reset = nullptr;
    SceneObject* result = nullptr;
    SceneObject* tryAgain = nullptr;
    EvaluatingPanel* panel = nullptr;
    Text* money = nullptr;
    CanvasController* controller = nullptr;
};

// Steps through a whole level without cutting. The HUD is read straight after each step with no
// frame in between, so the bars have to change within the step itself; WaitForSteps() comes in
// only where the piece moves or the score is being worked out.
TEST_F(HudTest, BarsAndControlsFollowTheStepsOfALevel) {
    Build();
    BuildHud();
    Frames(1);
    EXPECT_EQ(HudState(), "C+");
    EXPECT_FALSE(result->ActiveSelf());
    EXPECT_FALSE(panel->sceneObject().ActiveSelf());
    EXPECT_FALSE(tryAgain->ActiveSelf());
    EXPECT_EQ(money->GetText(), "$0");

    Next();
    EXPECT_EQ(HudState(), "--") << "nothing is offered while the piece moves to be painted";
    WaitForSteps();
    EXPECT_EQ(HudState(), "P+");
    // Going from colours to decals has no wait: the decal bar must be up as soon as the step is
    // taken.
    Next();
    EXPECT_EQ(HudState(), "D+");
    Next();
    EXPECT_EQ(HudState(), "--");
    EXPECT_FALSE(result->ActiveSelf()) << "the result waits for the score";
    WaitForSteps();
    // An uncut blank fails: only the try-again control is offered.
    EXPECT_TRUE(result->ActiveSelf());
    EXPECT_TRUE(panel->sceneObject().ActiveSelf());
    EXPECT_TRUE(tryAgain->ActiveSelf());
    EXPECT_EQ(HudState(), "--");

    // The step back is also checked without running a frame: the chisel bar returns and the result
    // disappears within the call.
    system->ResetState();  // try again
    EXPECT_EQ(HudState(), "C+");
    EXPECT_FALSE(tryAgain->ActiveSelf());
    EXPECT_FALSE(result->ActiveSelf());
}

TEST_F(HudTest, APassOffersNextAndResetAndShowsThePay) {
    Build();
    BuildHud();
    Frames(1);
    PlayLevel(0.4f);  // the first pattern's radius: a careful cut
    // Without pay the text checks below would compare "$0" with "$0" and prove little, so the test
    // stops here if the level did not pass.
    ASSERT_TRUE(levels->GetPlayerData().moneyScore > 0);
    EXPECT_EQ(HudState(), "-+");
    EXPECT_FALSE(tryAgain->ActiveSelf());
    EXPECT_EQ(money->GetText(), "$" + std::to_string(levels->GetPlayerData().moneyScore));
    // At 0.3 per second even a full bar needs about 3.3 seconds, so four are enough for any score
    // up to 1. The player began with $0, which is why the total can stand for the pay of this one
    // level.
    Seconds(4.0f);  // the bar has long arrived
    EXPECT_EQ(panel->rewardMoneyText->GetText(), "+ $" + std::to_string(levels->GetPlayerData().moneyScore))
        << "the panel ends on what was paid";
}

TEST_F(HudTest, ShowingTheChiselBarMakesItsFirstChiselAndButtonsReplaceIt) {
    Build();
    BuildHud(3);
    Frames(2);
    auto* turning = system->GetStateAs<TurningState>();
    ASSERT_NE(turning, nullptr);
    // The chisel is dereferenced from here on, so a missing one ends the test instead of crashing
    // it.
    ASSERT_NE(turning->Chisel(), nullptr);
    EXPECT_EQ(turning->Chisel()->Name(), "C0");
    EXPECT_EQ(Frame(chiselBar, 0)->color, kToolButtonSelected);
    EXPECT_EQ(Frame(chiselBar, 1)->color, kToolButtonDimmed);

    turning->Chisel()->SetPosition({0.3f, -1.1f, 0.0f});
    Frames(1);
    // Read back after a frame rather than taken from the literal above, so the comparison is with
    // where the old chisel really stood when it was replaced.
    const glm::vec3 at = turning->Chisel()->Position();
    Press(chiselBar, 2)->Click();
    Frames(1);
    EXPECT_EQ(turning->Chisel()->Name(), "C2");
    EXPECT_EQ(turning->Chisel()->Position(), at) << "the new chisel takes the old one's place";
    EXPECT_EQ(Frame(chiselBar, 2)->color, kToolButtonSelected);
    EXPECT_EQ(Frame(chiselBar, 0)->color, kToolButtonDimmed);

    // Four buttons, three chisels: the fourth has no record, does nothing and is never lit.
    EXPECT_EQ(chiselGroup->Records().size(), 3u);
    Press(chiselBar, 3)->Click();
    Frames(1);
    EXPECT_EQ(turning->Chisel()->Name(), "C2");
    // The press without a record must leave the selection alone as well as the chisel: the index
    // stays 2 and does not become 3.
    EXPECT_EQ(chiselGroup->SelectedIndex(), 2);
    EXPECT_NE(Frame(chiselBar, 3)->color, kToolButtonSelected);
}

TEST_F(HudTest, ColourAndDecalButtonsActOnlyOnTheirOwnStep) {
    Build();
    BuildHud();
    Frames(1);
    const glm::vec4 before = painter->color;
    // The call goes to the group directly, past the button of a hidden bar, so the refusal has to
    // come from the group and not from the button.
    colorGroup->SelectButton(2);  // pressed in the turning step: ignored
    EXPECT_EQ(painter->color, before);
    decalGroup->SelectButton(1);
    EXPECT_NE(painter->brushTexture, decalTable->GetDecalInfo(1)->texture);

    Next();
    WaitForSteps();
    EXPECT_EQ(painter->color, colorTable->GetColorInfo(0)->color) << "showing the bar picks its first colour";
    // Child 0 of the bar is the first button and its child 0 the icon, which takes the tint of the
    // colour it offers.
    EXPECT_EQ(colorBar->Child(0)->Child(0)->GetComponent<Image>()->color, colorTable->GetColorInfo(0)->color);
    Press(colorBar, 3)->Click();
    EXPECT_EQ(painter->color, colorTable->GetColorInfo(3)->color);

    Next();
    EXPECT_EQ(painter->brushTexture, decalTable->GetDecalInfo(0)->texture) << "the first decal is the stamp";
    // The painter still held Gold from the last press, so the decal step has to put white back or
    // the stamp would come out tinted.
    EXPECT_EQ(painter->color, glm::vec4(1.0f)) << "stamped untinted";
    Press(decalBar, 1)->Click();
    EXPECT_EQ(painter->brushTexture, decalTable->GetDecalInfo(1)->texture);
    Press(decalBar, 2)->Click();  // no third decal
    EXPECT_EQ(painter->brushTexture, decalTable->GetDecalInfo(1)->texture);
}

TEST_F(HudTest, MoneyTextIsTheAmountInPlainDecimal) {
    Build();
    BuildHud();
    // Zero checks that the text is not left empty, and 1000000 would show up digit grouping or an
    // exponent. No frame is run, so the text has to change during the notification.
    for (int amount : {0, 1250, 1000000}) {
        GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::UpdateMoney, amount);
        EXPECT_EQ(money->GetText(), "$" + std::to_string(amount));
    }
}

TEST_F(HudTest, DestroyingTheCanvasEmptiesTheBusForEveryone) {
    Build();
    BuildHud();
    // Shows that a listener was there to begin with; otherwise the checks after the destruction
    // would pass without meaning anything.
    ASSERT_TRUE(GUIEventDispatcher::Instance().HasEvent(GUIEventID::UpdateMoney));
    engine->Destroy(canvas);
    Frames(1);
    for (int i = 0; i <= 10; ++i) EXPECT_FALSE(GUIEventDispatcher::Instance().HasEvent(static_cast<GUIEventID>(i)));
    // Drops what the fixture recorded so far. If the list is still empty after the next
    // notification, the fixture's own listener has gone from the bus too, not just those of the
    // HUD.
    events.clear();
    GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::StartLevel);
    EXPECT_TRUE(events.empty());
}

// --- the result panel ------------------------------------------------------------------------

class PanelTest : public HeadlessRenderTest {
protected:
    void SetUp() override {
        // The base has to run first, because the engine used below comes from it. This fixture has
        // no canvas controller or play states, so the panel is driven by direct calls alone.
        HeadlessRenderTest::SetUp();
        SceneObject* o = engine->CreateObject("Panel");
        panel = o->AddComponent<EvaluatingPanel>();
        bar = engine->CreateObject("Bar", o)->AddComponent<Image>();
        accuracy = engine->CreateObject("Accuracy", o)->AddComponent<Text>();
        reward = engine->CreateObject("Reward", o)->AddComponent<Text>();
        panel->accuracyBarImage = bar;
        panel->accuracyText = accuracy;
        panel->rewardMoneyText = reward;
    }
    // Runs the routine to its end; the frames it took.
    int Fill(float a) {
        panel->StartEvaluating(a);
        int frames = 0;
        // A full bar takes about 200 frames at 60 per second, so the limit of 1000 is reached only
        // by a routine that does not end. The loop then gives up with IsFilling() still true,
        // which BarEnd reports instead of hanging.
        while (panel->IsFilling() && frames < 1000) {
            engine->RunFrames(1);
            ++frames;
        }
        return frames;
    }

    EvaluatingPanel* panel = nullptr;
    Image* bar = nullptr;
    Text* accuracy = nullptr;
    Text* reward = nullptr;
};

struct BarCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    float accuracy;
    const char* accuracyText;
    const char* rewardText;
};

class BarEnd : public PanelTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarEnd, EndsOnTheScoreAndWhatItPays) {
    const BarCase& c = GetParam();
    Fill(c.accuracy);
    EXPECT_FALSE(panel->IsFilling());
    // The score the bar should stop at: negative and non-finite input count as 0, so the
    // not_a_number case expects an empty bar. The bar may end up to kOvershoot past it because it
    // moves in steps, while the texts must match the score exactly.
    const float a = std::isfinite(c.accuracy) ? std::max(c.accuracy, 0.0f) : 0.0f;
    EXPECT_GE(bar->fillAmount, a);
    EXPECT_LE(bar->fillAmount, a + EvaluatingPanel::kOvershoot);
    EXPECT_EQ(accuracy->GetText(), c.accuracyText);
    EXPECT_EQ(reward->GetText(), c.rewardText);
}

// Pay is 500 times the score, and nothing up to and including 0.2: 0.5 gives 250, 0.2 gives 0.
// Halves go to the even number in both texts: 0.625 is 62.5% and 312.5, shown as 62 and 312, while
// 0.875 is 87.5% and 437.5, shown as 88 and 438. Both scores are exact in binary, so these are
// true ties.
INSTANTIATE_TEST_SUITE_P(Scores, BarEnd,
                         ::testing::Values(BarCase{"half", 0.5f, "Accuracy: 50%", "+ $250"},
                                           // 312.5 pays 312 (halves to even); the panel shows the same, not the 313 of
                                           // the bar's last step past the score.
                                           BarCase{"half_even_down", 0.625f, "Accuracy: 62%", "+ $312"},
                                           BarCase{"half_even_up", 0.875f, "Accuracy: 88%", "+ $438"},
                                           BarCase{"full", 1.0f, "Accuracy: 100%", "+ $500"},
                                           BarCase{"fail", 0.15f, "Accuracy: 15%", "+ $0"},
                                           BarCase{"exactly_the_threshold", 0.2f, "Accuracy: 20%", "+ $0"},
                                           BarCase{"nothing", 0.0f, "Accuracy: 0%", "+ $0"},
                                           BarCase{"not_a_number", std::nanf(""), "Accuracy: 0%", "+ $0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, BarRisesAtItsRateAndAFailNeverShowsPay) {
    const int frames = Fill(1.0f);
    // 0.3 per second: a full bar takes about 3.3 seconds.
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 1.0f / EvaluatingPanel::kFillRate, 0.05f);
    // A score just below the paying threshold of 0.2. The reward is checked after every frame,
    // since a text worked out from the moving bar could show pay for a moment and still end right.
    panel->StartEvaluating(0.18f);
    while (panel->IsFilling()) {
        engine->RunFrames(1);
        ASSERT_EQ(reward->GetText(), "+ $0") << "at bar " << bar->fillAmount;
    }
}

TEST_F(PanelTest, EveryEvaluationStartsFromNothing) {
    Fill(0.8f);
    // Makes sure there is an old reward to clear, as 0.8 pays 400.
    ASSERT_EQ(reward->GetText(), "+ $400");
    // A cut that emptied the profile scores 0: nothing of the last level may stay.
    Fill(0.0f);
    EXPECT_EQ(accuracy->GetText(), "Accuracy: 0%");
    EXPECT_EQ(reward->GetText(), "+ $0");
    EXPECT_EQ(bar->fillAmount, 0.0f);
    // A new score while one is still filling starts over too.
    panel->StartEvaluating(0.9f);
    // Half a second at 0.3 per second brings the bar to about 0.15, so the routine for 0.9 is
    // still running when the next score arrives.
    engine->RunFrames(30);
    panel->StartEvaluating(0.3f);
    // Checked before another frame is run. One frame's step is 0.005, so the limit leaves room for
    // a first step but not for the 0.15 reached before.
    EXPECT_LT(bar->fillAmount, 0.01f);
    // Starts over once more on top of the running routine, and the last score decides the pay: 0.3
    // times 500 is 150.
    Fill(0.3f);
    EXPECT_EQ(reward->GetText(), "+ $150");
}

// --- scene utilities -------------------------------------------------------------------------

struct ColorIndexCase {
    // Levels count from 1, but the cases also feed in zero and negative ones.
    int level;
    int size;
    // -1 stands for an empty cache, where there is no colour to choose.
    int index;
};

// The index is level minus one, modulo the size, brought into the non-negative range. Level 4 of 3
// gives 3 mod 3 = 0; level 0 gives -1, which wraps to 2; level -1 gives -2, which wraps to 1. A
// plain C++ remainder would leave the last two negative.
TEST(BackgroundColorIndex, LevelsCycleThroughTheCacheAndNeverIndexOutside) {
    const ColorIndexCase cases[] = {{1, 3, 0},  {3, 3, 2},       {4, 3, 0},       {10, 3, 0}, {0, 3, 2},
                                    {-1, 3, 1}, {INT_MIN, 3, 0}, {INT_MAX, 3, 0}, {5, 1, 0},  {1, 0, -1}};
    for (const ColorIndexCase& c : cases) {
        const int i = BackgroundColor::ColorIndex(c.level, c.size);
        EXPECT_EQ(i, c.index) << "level " << c.level << " of " << c.size;
        // With size 0 no index is in range, so the bounds are checked only for caches that hold
        // something.
        if (c.size > 0) {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, c.size);
        }
    }
    // INT_MIN - 1 in 64 bits is -2147483649, which is 0 modulo 3; INT_MAX - 1 is 2147483646 = 0 mod 3.
}

TEST_F(HudTest, BackgroundTakesTheColourOfEachLevelFromTheFirstStartOn) {
    // Has to come before Build() so that the saved level is there to be loaded. The temporary
    // stream closes at the end of the statement, so the text is on disk by then.
    std::ofstream(dataDir / PlayerData::kFileName) << R"({"levelIndex":2,"moneyScore":0})";
    Build();
    SceneObject* background = engine->CreateObject("Background");
    auto* renderer = background->AddComponent<MeshRenderer>();
    auto* colors = background->AddComponent<BackgroundColor>();
    // Filled before the first frame, because that frame already asks for a colour. Level 2 of
    // three colours takes index 1, the green one.
    colors->colorCache = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Frames(1);  // the play system's first frame starts level 2
    EXPECT_EQ(renderer->PropertyOverrides().GetColor("_Color"), glm::vec4(0, 1, 0, 1));
    // The background goes away while the bus lives on, so its listener has to be removed with it;
    // otherwise the notification below would call into a destroyed component.
    engine->Destroy(background);
    Frames(1);
    EXPECT_NO_FATAL_FAILURE(GUIEventDispatcher::Instance().NotifyEvent(GUIEventID::StartLevel));
}

TEST_F(HudTest, BackdropFillsTheViewExactly) {
    Camera* camera = Camera::Main();
    // No camera may exist yet, so that the one added next is the one the backdrop fits itself to.
    ASSERT_EQ(camera, nullptr);
    camera = AddCamera({1.0f, 2.0f, 3.0f});
    // A camera turned and moved off the origin, so a fit that ignored its position or rotation
    // would miss the corners.
    camera->sceneObject().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)));
    camera->fieldOfView = 50.0f;
    SceneObject* backdrop = engine->CreateObject("Backdrop");
    backdrop->AddComponent<BackgroundFitCamera>()->distanceToCamera = 40.0f;
    const Screen& s = engine->screen();
    // The backdrop's own square runs from -0.5 to 0.5, so adding 0.5 gives the fraction of the
    // screen: (-0.5, -0.5) must land on pixel (0, 0) and (0.5, 0.5) on (width, height). The third
    // corner rules out a picture with its axes swapped.
    for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)}) {
        const glm::vec3 p = camera->WorldToScreenPoint(backdrop->TransformPoint(glm::vec3(corner, 0.0f)));
        EXPECT_NEAR(p.x, (corner.x + 0.5f) * static_cast<float>(s.width), 0.05f);
        EXPECT_NEAR(p.y, (corner.y + 0.5f) * static_cast<float>(s.height), 0.05f);
        // The depth is the same 40 at all three corners, so the backdrop lies parallel to the view
        // plane and is not tilted.
        EXPECT_NEAR(p.z, 40.0f, 1e-3f);
    }
    // It faces the camera.
    EXPECT_GT(
        glm::dot(backdrop->TransformDirection({0, 0, 1}), camera->sceneObject().Position() - backdrop->Position()),
        0.0f);
}

TEST_F(HudTest, GraphicsLabelNamesTheInterfaceDrawnWith) {
    SceneObject* label = engine->CreateObject("Label");
    // The text comes first, since the component added after it writes to the text on the same
    // object.
    auto* text = label->AddComponent<Text>();
    label->AddComponent<TextShowGraphicPlatform>();
    Frames(1);
    // These tests draw with the null backend, so its name is the one to expect.
    EXPECT_EQ(text->GetText(), "Null");
}

}  // namespace
}  // namespace ww::test
