/*
 * Turns GUI events into visibility and interactability changes on the HUD objects. Creation
 * registers all handlers on the bus; from then on control comes only from events, and the handlers
 * share no state beyond the editor references and the objects behind them. A level start hides
 * what the steps and the evaluation show, and each step's enter and exit events then switch its
 * bar and the two state buttons. A reference that is not set is skipped.
 */
#include "game/Lathe/Play/CanvasController.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Lathe/Play/EvaluatingPanel.h"
#include "game/Lathe/Play/GUIEventDispatcher.h"

namespace ww {
namespace {

void SetActive(const Handle<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void CanvasController::OnCreate() {
    GUIEventDispatcher& bus = GUIEventDispatcher::Instance();
    // The order matters within an id: a bar is shown before the controls come alive, the result
    // text before the panel.
    bus.RegisterEvent(GUIEventID::StartLevel, this, &CanvasController::OnStartLevel);
    using Bar = Handle<SceneObject> CanvasController::*;
    // One row per play step. The bar is a pointer to member, so its handle is read when an event
    // fires, not when the handler is registered.
    const struct {
        GUIEventID enter, exit;
        Bar bar;
    } steps[] = {
        {GUIEventID::EnterTurning, GUIEventID::ExitTurning, &CanvasController::turningToolsGroup},
        {GUIEventID::EnterColorPainting, GUIEventID::ExitColorPainting, &CanvasController::colorPaintingToolsGroup},
        {GUIEventID::EnterDecalPainting, GUIEventID::ExitDecalPainting, &CanvasController::decalPaintingToolsGroup}};
    // The lambdas hold a handle instead of a bare pointer and check it at each call, doing nothing
    // when it yields no controller.
    Handle<CanvasController> self(this);
    auto showBar = [self](Bar bar, bool show) {
        return [self, bar, show](const std::any&) {
            if (CanvasController* c = self.Get()) SetActive(c->*bar, show);
        };
    };
    auto enableButtons = [self](bool flag) {
        return [self, flag](const std::any&) {
            if (CanvasController* c = self.Get()) c->EnableStateButtons(flag);
        };
    };
    for (const auto& step : steps) bus.RegisterEvent(step.enter, showBar(step.bar, true));
    for (const auto& step : steps) bus.RegisterEvent(step.exit, showBar(step.bar, false));
    for (const auto& step : steps) bus.RegisterEvent(step.enter, enableButtons(true));
    for (const auto& step : steps) bus.RegisterEvent(step.exit, enableButtons(false));
    bus.RegisterEvent(GUIEventID::StartEvaluating, [self](const std::any&) {
        if (CanvasController* c = self.Get()) SetActive(c->resultText, true);
    });
    bus.RegisterEvent(GUIEventID::StartEvaluating, this, &CanvasController::OnStartEvaluating);
    bus.RegisterEvent(GUIEventID::UpdateMoney, this, &CanvasController::OnUpdateMoney);
    // A step's exit switches both buttons off, so this event makes them usable again without
    // another step being entered.
    bus.RegisterEvent(GUIEventID::CanRestartOrGoNext, enableButtons(true));
    bus.RegisterEvent(GUIEventID::LetTryAgain, [self](const std::any&) {
        if (CanvasController* c = self.Get()) SetActive(c->tryAgain, true);
    });
}

void CanvasController::OnDestroy() {
    GUIEventDispatcher::Instance().ClearEvent();
}

// Changes only whether the buttons react, not whether they are visible; visibility is set in
// OnStartLevel.
void CanvasController::EnableStateButtons(bool flag) {
    for (const Handle<SceneObject>* control : {&nextStateButton, &resetStateButton}) {
        if (SceneObject* o = control->Get()) {
            if (auto* button = o->GetComponent<Button>()) button->interactable = flag;
        }
    }
}

// Shows both state buttons but leaves their interactable flag alone; that waits for the enter
// event of a step.
void CanvasController::OnStartLevel(const std::any&) {
    SetActive(turningToolsGroup, false);
    SetActive(colorPaintingToolsGroup, false);
    SetActive(decalPaintingToolsGroup, false);
    SetActive(nextStateButton, true);
    SetActive(resetStateButton, true);
    SetActive(resultText, false);
    if (EvaluatingPanel* panel = evaluatingPanel.Get()) {
        // What the last level showed goes: the next evaluation starts from nothing.
        panel->ShowStart();
        panel->sceneObject().SetActive(false);
    }
    SetActive(tryAgain, false);
}

// The panel's object is activated before the evaluation starts, because OnStartLevel left it
// inactive.
void CanvasController::OnStartEvaluating(const std::any& param) {
    EvaluatingPanel* panel = evaluatingPanel.Get();
    if (!panel) return;
    panel->sceneObject().SetActive(true);
    panel->StartEvaluating(GUIEventParam<float>(param, 0.0f));
}

void CanvasController::OnUpdateMoney(const std::any& param) {
    if (Text* text = moneyText.Get()) text->SetText(MoneyCaption(GUIEventParam<int>(param, 0)));
}

}  // namespace ww
