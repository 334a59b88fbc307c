#pragma once
// The lathe scene's HUD: the money and level pills, a hint for the current step, the tool bar of
// each step (chisels, colours, decals) with its button group, the next-step and reset controls,
// the result panel with its accuracy bar, the try-again control, and the question that a reset
// after a pass asks before it takes the pay back. A CanvasController on the
// canvas follows the play states over the GUI event bus; the controls call the scene's play
// system. Also the level-coloured backdrop behind the scene.

#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

class CanvasController;
class ChiselTable;
class ColorTable;
class DecalTable;
class Engine;
class EvaluatingPanel;
class SceneObject;
struct LatheArt;

struct LatheHudTables {
    std::shared_ptr<const ChiselTable> chisels;
    std::shared_ptr<const ColorTable> colors;
    std::shared_ptr<const DecalTable> decals;
};

struct LatheHudParts {
    CanvasController* controller = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* turningTools = nullptr;  // the three tool bars (their groups sit on a child "Buttons")
    SceneObject* colorTools = nullptr;
    SceneObject* decalTools = nullptr;
    SceneObject* nextButton = nullptr;      // "NextButton"
    SceneObject* resetButton = nullptr;     // "ResetButton"
    SceneObject* tryAgainButton = nullptr;  // "TryAgainButton"
    SceneObject* resetConfirm = nullptr;    // "ResetConfirmCanvas": reset after a pass asks first
    EvaluatingPanel* panel = nullptr;
};

// The stars of a result: none for a fail; one for a pass, two from kTwoStarScore, three from
// kThreeStarScore. The accuracy bar marks both scores, so the player sees what each star takes.
inline constexpr float kTwoStarScore = 0.65f;
inline constexpr float kThreeStarScore = 0.9f;
[[nodiscard]] int LatheStars(float accuracy);

// Builds the HUD as a canvas below `hud`. Tool bars hold one button per table entry. Make it
// before the play system's first frame, so that the first level start reaches it.
LatheHudParts BuildLatheHud(SceneObject& hud, std::shared_ptr<const LatheArt> art, const LatheHudTables& tables);

// A quad that fills the main camera's view far behind the scene, taking `colors` level by level
// in turn. The main camera must exist.
SceneObject* BuildLatheBackground(Engine& engine, const LatheArt& art, std::vector<glm::vec4> colors);

}  // namespace ww
