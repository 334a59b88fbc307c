#include "content/lathe/LatheHud.h"

#include "content/assets/Palette.h"
#include "content/assets/UiBuilders.h"
#include "content/lathe/LatheArt.h"
#include "content/lathe/LatheAudio.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Lathe/Play/BackgroundColor.h"
#include "game/Lathe/Play/BackgroundFitCamera.h"
#include "game/Lathe/Play/CanvasController.h"
#include "game/Lathe/Play/ChiselButtonGroup.h"
#include "game/Lathe/Play/ColorPaintButtonGroup.h"
#include "game/Lathe/Play/DecalPaintButtonGroup.h"
#include "game/Lathe/Play/EvaluatingPanel.h"
#include "game/Lathe/Play/EvaluatingState.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"
#include "game/Lathe/Play/PlaySystem.h"
#include "game/Lathe/Play/TextShowGraphicPlatform.h"
#include "game/Lathe/Play/TurningLevelManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ww {
namespace {

using namespace ui_build;
using palette::Hex;

constexpr float kTrayMargin = 30.0f;
constexpr float kTrayWidth = 1080.0f - 2.0f * kTrayMargin;  // on the reference canvas
constexpr float kTrayHeight = 196.0f;
constexpr float kTrayBottom = 36.0f;
constexpr float kControlsBottom = kTrayBottom + kTrayHeight + 28.0f;
// The top bar, left to right: money, level, and the other mode's button in the right corner.
constexpr float kMoneyLeft = 60.0f;
constexpr float kMoneyWidth = 340.0f;
constexpr float kTopGap = 30.0f;
constexpr glm::vec4 kStarUnearned{0.32f, 0.27f, 0.24f, 0.45f};

bool ShowsGraphicsApi() {
    const char* value = std::getenv("WW_SHOW_GRAPHICS_API");
    return value != nullptr && std::string_view(value) == "1";
}

// Every button of the HUD taps as it is pressed.
void TapSound() {
    if (Engine* engine = Engine::Current()) {
        if (LatheAudio* audio = LatheAudio::Find(*engine)) audio->Tap();
    }
}

Button* TappingButton(SceneObject& object) {
    auto* button = object.AddComponent<Button>();
    button->AddListener(TapSound);
    return button;
}

// A tool bar: a tray along the bottom holding one round button per table entry; the button
// group sits on the tray's "Buttons" child, whose children are the buttons (frame image, icon as
// first child). Hidden until its step begins.
template <class Group>
Group* ToolBar(SceneObject& canvas, const char* name, int count, const LatheArt& art, const Sprite& face,
               SceneObject*& barOut) {
    // The tray spans the screen less a margin, so a tall phone's narrower canvas does not cut its
    // ends off; the buttons share its width evenly.
    SceneObject* bar = Placed(canvas, name, {0.5f, 0.0f}, {0.0f, kTrayBottom}, {kTrayWidth, kTrayHeight}, {0.5f, 0.0f});
    RectTransform* trayRect = Rect(*bar);
    trayRect->anchorMin = {0.0f, 0.0f};
    trayRect->anchorMax = {1.0f, 0.0f};
    trayRect->sizeDelta.x = -2.0f * kTrayMargin;
    bar->SetActive(false);
    Sliced(*bar, art.toolbar, 1.2f);
    SceneObject* buttons = Node(*bar, "Buttons");
    Rect(*buttons)->Stretch(20.0f, 0.0f, 20.0f, 0.0f);
    const int n = std::max(count, 1);
    // Each button takes an equal slot of the tray; its round face keeps its aspect, so on a
    // narrower screen it shrinks with its slot rather than running into its neighbour.
    const float pitch = (kTrayWidth - 40.0f) / static_cast<float>(n);
    const float size = std::min(pitch - 10.0f, 168.0f);
    for (int i = 0; i < count; ++i) {
        SceneObject* button = Placed(*buttons, "Tool" + std::to_string(i), {0.0f, 0.5f}, {0.0f, 4.0f}, {-10.0f, size});
        RectTransform* slot = Rect(*button);
        slot->anchorMin.x = static_cast<float>(i) / static_cast<float>(n);
        slot->anchorMax.x = static_cast<float>(i + 1) / static_cast<float>(n);
        slot->sizeDelta.x = std::min(0.0f, size - pitch);
        Picture(*button, face, kToolButtonDimmed);
        SceneObject* icon = Stretched(*button, "Icon", 0.16f * size);
        Picture(*icon, Sprite{})->raycastTarget = false;
        TappingButton(*button);
    }
    barOut = bar;
    return buttons->AddComponent<Group>();
}

SceneObject* Pill(SceneObject& canvas, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                  glm::vec2 pivot, const LatheArt& art) {
    SceneObject* pill = Placed(canvas, name, anchor, pos, size, pivot);
    Sliced(*pill, art.pill, 1.2f)->raycastTarget = false;
    return pill;
}

// Texts and looks that follow the steps but decide nothing: the hint line, the next control's
// caption, the verdict's title and the money pill's bounce.
struct StepLooks {
    Handle<Text> hint;
    Handle<Text> nextCaption;
    Handle<Text> resultTitle;
    Handle<Text> level;
    Handle<SceneObject> nextButton, resetButton, stars;
    std::vector<Handle<Image>> starImages;  // left to right
    float accuracy = 0.0f;                  // of the evaluation under way
    Handle<Animator> coin;
    Handle<SceneObject> confirm;  // the question before a pass is taken back
    Handle<Text> confirmMessage;
};

void FollowSteps(const std::shared_ptr<StepLooks>& looks) {
    GUIEventDispatcher& bus = GUIEventDispatcher::Instance();
    auto set = [](const Handle<Text>& text, const char* s) {
        if (Text* t = text.Get()) t->SetText(s);
    };
    auto on = [&bus, looks](GUIEventID id, std::function<void(StepLooks&)> fn) {
        bus.RegisterEvent(id, [looks, fn](const std::any&) { fn(*looks); });
    };
    on(GUIEventID::StartLevel, [set](StepLooks& l) {
        set(l.hint, "");
        if (Text* t = l.level.Get()) {
            t->SetText("LEVEL " + std::to_string(TurningLevelManager::Instance()->GetPlayerData().levelIndex));
        }
        if (SceneObject* s = l.stars.Get()) s->SetActive(false);
        if (SceneObject* c = l.confirm.Get()) c->SetActive(false);
    });
    on(GUIEventID::EnterTurning, [set](StepLooks& l) {
        set(l.hint, "Cut the wood to the shape");
        set(l.nextCaption, "DONE");
    });
    on(GUIEventID::ExitTurning, [set](StepLooks& l) { set(l.hint, ""); });
    on(GUIEventID::EnterColorPainting, [set](StepLooks& l) {
        set(l.hint, "Paint your piece!");
        set(l.nextCaption, "DONE");
    });
    on(GUIEventID::EnterDecalPainting, [set](StepLooks& l) {
        set(l.hint, "Tap to add stickers");
        set(l.nextCaption, "FINISH");
    });
    on(GUIEventID::ExitDecalPainting, [set](StepLooks& l) { set(l.hint, ""); });
    bus.RegisterEvent(GUIEventID::StartEvaluating,
                      [looks](const std::any& param) { looks->accuracy = GUIEventParam<float>(param); });
    on(GUIEventID::StartEvaluating, [set](StepLooks& l) {
        set(l.resultTitle, "YOUR RESULT");
        // The step controls wait for the verdict out of sight.
        for (const auto& b : {l.nextButton, l.resetButton}) {
            if (SceneObject* o = b.Get()) o->SetActive(false);
        }
    });
    on(GUIEventID::CanRestartOrGoNext, [set](StepLooks& l) {
        const int earned = LatheStars(l.accuracy);
        // The title says what the stars say.
        set(l.resultTitle, earned >= 3 ? "SUPERB!" : (earned == 2 ? "WELL DONE!" : "PASSED!"));
        set(l.nextCaption, "NEXT");
        for (const auto& b : {l.nextButton, l.resetButton}) {
            if (SceneObject* o = b.Get()) o->SetActive(true);
        }
        if (SceneObject* s = l.stars.Get()) s->SetActive(true);
        // The stars earned shine; the others stay grey, showing what a better cut gets.
        for (std::size_t i = 0; i < l.starImages.size(); ++i) {
            if (Image* star = l.starImages[i].Get())
                star->color = static_cast<int>(i) < earned ? glm::vec4(1.0f) : kStarUnearned;
        }
    });
    on(GUIEventID::LetTryAgain, [set](StepLooks& l) { set(l.resultTitle, "NOT QUITE!"); });
    on(GUIEventID::UpdateMoney, [](StepLooks& l) {
        if (Animator* a = l.coin.Get()) a->SetTrigger("Bump");
    });
}

void NextStep() {
    if (PlaySystem* system = PlaySystem::Instance()) system->CreateOrChangeToNextState();
}
void ResetStep() {
    if (PlaySystem* system = PlaySystem::Instance()) system->ResetState();
}

// A reset undoes the step at once, but after a pass it takes back the pay, the level and the
// piece: that waits for a yes.
void ResetPressed(const StepLooks& looks) {
    PlaySystem* system = PlaySystem::Instance();
    const auto* evaluating = system ? system->GetStateAs<EvaluatingState>() : nullptr;
    SceneObject* confirm = looks.confirm.Get();
    if (evaluating == nullptr || !evaluating->AcceptsSteps() || !evaluating->PlayerPassed() || confirm == nullptr) {
        ResetStep();
        return;
    }
    if (Text* message = looks.confirmMessage.Get()) {
        message->SetText("Turn this level again?\nThe $" + std::to_string(evaluating->Reward()) +
                         " it paid goes back.");
    }
    confirm->SetActive(true);
}

// The question: a dimmed screen over everything (the mode button too) with the choice on a card.
// Keep is the big, friendly answer; Redo does what the reset button asked.
SceneObject* BuildResetConfirm(SceneObject& hud, const LatheArt& a, StepLooks& looks) {
    SceneObject* canvas = Node(hud, "ResetConfirmCanvas");
    canvas->AddComponent<Canvas>()->sortOrder = 40;
    Stretched(*canvas, "Dim")->AddComponent<Image>()->color = Hex(0x2A1A10, 0.55f);
    SceneObject* card = Placed(*canvas, "ResetConfirmPanel", {0.5f, 0.5f}, {0.0f, 40.0f}, {880.0f, 620.0f});
    Sliced(*card, a.panel, 1.3f);
    SceneObject* ribbon = Placed(*card, "Ribbon", {0.5f, 1.0f}, {0.0f, 0.0f}, {700.0f, 150.0f});
    Sliced(*ribbon, a.ribbon, 1.3f)->raycastTarget = false;
    Label(*Stretched(*ribbon, "Title", 22.0f), "START OVER?", 66.0f, palette::kCream, 5.0f);
    Text* message =
        Label(*Placed(*card, "Message", {0.5f, 0.56f}, {0.0f, 0.0f}, {780.0f, 200.0f}), "", 50.0f, palette::kInk);
    message->wordWrap = true;
    looks.confirmMessage = message;

    const auto answer = [&](const char* name, float x, const Sprite& face, const char* caption) {
        SceneObject* b = Placed(*card, name, {0.5f, 0.0f}, {x, 60.0f}, {360.0f, 160.0f}, {0.5f, 0.0f});
        Sliced(*Stretched(*b, "Face"), face, 1.4f);
        Label(*Stretched(*b, "Caption", 16.0f), caption, 62.0f, palette::kCream, 5.0f);
        return TappingButton(*b);
    };
    const Handle<SceneObject> self(canvas);
    answer("KeepButton", 195.0f, a.nextFace, "KEEP")->AddListener([self] {
        if (SceneObject* c = self.Get()) c->SetActive(false);
    });
    answer("ConfirmResetButton", -195.0f, a.tryAgainFace, "REDO")->AddListener([self] {
        if (SceneObject* c = self.Get()) c->SetActive(false);
        ResetStep();
    });
    canvas->SetActive(false);
    looks.confirm = canvas;
    return canvas;
}

}  // namespace

