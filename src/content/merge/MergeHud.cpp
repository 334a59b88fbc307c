/*
 * Builds the merge scene's user interface in code, as trees of scene objects carrying canvases,
 * images, labels, buttons and small looping or triggered animations. BuildMergeHud adds the
 * UIManager first, then makes one canvas after another and passes each to the builder of its
 * content. What later code has to change leaves by two ways: pointers stored in the UIManager, and
 * the MergeHudParts that is returned. BuildLoadingScreen makes the loading canvas on its own with
 * the same BuildLoading, so the early screen and the HUD's own look alike. Sprites and pictures
 * are read from MergeArt, which must already hold what a builder uses.
 */
#include "content/merge/MergeHud.h"

#include "content/assets/ArtJobs.h"
#include "content/assets/Palette.h"
#include "content/assets/UiBuilders.h"
#include "content/merge/LevelStars.h"
#include "content/merge/MergeArt.h"
#include "content/merge/SceneBits.h"
#include "content/merge/TutorialHands.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/LevelManager.h"
#include "game/MergeBoard/UIManager.h"
#include "game/Periphery/SettingButtonHolder.h"

#include <string>

namespace ww {
namespace {

using namespace ui_build;
using palette::Hex;

// Shared by the early loading screen and the HUD's loading canvas, so that both lie at the same
// height when one takes over from the other.
constexpr int kLoadingCanvasOrder = 50;  // over every other canvas

Canvas* MakeCanvas(SceneObject& object, int sortOrder) {
    auto* canvas = object.AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

// --- animations ------------------------------------------------------------------------------

TransformTrack ScaleTrack(std::initializer_list<Keyframe<glm::vec3>> keys, std::string path = {}) {
    return {.path = std::move(path),
            .property = TransformProperty::LocalScale,
            .curve = Vec3Curve(keys, Interpolation::Smooth)};
}

// A steady loop: a swing or a full turn about z.
std::shared_ptr<AnimatorController> Loop(TransformTrack track) {
    // A single state with no triggers or transitions: nothing has to start it and nothing stops it
    // but the Animator or its object.
    auto c = std::make_shared<AnimatorController>();
    c->AddState({.name = "Loop", .loop = true, .transforms = {std::move(track)}});
    return c;
}

// Starts at one extreme, reaches the other at half the period and comes back, so the first and
// last keys agree and the loop repeats without a jump. Swing(14, 1.6) goes from -14 degrees at 0 s
// to +14 at 0.8 s and is back at -14 at 1.6 s.
TransformTrack Swing(float degrees, float period) {
    return {.property = TransformProperty::LocalEulerAngles,
            .curve = Vec3Curve({{0.0f, glm::vec3(0, 0, -degrees)},
                                {0.5f * period, glm::vec3(0, 0, degrees)},
                                {period, glm::vec3(0, 0, -degrees)}},
                               Interpolation::Smooth)};
}

// The last key, -360 degrees, looks the same as the first, so the restart of the loop is not seen.
// A period of 2.4 s averages 150 degrees a second.
TransformTrack Turn(float period) {
    return {.property = TransformProperty::LocalEulerAngles,
            .curve = Vec3Curve({{0.0f, glm::vec3(0.0f)}, {period, glm::vec3(0.0f, 0.0f, -360.0f)}})};
}

// The settings panel slides its toggles open and closed by scale (their objects stay active, so
// the toggles can still tell which icon shows).
std::shared_ptr<AnimatorController> SettingsPanel() {
    // Four states in a ring: Closed, Opening, Opened, Closing. The two moving states play a short
    // scale curve, and the two resting ones have a single key that holds the value the curve ended
    // on.
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Open");
    c->AddTrigger("Close");
    // A path to a child of the animated object: it must stay equal to the name BuildSettings gives
    // the toggles' holder, or the tracks find nothing to scale.
    const std::string toggles = "Toggles";
    c->AddState({.name = "Closed", .transforms = {ScaleTrack({{0.0f, glm::vec3(0.0f, 0.0f, 1.0f)}}, toggles)}});
    // Grows past full size to 1.08 at 0.18 s and settles at 1 by 0.26 s, for a small bounce. Here
    // and in the other states z stays 1, only x and y shrink to nothing.
    c->AddState(
        {.name = "Opening",
         .transforms = {ScaleTrack(
             {{0.0f, glm::vec3(0.0f, 0.0f, 1.0f)}, {0.18f, glm::vec3(1.08f, 1.08f, 1.0f)}, {0.26f, glm::vec3(1.0f)}},
             toggles)}});
    c->AddState({.name = "Opened", .transforms = {ScaleTrack({{0.0f, glm::vec3(1.0f)}}, toggles)}});
    c->AddState({.name = "Closing",
                 .transforms = {ScaleTrack({{0.0f, glm::vec3(1.0f)}, {0.16f, glm::vec3(0.0f, 0.0f, 1.0f)}}, toggles)}});
    // From any state, so a press that comes while the panel is still moving is answered too,
    // without waiting for the resting state.
    c->AddTransition({.from = std::string(AnimatorController::kAnyState),
                      .to = "Opening",
                      .conditions = {AnimatorCondition::Trigger("Open")}});
    c->AddTransition({.from = std::string(AnimatorController::kAnyState),
                      .to = "Closing",
                      .conditions = {AnimatorCondition::Trigger("Close")}});
    // These two have no trigger: they follow by themselves when the clip has played to its end,
    // 0.26 s for Opening and 0.16 s for Closing.
    c->AddTransition({.from = "Opening", .to = "Opened", .exitTime = 1.0f});
    c->AddTransition({.from = "Closing", .to = "Closed", .exitTime = 1.0f});
    return c;
}

// --- canvases --------------------------------------------------------------------------------

void BuildButtons(SceneObject& canvas, UIManager& ui, const MergeArt& art, MergeHudParts& parts) {
    // Deal: the tool on sale, its tier, and the price.
    SceneObject* deal = Placed(canvas, "DealButton", {0.0f, 0.0f}, {40.0f, 64.0f}, {480.0f, 250.0f}, {0.0f, 0.0f});
    ui.dealButton = deal->AddComponent<Button>();
    deal->AddComponent<Animator>(PunchOnTrigger("Buy", 0.9f, 1.07f, 0.32f));
    SceneObject* green = Stretched(*deal, "GreenDealButton");
    Sliced(*green, art.dealFace, 1.5f);
    ui._greenDealButton = green;
    SceneObject* picture = Placed(*deal, "ChiselImage", {0.0f, 0.5f}, {14.0f, 14.0f}, {206.0f, 206.0f}, {0.0f, 0.5f});
    // Tier 1 here and the "1" on the badge below are only the first look and belong together; the
    // UIManager keeps both pointers, so picture and number can be changed later.
    ui._chiselImage = Picture(*picture, art.toolPictures->Get(1));
    SceneObject* badge = Placed(*deal, "ChiselBadge", {0.0f, 0.0f}, {188.0f, 74.0f}, {80.0f, 80.0f});
    Picture(*badge, art.badge)->raycastTarget = false;
    SceneObject* tier = Stretched(*badge, "ChiselText");
    Rect(*tier)->anchoredPosition = {0.0f, 4.0f};
    ui._chiselText = Label(*tier, "1", 46.0f, palette::kInk);
    SceneObject* caption = Placed(*deal, "DealCaption", {0.68f, 0.7f}, {0.0f, 0.0f}, {270.0f, 76.0f});
    Label(*caption, "BUY", 54.0f, palette::kCream, 4.0f);
    SceneObject* price = Placed(*deal, "DealText", {0.68f, 0.38f}, {0.0f, 0.0f}, {290.0f, 96.0f});
    Text* priceText = Label(*price, "<sprite=0>100", 62.0f, palette::kCream, 4.0f);
    // The <sprite=0> tag in the text is an index into this list, so the coin must stay first. A
    // new price text needs the tag again to keep its coin.
    priceText->spriteAtlas.sprites = {art.coin};
    ui._dealText = priceText;
    // Made after the face, picture, badge and price, so that it is the last child and can cover
    // them all. It starts hidden, which leaves the button looking affordable.
    SceneObject* grey = Stretched(*deal, "GreyDealButton");
    Sliced(*grey, art.greyCover, 1.5f);
    grey->SetActive(false);
    ui._greyDealButton = grey;

    // Drop: off to the log.
    SceneObject* drop = Placed(canvas, "DropButton", {1.0f, 0.0f}, {-40.0f, 64.0f}, {480.0f, 250.0f}, {1.0f, 0.0f});
    ui.dropButton = drop->AddComponent<Button>();
    Sliced(*Stretched(*drop, "Face"), art.dropFace, 1.5f);
    SceneObject* arrow = Placed(*drop, "DropIcon", {0.24f, 0.55f}, {0.0f, 0.0f}, {130.0f, 130.0f});
    // The same arrow picture stands unturned on the Continue button; here a quarter turn about z
    // aims it down, towards the log.
    arrow->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    Picture(*arrow, art.arrow)->raycastTarget = false;
    SceneObject* dropLabel = Placed(*drop, "DropText", {0.63f, 0.55f}, {0.0f, 0.0f}, {280.0f, 110.0f});
    Label(*dropLabel, "DROP", 78.0f, palette::kCream, 5.0f);

    // The tutorial's hands, pressing on each button; the tutorial shows them when it wants them.
    parts.handDealButton = BuildButtonHand(canvas, *deal, art, "HandDealButton");
    parts.handDropButton = BuildButtonHand(canvas, *drop, art, "HandDropButton");
}

void BuildMoney(SceneObject& canvas, UIManager& ui, const MergeArt& art) {
    // Anchor and pivot are both the top left corner, so the offset is the margin from that corner
    // whatever the canvas size: 60 in and 46 down.
    SceneObject* pill = Placed(canvas, "GoldPill", {0.0f, 1.0f}, {60.0f, -46.0f}, {330.0f, 112.0f}, {0.0f, 1.0f});
    Sliced(*pill, art.pill, 1.2f)->raycastTarget = false;
    SceneObject* coin = Placed(*pill, "CoinIcon", {0.0f, 0.5f}, {-34.0f, 0.0f}, {136.0f, 136.0f}, {0.0f, 0.5f});
    Picture(*coin, art.coin)->raycastTarget = false;
    coin->AddComponent<Animator>(PunchOnTrigger("Scale", 1.25f, 0.95f, 0.3f));
    ui.coinIcon = coin;
    SceneObject* gold = Node(*pill, "GoldText");
    // Keeps the number clear of the coin: the coin is 136 wide and starts 34 left of the pill, so
    // it ends at 102, and the text begins at 112.
    Rect(*gold)->Stretch(112.0f, 4.0f, 22.0f, 0.0f);
    ui._goldText = Label(*gold, "100", 62.0f, palette::kInk);

    SceneObject* level = Placed(canvas, "LevelPill", {0.5f, 1.0f}, {10.0f, -50.0f}, {290.0f, 100.0f}, {0.5f, 1.0f});
    Sliced(*level, art.pill, 1.1f)->raycastTarget = false;
    SceneObject* levelText = Stretched(*level, "LevelText", 10.0f);
    Label(*levelText, "LEVEL 1", 50.0f, palette::kInk);
    // The level text is not handed to the UIManager as the gold text is; this component sits on
    // the label's own object to look after it.
    levelText->AddComponent<LevelLabel>();
}

// Shown by the tutorial while its first drop plays, where the buttons were, under the log.
SceneObject* BuildColumnHint(SceneObject& canvas, const MergeArt& art) {
    SceneObject* hint = Placed(canvas, "ColumnHint", {0.5f, 0.0f}, {0.0f, 90.0f}, {900.0f, 200.0f}, {0.5f, 0.0f});
    Sliced(*hint, art.panel, 1.2f)->raycastTarget = false;
    Text* text = Label(*Stretched(*hint, "ColumnHintText", 26.0f), "Each tool cuts the section\nabove its own column",
                       52.0f, palette::kInk);
    // The text brings its own line break; wrapping is for a line that would be wider than the 848
    // units left between the two margins of 26.
    text->wordWrap = true;
    hint->SetActive(false);
    return hint;
}

void BuildSettings(SceneObject& canvas, const MergeArt& art) {
    SceneObject* button =
        Placed(canvas, "SettingsButton", {1.0f, 1.0f}, {-40.0f, -38.0f}, {130.0f, 130.0f}, {1.0f, 1.0f});
    Picture(*button, art.roundBlue);
    // Icons laid over a button do not take part in the touch test, so a press on the gear goes to
    // the round picture below it, which belongs to the button.
    Picture(*Stretched(*button, "Gear", 24.0f), art.gear)->raycastTarget = false;
    button->AddComponent<Button>();
    // Hung by its top edge 18 below the button. Scaling works from the pivot, so the panel unfolds
    // downwards from the gear instead of growing from its middle.
    SceneObject* toggles = Placed(*button, "Toggles", {0.5f, 0.0f}, {0.0f, -18.0f}, {130.0f, 290.0f}, {0.5f, 1.0f});
    // The scale of the Closed state, set by hand so that the toggles do not show before the
    // animator has run.
    toggles->SetLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));

