/*
 * Builds the demo on top of the render demo's objects: a UI canvas, a button under it and a
 * stretched label under the button. A click runs DemoClicker::Click, which plays the chime and
 * rewrites the label. BuildDemoScene makes the label before the clicker, which needs its pointer,
 * and hooks up the click last, once the clicker's members are set.
 */
#include "content/DemoScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderDemo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

namespace ww {

namespace {

// Counts the clicks on the label so that the click is visible as well as audible.
class DemoClicker : public Component {
public:
    // Either pointer may stay null: Click then skips that part but still counts.
    Text* label = nullptr;
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> sound;
    int clicks = 0;

    void Click() {
        ++clicks;
        if (source) source->PlayOneShot(sound, 0.8f);
        // Only the number sits inside the colour tag, so the words keep the label's own colour.
        if (label) label->SetText("Clicked <color=#FFD54A>" + std::to_string(clicks) + "</color>");
    }
    std::string TypeName() const override { return "DemoClicker"; }
    void Report(nlohmann::json& out) const override { out["clicks"] = clicks; }
};

}  // namespace

void BuildDemoScene(Engine& engine) {
    BuildRenderDemo(engine);

    SceneObject* canvasObject = engine.CreateObject("DemoCanvas");
    canvasObject->AddComponent<Canvas>();

    SceneObject* buttonObject = engine.CreateObject("DemoButton", canvasObject);
    buttonObject->AddComponent<RectTransform>()->Place({0.5f, 0.0f}, {0.0f, 260.0f}, {620.0f, 180.0f});
    auto* background = buttonObject->AddComponent<Image>();
    background->color = {0.16f, 0.62f, 0.58f, 1.0f};
    background->cornerRadius = 48.0f;
    auto* button = buttonObject->AddComponent<Button>();

    SceneObject* labelObject = engine.CreateObject("DemoLabel", buttonObject);
    labelObject->AddComponent<RectTransform>()->Stretch();
    auto* label = labelObject->AddComponent<Text>();
    label->fontSize = 64.0f;
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    label->shadowOffset = {0.0f, -4.0f};
    label->SetText("Play a sound");

    // The clicker sits on the button's own object, beside the source it plays through.
    auto* clicker = buttonObject->AddComponent<DemoClicker>();
    clicker->label = label;
    clicker->source = buttonObject->AddComponent<AudioSource>();
    clicker->sound = Synth::MakeClip("DemoChime", Synth::Chime());
    button->onClick.Add(clicker, &DemoClicker::Click);
}

}  // namespace ww