int LatheStars(float accuracy) {
    if (!(accuracy > EvaluatingState::kPassThreshold)) return 0;
    if (accuracy >= kThreeStarScore) return 3;
    return accuracy >= kTwoStarScore ? 2 : 1;
}

namespace {

// Money, level and hint along the top, and the developer's graphics label in the corner. Returns
// the money's text, which the controller keeps up to date.
Text* BuildTopBar(SceneObject& canvas, const LatheArt& a, StepLooks& looks) {
    SceneObject* money =
        Pill(canvas, "MoneyPill", {0.0f, 1.0f}, {kMoneyLeft, -48.0f}, {kMoneyWidth, 112.0f}, {0.0f, 1.0f}, a);
    SceneObject* coin = Placed(*money, "Coin", {0.0f, 0.5f}, {-34.0f, 0.0f}, {136.0f, 136.0f}, {0.0f, 0.5f});
    Picture(*coin, a.coin)->raycastTarget = false;
    looks.coin = coin->AddComponent<Animator>(PunchOnTrigger("Bump", 1.25f, 0.95f, 0.3f));
    SceneObject* moneyTextObject = Node(*money, "MoneyText");
    Rect(*moneyTextObject)->Stretch(112.0f, 4.0f, 22.0f, 0.0f);
    Text* moneyText = Label(*moneyTextObject, "$0", 60.0f, palette::kInk);

    // The level follows the money from the left rather than from the centre: on a tall phone the
    // canvas narrows and a centred pill would run into the money, while the corner on the right
    // stays free for the mode button.
    SceneObject* level = Pill(canvas, "LevelPill", {0.0f, 1.0f}, {kMoneyLeft + kMoneyWidth + kTopGap, -52.0f},
                              {290.0f, 104.0f}, {0.0f, 1.0f}, a);
    looks.level = Label(*Stretched(*level, "LevelText", 10.0f), "LEVEL 1", 50.0f, palette::kInk);

    SceneObject* hint = Placed(canvas, "Hint", {0.5f, 1.0f}, {0.0f, -232.0f}, {980.0f, 96.0f});
    looks.hint = Label(*hint, "", 58.0f, palette::kCream, 5.0f);

    SceneObject* platform =
        Placed(canvas, "GraphicsLabel", {1.0f, 0.0f}, {-14.0f, 6.0f}, {320.0f, 26.0f}, {1.0f, 0.0f});
    Text* platformText = Label(*platform, "", 22.0f, Hex(0x4A3222, 0.35f));
    platformText->horizontalAlign = HorizontalAlign::Right;
    platform->AddComponent<TextShowGraphicPlatform>();
    // A developer's aid, not the player's: there only when asked for (WW_SHOW_GRAPHICS_API=1).
    platform->SetActive(ShowsGraphicsApi());

    return moneyText;
}

void BuildToolBars(SceneObject& canvas, const LatheArt& a, const LatheHudTables& tables, LatheHudParts& parts) {
    const int chiselCount = tables.chisels ? tables.chisels->Count() : 0;
    const int colorCount = tables.colors ? tables.colors->Count() : 0;
    const int decalCount = tables.decals ? tables.decals->Count() : 0;
    ToolBar<ChiselButtonGroup>(canvas, "ChiselTools", chiselCount, a, a.slot, parts.turningTools)->chiselTabel =
        tables.chisels;
    ToolBar<ColorPaintButtonGroup>(canvas, "ColorTools", colorCount, a, a.slot, parts.colorTools)->colorTable =
        tables.colors;
    ToolBar<DecalPaintButtonGroup>(canvas, "DecalTools", decalCount, a, a.slot, parts.decalTools)->decalTable =
        tables.decals;
    // A colour button shows its paint as a glossy blob.
    if (SceneObject* buttons = parts.colorTools->Find("Buttons")) {
        for (SceneObject* button : buttons->Children()) {
            if (Image* icon = button->Child(0)->GetComponent<Image>()) icon->sprite = a.swatch;
        }
    }
}

SceneObject* BuildResetButton(SceneObject& canvas, const LatheArt& a, const std::shared_ptr<StepLooks>& looks) {
    SceneObject* reset =
        Placed(canvas, "ResetButton", {0.0f, 0.0f}, {50.0f, kControlsBottom}, {170.0f, 170.0f}, {0.0f, 0.0f});
    Picture(*reset, a.resetFace);
    Picture(*Stretched(*reset, "Icon", 38.0f), a.resetIcon)->raycastTarget = false;
    TappingButton(*reset)->AddListener([looks] { ResetPressed(*looks); });
    return reset;
}

SceneObject* BuildNextButton(SceneObject& canvas, const LatheArt& a, StepLooks& looks) {
    SceneObject* next =
        Placed(canvas, "NextButton", {1.0f, 0.0f}, {-50.0f, kControlsBottom}, {380.0f, 170.0f}, {1.0f, 0.0f});
    Sliced(*Stretched(*next, "Face"), a.nextFace, 1.4f);
    looks.nextCaption = Label(*Placed(*next, "Caption", {0.42f, 0.56f}, {0.0f, 0.0f}, {250.0f, 96.0f}), "DONE", 66.0f,
                              palette::kCream, 5.0f);
    Picture(*Placed(*next, "Arrow", {0.84f, 0.56f}, {0.0f, 0.0f}, {92.0f, 92.0f}), a.arrow)->raycastTarget = false;
    TappingButton(*next)->AddListener(NextStep);
    return next;
}

// The ribbon with the verdict and its stars, shown after the evaluation.
SceneObject* BuildResult(SceneObject& canvas, const LatheArt& a, StepLooks& looks) {
    SceneObject* result = Placed(canvas, "ResultText", {0.5f, 1.0f}, {0.0f, -200.0f}, {780.0f, 150.0f}, {0.5f, 1.0f});
    Sliced(*result, a.ribbon, 1.3f)->raycastTarget = false;
    looks.resultTitle = Label(*Stretched(*result, "Title", 22.0f), "YOUR RESULT", 70.0f, palette::kCream, 5.0f);
    SceneObject* stars = Placed(*result, "Stars", {0.5f, 0.0f}, {0.0f, -20.0f}, {520.0f, 150.0f}, {0.5f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * 170.0f;
        SceneObject* star = Placed(*stars, "Star" + std::to_string(i), {0.5f, 0.5f}, {x, i == 1 ? 10.0f : -10.0f},
                                   glm::vec2(i == 1 ? 150.0f : 118.0f));
        star->SetLocalEulerAngles({0.0f, 0.0f, i == 0 ? 12.0f : (i == 2 ? -12.0f : 0.0f)});
        Image* picture = Picture(*star, a.star);
        picture->raycastTarget = false;
        looks.starImages.emplace_back(picture);
    }
    looks.stars = stars;
    result->SetActive(false);

    return result;
}

EvaluatingPanel* BuildEvaluatingCard(SceneObject& canvas, const LatheArt& a) {
    // Hung from just above the screen's middle, where the lathe's axis runs: the card covers the
    // empty centres while the finished piece stands beside its pattern above it.
    SceneObject* card = Placed(canvas, "EvaluatingPanel", {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 330.0f}, {0.5f, 1.0f});
    Sliced(*card, a.panel, 1.3f);
    auto* panel = card->AddComponent<EvaluatingPanel>();
    SceneObject* accuracy = Placed(*card, "AccuracyText", {0.5f, 1.0f}, {0.0f, -34.0f}, {760.0f, 86.0f}, {0.5f, 1.0f});
    panel->accuracyText = Label(*accuracy, "Accuracy: 0%", 62.0f, palette::kInk);
    SceneObject* barBack = Placed(*card, "AccuracyBar", {0.5f, 0.5f}, {0.0f, 0.0f}, {780.0f, 74.0f});
    Sliced(*barBack, a.barBack, 1.0f)->raycastTarget = false;
    SceneObject* fill = Stretched(*barBack, "Fill", 8.0f);
    Image* fillImage = Sliced(*fill, a.barFill, 1.0f);
    fillImage->raycastTarget = false;
    fillImage->fillAmount = 0.0f;
    panel->accuracyBarImage = fillImage;
    // Where a pass begins.
    const float passAt = EvaluatingState::kPassThreshold;
    SceneObject* mark = Placed(*barBack, "PassMark", {passAt, 0.5f}, {0.0f, 0.0f}, {8.0f, 94.0f});
    mark->AddComponent<Image>()->color = Hex(0xFFF6E6, 0.9f);
    mark->GetComponent<Image>()->raycastTarget = false;
    // Where the second and the third star begin: a tick on the bar with small stars under it.
    for (const auto& [score, count] : {std::pair{kTwoStarScore, 2}, std::pair{kThreeStarScore, 3}}) {
        const std::string name = "StarMark" + std::to_string(count);
        SceneObject* tick = Placed(*barBack, name, {score, 0.5f}, {0.0f, 0.0f}, {6.0f, 94.0f});
        tick->AddComponent<Image>()->color = Hex(0xFFF6E6, 0.75f);
        tick->GetComponent<Image>()->raycastTarget = false;
        for (int k = 0; k < count; ++k) {
            const float x = (static_cast<float>(k) - 0.5f * static_cast<float>(count - 1)) * 26.0f;
            SceneObject* small =
                Placed(*barBack, name + "Star" + std::to_string(k), {score, 0.0f}, {x, -20.0f}, {28.0f, 28.0f});
            Picture(*small, a.star)->raycastTarget = false;
        }
    }
    // The coin, then the reward reading on from it.
    SceneObject* reward = Placed(*card, "RewardText", {0.5f, 0.0f}, {-52.0f, 16.0f}, {420.0f, 86.0f}, {0.0f, 0.0f});
    panel->rewardMoneyText = Label(*reward, "+ $0", 64.0f, palette::kGoldDeep, 0.0f);
    panel->rewardMoneyText->horizontalAlign = HorizontalAlign::Left;
    Picture(*Placed(*card, "RewardCoin", {0.5f, 0.0f}, {-104.0f, 18.0f}, {84.0f, 84.0f}, {0.5f, 0.0f}), a.coin)
        ->raycastTarget = false;
    card->SetActive(false);
    return panel;
}

SceneObject* BuildTryAgainButton(SceneObject& canvas, const LatheArt& a) {
    SceneObject* tryAgain =
        Placed(canvas, "TryAgainButton", {0.5f, 0.0f}, {0.0f, kControlsBottom - 10.0f}, {560.0f, 180.0f}, {0.5f, 0.0f});
    Sliced(*Stretched(*tryAgain, "Face"), a.tryAgainFace, 1.4f);
    Label(*Placed(*tryAgain, "Caption", {0.56f, 0.56f}, {0.0f, 0.0f}, {380.0f, 100.0f}), "TRY AGAIN", 66.0f,
          palette::kCream, 5.0f);
    Picture(*Placed(*tryAgain, "Icon", {0.14f, 0.56f}, {0.0f, 0.0f}, {96.0f, 96.0f}), a.resetIcon)->raycastTarget =
        false;
    TappingButton(*tryAgain)->AddListener(ResetStep);
    tryAgain->AddComponent<Animator>(Breathing(0.04f, 1.2f));
    tryAgain->SetActive(false);
    return tryAgain;
}

}  // namespace

LatheHudParts BuildLatheHud(SceneObject& hud, std::shared_ptr<const LatheArt> art, const LatheHudTables& tables) {
    LatheHudParts parts;
    const LatheArt& a = *art;
    SceneObject* canvas = Node(hud, "LatheCanvas");
    // Built switched off: the controller registers (on creation) once every reference is set.
    canvas->SetActive(false);
    canvas->AddComponent<Canvas>()->sortOrder = 10;
    parts.canvas = canvas;
    auto looks = std::make_shared<StepLooks>();

    Text* moneyText = BuildTopBar(*canvas, a, *looks);
    BuildToolBars(*canvas, a, tables, parts);
    SceneObject* reset = BuildResetButton(*canvas, a, looks);
    SceneObject* next = BuildNextButton(*canvas, a, *looks);
    SceneObject* result = BuildResult(*canvas, a, *looks);
    EvaluatingPanel* panel = BuildEvaluatingCard(*canvas, a);
    SceneObject* tryAgain = BuildTryAgainButton(*canvas, a);
    parts.resetButton = reset;
    parts.nextButton = next;
    parts.panel = panel;
    parts.tryAgainButton = tryAgain;

    // --- the conductor -------------------------------------------------------------------------
    auto* controller = canvas->AddComponent<CanvasController>();
    controller->turningToolsGroup = parts.turningTools;
    controller->colorPaintingToolsGroup = parts.colorTools;
    controller->decalPaintingToolsGroup = parts.decalTools;
    controller->nextStateButton = next;
    controller->resetStateButton = reset;
    controller->resultText = result;
    controller->evaluatingPanel = panel;
    controller->tryAgain = tryAgain;
    controller->moneyText = moneyText;
    parts.controller = controller;
    looks->nextButton = next;
    looks->resetButton = reset;
    canvas->SetActive(true);
    parts.resetConfirm = BuildResetConfirm(hud, a, *looks);
    // After the controller, so its reactions come first within each event.
    FollowSteps(looks);
    return parts;
}

SceneObject* BuildLatheBackground(Engine& engine, const LatheArt& art, std::vector<glm::vec4> colors) {
    SceneObject* background = engine.CreateObject("Background");
    background->SetActive(false);
    auto* renderer = background->AddComponent<MeshRenderer>();
    renderer->mesh = art.quad;
    renderer->material = art.background;
    background->AddComponent<BackgroundFitCamera>();
    background->AddComponent<BackgroundColor>()->colorCache = std::move(colors);
    background->SetActive(true);
    return background;
}

}  // namespace ww