    // Makes one toggle: a round button with two icons in the same place, of which one is shown at
    // a time. The icon objects come back through the reference parameters, as the holder needs
    // them, and the button is returned for its listener.
    auto toggle = [&](const char* name, float y, const Sprite& on, const Sprite& off, SceneObject*& onObject,
                      SceneObject*& offObject) {
        SceneObject* t = Placed(*toggles, name, {0.5f, 1.0f}, {0.0f, y}, {124.0f, 124.0f}, {0.5f, 1.0f});
        Picture(*t, art.roundCream);
        onObject = Stretched(*t, std::string(name) + "On", 18.0f);
        Picture(*onObject, on, palette::kInk)->raycastTarget = false;
        offObject = Stretched(*t, std::string(name) + "Off", 18.0f);
        Picture(*offObject, off, palette::kInk)->raycastTarget = false;
        // Every toggle is built in its "on" look; the icons are handed to the holder below, which
        // can switch them.
        offObject->SetActive(false);
        return t->AddComponent<Button>();
    };
    SceneObject *soundOn = nullptr, *soundOff = nullptr, *vibroOn = nullptr, *vibroOff = nullptr;
    Button* sound = toggle("Sound", 0.0f, art.soundOn, art.soundOff, soundOn, soundOff);
    // Each toggle is 124 high, so a step of 148 leaves a gap of 24, and the pair ends at 272,
    // inside the holder's 290.
    Button* vibro = toggle("Vibration", -148.0f, art.vibroOn, art.vibroOff, vibroOn, vibroOff);

