#include "game/MergeBoard/TutorialManager.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridElement.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

#include <cmath>
#include <map>

namespace ww {
namespace {

void Show(const Handle<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.Get()) o->SetActive(shown);
}

// Where the hand's fingertip goes to cover `tool` on screen: on the camera's line of sight
// through the tool, at the hand's depth (straight in front would drift off it in perspective).
glm::vec3 HandPointOver(const MergableController& tool) {
    // The cell, not the tool: a tool just released may still be sliding onto it.
    const GridElement* cell = tool.currentGridElement.Get();
    const glm::vec3 at = cell ? cell->sceneObject().Position() : tool.sceneObject().Position();
    const Camera* camera = Camera::Main();
    if (!camera) return glm::vec3(at.x, at.y, TutorialManager::kHandZ);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(camera->WorldToScreenPoint(at)));
    if (std::abs(ray.direction.z) < 1e-6f) return glm::vec3(at.x, at.y, TutorialManager::kHandZ);
    return ray.GetPoint((TutorialManager::kHandZ - ray.origin.z) / ray.direction.z);
}

bool Resting(const MergableController& tool) {
    return tool.mergableItemState == MergableItemState::ONGRID && tool.currentGridElement.Get() != nullptr;
}

}  // namespace

void TutorialManager::OnCreate() {
    Run().TutorialState = GameStores::Save().GetInt(SaveKeys::TutorialState, 0);
    if (Run().TutorialState != 0) purchasePrice_ = GameStores::Save().GetInt(SaveKeys::FirstPurchasePrice, 0);
    _UIManager = engine().FindObjectOfType<UIManager>(true);
    // Wiped at creation rather than on the first frame: the start-up routine, the layout and
    // the HUD all read the stores on their first frame, in an order the engine chooses, and must
    // all see the fresh state. Managers that already read at creation are reset by the wipe.
    if (Run().TutorialState != 0) return;
    // The level reached stays: a save without a tutorial state but with a level is what the
    // level ends of earlier versions left (they wiped all else), and the player keeps that level.
    const int reached = GameStores::Save().GetInt(SaveKeys::CurrentLevel, 1);
    LevelManager::ClearProgress();
    if (reached > LevelManager::RunValues{}.CurrentLevel) {
        LevelManager::Run().CurrentLevel = reached;
        GameStores::Save().Set(SaveKeys::CurrentLevel, reached);
        if (UIManager* ui = _UIManager.Get()) ui->ChangeChiselImage();
    }
}

void TutorialManager::OnStart() {
    // Any value but 0 counts as finished: a damaged entry must never wipe a player's progress.
    Show(columnHint, false);
    if (Run().TutorialState != 0) {
        Show(_hand, false);
        if (!GuidesToAPurchase()) sceneObject().SetActive(false);
        return;
    }
    FirstStage();
}

void TutorialManager::FirstStage() {
    StartRoutine(FirstStageCor());
}

Routine TutorialManager::FirstStageCor() {
    Show(_hand, false);  // it appears with the gesture
    Show(handDropButton, true);
    if (UIManager* ui = _UIManager.Get()) {
        if (SceneObject* deal = ui->DealButtonObject()) deal->SetActive(false);
    }
    // Drop, the stage, and its return (which shows Deal with its hand) come in between.
    co_await WaitUntil{[this] { return isDealButtonPressed; }};
    StartGesture(kFirstLoopId);
}

void TutorialManager::OnUpdate() {
    if (GuidesToAPurchase()) {
        GuideToAPurchase();
        return;
    }
    // The first drop (the only one before the purchase) tells what a drop does.
    // The board is away while the tools are on the stage.
    const GridParent* board = isDealButtonPressed ? nullptr : engine().FindObjectOfType<GridParent>(true);
    Show(columnHint, board && !board->sceneObject().ActiveSelf());
    if (!isDealButtonPressed) return;
    const Input& input = engine().input();
    if (input.GetPointerDown()) Show(_hand, false);
    if (input.GetPointerUp()) {
        TweenSystem& tweens = TweenSystem::Of(engine());
        tweens.Kill(kFirstLoopId);
        tweens.Kill(kRestartLoopId);
        StartGesture(kRestartLoopId);
    }
}

std::vector<MergableController*> TutorialManager::GestureTools() const {
    const MergableManager* manager = MergableManager::Instance();
    if (!manager) return {};
    std::vector<MergableController*> resting;
    for (MergableController* tool : manager->LiveMergables()) {
        if (Resting(*tool)) resting.push_back(tool);
    }
    std::map<int, MergableController*> firstOfTier;
    for (MergableController* tool : resting) {
        auto [it, added] = firstOfTier.emplace(tool->Tier(), tool);
        if (!added) return {it->second, tool};
    }
    if (resting.size() > 2) resting.resize(2);
    return resting;
}

void TutorialManager::StartGesture(std::string_view id) {
    SceneObject* hand = _hand.Get();
    if (!hand) return;
    const std::vector<MergableController*> tools = GestureTools();
    if (tools.empty()) {
        hand->SetActive(false);  // pointing at nothing would only puzzle
        return;
    }
    hand->SetPosition(HandPointOver(*tools[0]));
    hand->SetActive(true);
    if (tools.size() < 2) return;
    Tweens::Move(hand, HandPointOver(*tools[1]), 1.0f,
                 {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Yoyo, .id = id});
}

void TutorialManager::EndFirstStage() {
    if (UIManager* ui = _UIManager.Get()) {
        if (SceneObject* drop = ui->DropButtonObject()) drop->SetActive(true);
        // A merge before the stage returned (a restored pair) leaves Deal hidden otherwise.
        if (SceneObject* deal = ui->DealButtonObject()) deal->SetActive(true);
    }
    // The button hands live on the HUD, not below this object: they would stay up.
    Show(handDropButton, false);
    Show(handDealButton, false);
    TweenSystem& tweens = TweenSystem::Of(engine());
    tweens.Kill(kFirstLoopId);
    tweens.Kill(kRestartLoopId);
    Show(_hand, false);
    Show(columnHint, false);
    Run().TutorialState = 1;
    purchasePrice_ = GoldManager::Run().dealPrice;
    {
        const auto step = GameStores::Action();
        GameStores::Save().Set(SaveKeys::TutorialState, 1);
        GameStores::Save().Set(SaveKeys::FirstPurchasePrice, purchasePrice_);
    }
    GuideToAPurchase();
}

void TutorialManager::GuideToAPurchase() {
    if (GoldManager::Run().dealPrice != purchasePrice_) {
        EndGuide();
        return;
    }
    // Only while the board is at rest: in a drop and at a level end the buttons are away.
    const UIManager* ui = _UIManager.Get();
    const bool atRest = ui && ui->IsCanvasOpen(CanvasTypes::ButtonCanvas) && !ui->IsBoardRestoring();
    const bool covered = GoldManager::Run().currentGold >= GoldManager::Run().dealPrice;
    Show(handDropButton, atRest && !covered);
    Show(handDealButton, atRest && covered);
}

void TutorialManager::EndGuide() {
    Show(handDropButton, false);
    Show(handDealButton, false);
    purchasePrice_ = 0;
    GameStores::Save().Set(SaveKeys::FirstPurchasePrice, 0);
    sceneObject().SetActive(false);
}

}  // namespace ww
