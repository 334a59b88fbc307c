#pragma once
// The lathe HUD's conductor: it follows the play states only through the GUI event bus and shows
// the tool bar of the current step, makes the next-step and reset controls interactable between a
// state's entry and its exit (and after a pass), runs the result panel and keeps the money text.
// It registers on creation; when destroyed it empties the bus for every listener (the scene is
// going).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <any>
#include <string>

namespace ww {

class EvaluatingPanel;
class SceneObject;
class Text;

class CanvasController : public Component {
public:
    // Editor references, in this order.
    Handle<SceneObject> turningToolsGroup;
    Handle<SceneObject> colorPaintingToolsGroup;
    Handle<SceneObject> decalPaintingToolsGroup;
    Handle<SceneObject> nextStateButton;   // carries a Button
    Handle<SceneObject> resetStateButton;  // carries a Button
    Handle<SceneObject> resultText;
    Handle<EvaluatingPanel> evaluatingPanel;
    Handle<SceneObject> tryAgain;
    Handle<Text> moneyText;

    // "$" and the amount in plain decimal.
    [[nodiscard]] static std::string MoneyCaption(int money) { return "$" + std::to_string(money); }

    void OnCreate() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "CanvasController"; }

private:
    void EnableStateButtons(bool flag);
    void OnStartLevel(const std::any&);
    void OnStartEvaluating(const std::any& param);
    void OnUpdateMoney(const std::any& param);
};

}  // namespace ww
