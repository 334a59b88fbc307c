#pragma once
// The merge scene's HUD: a canvas for every CanvasTypes value, wired into the UIManager on the
// `hud` object (buttons, texts, the tier picture, the grey cover), the settings button with its
// sound and vibration toggles, the new-tool panel's view and the tutorial's button hands.

#include <memory>

namespace ww {

class Engine;
class Image;
class SceneObject;
class Text;
struct MergeArt;

struct MergeHudParts {
    SceneObject* newToolPanel = nullptr;  // the panel's view, hidden until a new tier is reached
    Image* newToolImage = nullptr;
    Text* newToolCaption = nullptr;
    SceneObject* handDealButton = nullptr;
    SceneObject* handDropButton = nullptr;
    SceneObject* columnHint = nullptr;  // the tutorial's caption of the first drop, hidden
};

// Adds the UIManager and every canvas below `hud`. The loading canvas starts open, the others
// closed (the start-up routine opens them); the new-tool canvas stays open and shows its panel
// only when asked.
MergeHudParts BuildMergeHud(SceneObject& hud, const std::shared_ptr<const MergeArt>& art);

// The loading canvas alone, as the HUD builds it, under a root of its own: the start-up puts it on
// screen while the rest of the scene is still to be made, then destroys it. Needs only the art
// StartMergeArt makes.
SceneObject* BuildLoadingScreen(Engine& engine, const MergeArt& art);

}  // namespace ww