    button->AddComponent<Animator>(SettingsPanel());
    auto* holder = button->AddComponent<SettingButtonHolder>();
    holder->_soundOn = soundOn;
    holder->_soundOff = soundOff;
    holder->_vibroOn = vibroOn;
    holder->_vibroOff = vibroOff;
    // The listeners point at a component on the settings button, the parent of both toggles, so
    // target and toggles belong to one tree and go away together.
    sound->onClick.Add(holder, &SettingButtonHolder::SoundOnOff);
    vibro->onClick.Add(holder, &SettingButtonHolder::VibroOnOff);
}

void BuildNextLevel(SceneObject& canvas, const MergeArt& art) {
    // Covers the whole canvas and, unlike the decorations, is left as a raycast target, so taps
    // beside the card do not fall through to the canvases below.
    SceneObject* dim = Stretched(canvas, "Dim");
    dim->AddComponent<Image>()->color = Hex(0x2A1A10, 0.55f);
    SceneObject* card = Placed(canvas, "Card", {0.5f, 0.5f}, {0.0f, 40.0f}, {860.0f, 900.0f});
    Sliced(*card, art.panel, 1.3f);
    SceneObject* ribbon = Placed(*card, "Ribbon", {0.5f, 1.0f}, {0.0f, 0.0f}, {720.0f, 160.0f});
    Sliced(*ribbon, art.dropFace, 1.4f)->raycastTarget = false;
    Label(*Stretched(*ribbon, "Title", 20.0f), "LEVEL COMPLETE!", 64.0f, palette::kCream, 5.0f);
    // Each entry packs x, y and size: the middle star is larger and sits 50 units higher than its
    // neighbours.
    const glm::vec3 stars[] = {{-230.0f, -40.0f, 160.0f}, {0.0f, 10.0f, 220.0f}, {230.0f, -40.0f, 160.0f}};
    auto* levelStars = card->AddComponent<LevelStars>();
    int n = 0;
    for (const glm::vec3& s : stars) {
        SceneObject* star = Placed(*card, "Star" + std::to_string(n), {0.5f, 0.72f}, {s.x, s.y}, {s.z, s.z});
        star->SetLocalEulerAngles({0.0f, 0.0f, n == 0 ? 12.0f : (n == 2 ? -12.0f : 0.0f)});
        Picture(*star, art.star)->raycastTarget = false;
        // Slots are filled from left to right, so LevelStars can address a star by its position: 0
        // left, 1 middle, 2 right.
        levelStars->stars[static_cast<std::size_t>(n)] = star->GetComponent<Image>();
        ++n;
    }
    levelStars->caption =
        Label(*Placed(*card, "StarsCaption", {0.5f, 0.555f}, {0.0f, 0.0f}, {800.0f, 56.0f}), "", 38.0f, palette::kInk);
    // Three lines (the retiring tools between them) below the stars' caption.
    SceneObject* message = Placed(*card, "Message", {0.5f, 0.415f}, {0.0f, 0.0f}, {760.0f, 200.0f});
    // There is little room to spare: on the 900 high card the message is centred at 0.415 * 900 =
    // 373.5, so its lower edge is at 273.5, just above the Continue button's top at 70 + 200 =
    // 270.
    Text* text = Label(*message, "The log is carved!\nFresh wood is waiting.", 44.0f, palette::kInk);
    text->wordWrap = true;
    message->AddComponent<LevelEndMessage>();

    SceneObject* next = Placed(*card, "ContinueButton", {0.5f, 0.0f}, {0.0f, 70.0f}, {580.0f, 200.0f}, {0.5f, 0.0f});
    Sliced(*Stretched(*next, "Face"), art.continueFace, 1.4f);
    Label(*Placed(*next, "ContinueText", {0.44f, 0.55f}, {0.0f, 0.0f}, {380.0f, 100.0f}), "CONTINUE", 66.0f,
          palette::kCream, 5.0f);
    Picture(*Placed(*next, "Arrow", {0.86f, 0.55f}, {0.0f, 0.0f}, {100.0f, 100.0f}), art.arrow)->raycastTarget = false;
    // On the button's root, so that face, text and arrow breathe as one.
    next->AddComponent<Animator>(Breathing(0.04f, 1.3f));
    auto* button = next->AddComponent<Button>();
    // One press starts the next level: the panel closes at once, so a second tap while the
    // level is torn down cannot start a second level-end routine.
    button->AddListener([] {
        EventManager::Bus().CanvasSetter(CanvasTypes::NextLevelCanvas, false);
        // Looked up at the press rather than captured when the HUD is built, so the listener holds
        // no pointer that could go stale. Without a LevelManager the press just closes the panel.
        if (LevelManager* levels = LevelManager::Instance()) levels->DestroyCurrentLevel();
    });
}

// Also runs for the early screen, when only the art of StartMergeArt exists. It therefore uses
// just the tool picture and the gear, and makes the rest from plain coloured images and text; any
// further sprite used here must be made by StartMergeArt too.
void BuildLoading(SceneObject& canvas, const MergeArt& art) {
    Stretched(canvas, "Background")->AddComponent<Image>()->color = palette::kSky;
    // Dividing by 5 spreads the six planks from the bottom edge (0) to the top edge (1) in steps
    // of 0.2.
    for (int i = 0; i < 6; ++i) {
        // Soft planks across the back, like the workshop wall.
        SceneObject* plank = Placed(canvas, "Plank" + std::to_string(i), {0.5f, static_cast<float>(i) / 5.0f},
                                    {0.0f, 0.0f}, {1400.0f, 150.0f});
        plank->AddComponent<Image>()->color = i % 2 == 0 ? Hex(0xEED5B0) : Hex(0xF3DDBE);
        plank->GetComponent<Image>()->raycastTarget = false;
    }
    SceneObject* tool = Placed(canvas, "SpinningTool", {0.5f, 0.52f}, {0.0f, 0.0f}, {380.0f, 380.0f});
    // The tier comes from a shared constant because this one picture has to be among the art made
    // first.
    Picture(*tool, art.toolPictures->Get(kLoadingScreenTier))->raycastTarget = false;
    constexpr float kSwing = 14.0f;
    // Already at the swing's start: the screen may be shown before its animation first runs.
    tool->SetLocalEulerAngles({0.0f, 0.0f, -kSwing});
    tool->AddComponent<Animator>(Loop(Swing(kSwing, 1.6f)));
    Label(*Placed(canvas, "Title", {0.5f, 0.72f}, {0.0f, 0.0f}, {1000.0f, 200.0f}), "Woodwright", 150.0f,
          palette::kButter, 9.0f);
    Label(*Placed(canvas, "Subtitle", {0.5f, 0.36f}, {0.0f, 0.0f}, {900.0f, 90.0f}), "Sharpening the chisels...", 54.0f,
          palette::kInk);
    SceneObject* gear = Placed(canvas, "Gear", {0.5f, 0.27f}, {0.0f, 0.0f}, {120.0f, 120.0f});
    Picture(*gear, art.gear, palette::kCoral)->raycastTarget = false;
    gear->AddComponent<Animator>(Loop(Turn(2.4f)));
}

// Fills the canvas with one panel holding everything, so that showing or hiding that single object
// is enough. The rays and the glow borrow the particle textures, so this needs the completed art.
void BuildNewToolPanel(SceneObject& canvas, const MergeArt& art, MergeHudParts& parts) {
    SceneObject* panel = Stretched(canvas, "NewToolPanel");
    panel->AddComponent<Image>()->color = Hex(0x2A1A10, 0.62f);
    SceneObject* rays = Placed(*panel, "Rays", {0.5f, 0.55f}, {0.0f, 0.0f}, {1100.0f, 1100.0f});
    Picture(*rays, Sprite::Whole(art.sparkle), Hex(0xFFE08A, 0.55f))->raycastTarget = false;
    rays->AddComponent<Animator>(Loop(Turn(9.0f)));
    SceneObject* glow = Placed(*panel, "Glow", {0.5f, 0.55f}, {0.0f, 0.0f}, {760.0f, 760.0f});
    Picture(*glow, Sprite::Whole(art.softDot), Hex(0xFFF1C0, 0.9f))->raycastTarget = false;
    Label(*Placed(*panel, "Title", {0.5f, 0.82f}, {0.0f, 0.0f}, {900.0f, 170.0f}), "NEW TOOL!", 120.0f,
          palette::kButter, 8.0f);
    SceneObject* picture = Placed(*panel, "Image", {0.5f, 0.55f}, {0.0f, 0.0f}, {580.0f, 580.0f});
    parts.newToolImage = Picture(*picture, art.toolPictures->Get(2));
    parts.newToolImage->raycastTarget = false;
    picture->AddComponent<Animator>(Breathing(0.05f, 1.1f));
    SceneObject* caption = Placed(*panel, "TierText", {0.5f, 0.3f}, {0.0f, 0.0f}, {900.0f, 130.0f});
    // Only the number is inside the colour tag, so a replacement text must bring the tag along to
    // keep the number red.
    parts.newToolCaption = Label(*caption, "TIER <color=#FF6464>2</color> TOOL", 84.0f, palette::kCream, 6.0f);
    Label(*Placed(*panel, "Hint", {0.5f, 0.2f}, {0.0f, 0.0f}, {800.0f, 70.0f}), "Tap to continue", 44.0f,
          Hex(0xFFF6E6, 0.85f));
    panel->SetActive(false);
    parts.newToolPanel = panel;
}

}  // namespace

