/*
 * Keeps the merge HUD in step with the game and turns presses of Deal and Drop into game actions.
 * Amounts, canvases and the grey cover follow events from the bus; Drop's pressable state is
 * recomputed late in the frame from the last request heard and the spawner's restoring flag. A
 * Deal press asks for a tool over the bus, judges success by the tool count and only then takes
 * gold. A Drop press changes the board's state first and announces the drop afterwards. Widgets
 * are checked at use, so an absent one skips its own step.
 */
#include "game/MergeBoard/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Analytics/VexoAnalytics.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/MergeBoard/GoldManager.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/GridParent.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/MergableSpawner.h"
#include "game/MergeBoard/TutorialManager.h"
#include "game/Periphery/AudioManager.h"

namespace ww {
namespace {
// The purchase's pop, as loud as the game's other button sounds.
constexpr float kPurchaseVolume = 0.5f;

void PlaySound(AudioManager::AudioEnums sound, float volume) {
    if (AudioManager* audio = AudioManager::Instance()) audio->Play(sound, volume);
}
}  // namespace

// Each handler added here has its counterpart in OnDisable. One left out there would still be
// called while the HUD is off.
void UIManager::OnEnable() {
    EventManager::Bus().CanvasSetter.Add(this, &UIManager::CanvasSetter);
    EventManager::Bus().GoldTextAmount.Add(this, &UIManager::ChangeGoldText);
    EventManager::Bus().DealTextAmount.Add(this, &UIManager::ChangeDealText);
    EventManager::Bus().DropButtonInteractiveState.Add(this, &UIManager::ButtonInteractibleState);
    EventManager::Bus().GreyButtonSetActive.Add(this, &UIManager::GreyButtonSetActive);
}

void UIManager::OnDisable() {
    EventManager::Bus().CanvasSetter.Remove(this, &UIManager::CanvasSetter);
    EventManager::Bus().GoldTextAmount.Remove(this, &UIManager::ChangeGoldText);
    EventManager::Bus().DealTextAmount.Remove(this, &UIManager::ChangeDealText);
    EventManager::Bus().DropButtonInteractiveState.Remove(this, &UIManager::ButtonInteractibleState);
    EventManager::Bus().GreyButtonSetActive.Remove(this, &UIManager::GreyButtonSetActive);
}

void UIManager::OnStart() {
    // Click handlers are added at the start, not with the bus subscriptions, so switching the HUD
    // off and on does not add them again.
    if (Button* deal = dealButton.Get()) deal->onClick.Add(this, &UIManager::DealHandler);
    if (Button* drop = dropButton.Get()) drop->onClick.Add(this, &UIManager::DropHandler);
    _mergableSpawner = engine().FindObjectOfType<MergableSpawner>(true);
    ChangeChiselImage();
}

// The spawner's restoring flag is polled here, so Drop unlocks by itself when a rebuild ends.
void UIManager::OnLateUpdate() {
    RefreshDropButton();
}

void UIManager::ChangeChiselImage() {
    const int tier = LevelManager::DealTier();
    // Picture and number come from the same tier. Without sprite data the old picture stays while
    // the number still changes.
    if (Image* image = _chiselImage.Get(); image && _chiselSpriteData) image->SetSprite(_chiselSpriteData->Get(tier));
    if (Text* text = _chiselText.Get()) text->SetText(std::to_string(tier));
}

void UIManager::ChangeGoldText(int goldAmount) {
    if (Text* text = _goldText.Get()) text->SetText(std::to_string(goldAmount));
}

void UIManager::ChangeDealText(int goldAmount) {
    // The amount here is a price: 25 gives the text "<sprite=0>25".
    if (Text* text = _dealText.Get()) text->SetText("<sprite=0>" + std::to_string(goldAmount));
}

void UIManager::GreyButtonSetActive() {
    SceneObject* grey = _greyDealButton.Get();
    if (!grey) return;
    const MergableManager* mergables = MergableManager::Instance();
    const std::size_t tools = mergables ? mergables->LiveMergables().size() : 0;
    // Gold equal to the price is enough, so 50 gold at price 50 leaves the cover off, unless 15
    // tools are live. The cover does not lock the button; DealHandler makes its own checks.
    grey->SetActive(GoldManager::Run().currentGold < GoldManager::Run().dealPrice || tools >= 15);
}

void UIManager::CanvasSetter(CanvasTypes canvasType, bool openOrClose) {
    const auto it = _allCanvases.find(canvasType);
    if (it == _allCanvases.end()) return;
    if (SceneObject* canvas = it->second.Get()) canvas->SetActive(openOrClose);
}

void UIManager::ButtonInteractibleState(bool state) {
    // The request is kept, not just applied: a true heard during a rebuild takes effect once the
    // rebuild ends.
    _dropAllowed = state;
    RefreshDropButton();
}

bool UIManager::IsBoardRestoring() const {
    const MergableSpawner* spawner = _mergableSpawner.Get();
    // Without a spawner nothing counts as restoring, so Drop is not held back.
    return spawner && spawner->IsRestoring();
}

void UIManager::RefreshDropButton() {
    if (Button* drop = dropButton.Get()) drop->interactable = _dropAllowed && !IsBoardRestoring();
}

bool UIManager::IsCanvasOpen(CanvasTypes canvasType) const {
    const auto it = _allCanvases.find(canvasType);
    const SceneObject* canvas = it == _allCanvases.end() ? nullptr : it->second.Get();
    return canvas && canvas->ActiveInHierarchy();
}

SceneObject* UIManager::DealButtonObject() const {
    const Button* deal = dealButton.Get();
    return deal ? &deal->sceneObject() : nullptr;
}

SceneObject* UIManager::DropButtonObject() const {
    const Button* drop = dropButton.Get();
    return drop ? &drop->sceneObject() : nullptr;
}

void UIManager::DealHandler() {
    if (TutorialManager::Run().TutorialState == 0) {
        if (TutorialManager* tutorial = TutorialManager::Instance()) {
            // Set before the gold and space checks, so a refused press counts as pressed too.
            tutorial->isDealButtonPressed = true;
            if (SceneObject* hand = tutorial->handDealButton.Get()) hand->SetActive(false);
        }
    }

    auto refuse = [this] {
        PlaySound(AudioManager::AudioEnums::MissClick, 0.5f);
        // One shake at a time, however often the refused button is pressed.
        const TweenKey h = TweenKey::Of(&sceneObject());
        // The key belongs to the HUD's object while the tween turns the button. The same key is
        // passed as the tween's id, which is how the next press finds a shake still running.
        if (SceneObject* deal = DealButtonObject(); deal && !TweenSystem::Of(engine()).IsTweening(h)) {
            Tweens::PunchRotation(deal, glm::vec3(0.0f, 0.0f, 8.0f), 0.5f, 10, 1.0f, {.id = h});
        }
    };

    GridManager* grid = GridManager::Instance();
    // A missing grid manager counts as a full board, so the deal is refused.
    const bool boardFull = !grid || grid->AllGridOccupiedCheck();
    if (GoldManager::Run().currentGold < GoldManager::Run().dealPrice || boardFull) {
        refuse();
    } else {
        bool placed = false;
        {
            // The new tool in the layout and the gold paid for it reach the disk together, and
            // the gold is only taken for a tool that was placed: a purchase is whole or not made.
            const auto purchase = GameStores::Action();
            MergableManager* mergables = MergableManager::Instance();
            // The spawn event gives no result here, so the count tells: 4 tools before and 5 after
            // means placed, 4 and 4 means no free purchase and no gold taken. Without a manager,
            // placed stays false.
            const std::size_t before = mergables ? mergables->mergables.size() : 0;
            EventManager::Bus().SpawnMergable(false, 1, nullptr, true);
            placed = mergables && mergables->mergables.size() > before;
            if (placed) GoldManager::TakeGold();
        }
        // The purchase scope has closed by now, so animation, sound and analytics stay outside the
        // grouped save.
        if (placed) {
            if (SceneObject* deal = DealButtonObject()) {
                if (Animator* animator = deal->GetComponent<Animator>()) animator->SetTrigger("Buy");
            }
            // Loud enough to hear over the music: a purchase is the player's reward for the gold.
            PlaySound(AudioManager::AudioEnums::Pop, kPurchaseVolume);
            VexoAnalytics::MissionCompleted(false, "Deal", "DealButton",
                                            std::to_string(LevelManager::Run().CurrentLevel), 0);
        } else {
            refuse();
        }
    }
    // Runs after success and refusal alike: a purchase can use up the gold or place the fifteenth
    // tool, and either must bring up the cover.
    GreyButtonSetActive();
}

void UIManager::DropHandler() {
    // Also refused here: a restore may have begun after this frame's button state was set.
    if (IsBoardRestoring()) return;
    if (TutorialManager::Run().TutorialState == 0) {
        if (TutorialManager* tutorial = TutorialManager::Instance()) {
            if (SceneObject* hand = tutorial->handDropButton.Get()) hand->SetActive(false);
        }
    }
    if (GridParent* grid = engine().FindObjectOfType<GridParent>()) grid->sceneObject().SetActive(false);
    PlaySound(AudioManager::AudioEnums::Pop2, 0.5f);
    // Set before the event below, so whoever hears the drop already reads DROP from the manager.
    if (MergableManager* mergables = MergableManager::Instance()) mergables->dropState = DropState::DROP;
    // The stage above hears this: its clamps, its camera and its watch for the tools' return.
    EventManager::Bus().MergableDrop();
    CanvasSetter(CanvasTypes::ButtonCanvas, false);
    VexoAnalytics::MissionCompleted(false, "Drop", "DropButton", std::to_string(LevelManager::Run().CurrentLevel), 0);
}

}  // namespace ww