// The template takes the art by reference, which holds because the template is a local used up by
// the Instantiate call. If it were kept to be built later, it would have to share ownership of the
// art instead.
SceneObject* BuildLoadingScreen(Engine& engine, const MergeArt& art) {
    const Template screen{.name = "LoadingScreen", .build = [&art](SceneObject& root) {
                              SceneObject* canvas = Node(root, std::string(ToString(CanvasTypes::LoadingCanvas)));
                              MakeCanvas(*canvas, kLoadingCanvasOrder);
                              BuildLoading(*canvas, art);
                          }};
    // This canvas is not entered in any UIManager, so the caller takes it off the screen through
    // the root returned here.
    return engine.Instantiate(screen, glm::vec3(0.0f));
}

MergeHudParts BuildMergeHud(SceneObject& hud, const std::shared_ptr<const MergeArt>& art) {
    MergeHudParts parts;
    // Added before the canvases, since the loop registers each of them in it and the builders
    // store their buttons and texts there.
    auto* ui = hud.AddComponent<UIManager>();
    ui->_chiselSpriteData = art->toolPictures;
    // A new kind of canvas needs a line here and a case in the switch below. The steps between the
    // orders leave room to put one in between.
    const struct {
        CanvasTypes type;
        int sortOrder;
    } canvases[] = {
        {CanvasTypes::ButtonCanvas, 10},    {CanvasTypes::MoneyCanvas, 11},
        {CanvasTypes::SettingsCanvas, 20},  {CanvasTypes::NewToolUnlockedCanvas, 30},
        {CanvasTypes::NextLevelCanvas, 40}, {CanvasTypes::LoadingCanvas, kLoadingCanvasOrder},
    };
    for (const auto& c : canvases) {
        SceneObject* canvas = Node(hud, std::string(ToString(c.type)));
        MakeCanvas(*canvas, c.sortOrder);
        // Registered whether it starts open or closed, so that a canvas can be found by its type
        // later.
        ui->_allCanvases[c.type] = canvas;
        switch (c.type) {
            case CanvasTypes::ButtonCanvas:
                BuildButtons(*canvas, *ui, *art, parts);
                break;
            case CanvasTypes::MoneyCanvas:
                BuildMoney(*canvas, *ui, *art);
                // Placed on the money canvas although it takes the buttons' place: that way it can
                // be shown while the button canvas is closed.
                parts.columnHint = BuildColumnHint(*canvas, *art);
                break;
            case CanvasTypes::SettingsCanvas:
                BuildSettings(*canvas, *art);
                break;
            case CanvasTypes::NewToolUnlockedCanvas:
                BuildNewToolPanel(*canvas, *art, parts);
                break;
            case CanvasTypes::NextLevelCanvas:
                BuildNextLevel(*canvas, *art);
                break;
            case CanvasTypes::LoadingCanvas:
                BuildLoading(*canvas, *art);
                break;
        }
        // The new-tool canvas can be open from the start without showing or blocking anything,
        // because its builder has hidden the panel inside it.
        canvas->SetActive(c.type == CanvasTypes::LoadingCanvas || c.type == CanvasTypes::NewToolUnlockedCanvas);
    }
    return parts;
}

}  // namespace ww
