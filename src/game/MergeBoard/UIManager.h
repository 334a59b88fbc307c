#pragma once
// The merge scene's HUD: its canvases, the gold and price displays, the picture and number of
// the tier the Deal button sells, the grey cover of the Deal button, and the Deal and Drop
// handlers that drive the game.

#include "engine/core/Component.h"
#include "game/Foundation/Enums.h"
#include "game/MergeBoard/ChiselSpriteData.h"

#include <map>
#include <memory>

namespace ww {

class Button;
class Image;
class MergableSpawner;
class Text;

class UIManager : public Component {
public:
    std::map<CanvasTypes, Handle<SceneObject>> _allCanvases;  // editor value
    Handle<Button> dealButton;                                // its object carries an Animator with the trigger "Buy"
    Handle<Button> dropButton;
    Handle<Text> _goldText;
    Handle<Text> _dealText;  // led by sprite 0 of its sprite atlas
    Handle<Text> _chiselText;
    Handle<SceneObject> _greenDealButton;  // editor value; never switched
    Handle<SceneObject> _greyDealButton;   // shown when a deal is impossible
    Handle<Image> _chiselImage;
    Handle<SceneObject> coinIcon;
    std::shared_ptr<const ChiselSpriteData> _chiselSpriteData;  // editor value

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    // After the frame's routines, so that a restore they started shows before the next press.
    void OnLateUpdate() override;

    void ChangeChiselImage();
    void ChangeGoldText(int goldAmount);
    void ChangeDealText(int goldAmount);
    void GreyButtonSetActive();
    void CanvasSetter(CanvasTypes canvasType, bool openOrClose);
    // Drop is pressable when the merge sequence allows it and no saved layout is being rebuilt:
    // a tool placed after the release would never fall.
    void ButtonInteractibleState(bool state);

    // The Deal and Drop buttons' click actions.
    void DealHandler();
    void DropHandler();

    [[nodiscard]] SceneObject* DealButtonObject() const;
    [[nodiscard]] SceneObject* DropButtonObject() const;
    // Whether the canvas of this type is shown (false when the HUD has none).
    [[nodiscard]] bool IsCanvasOpen(CanvasTypes canvasType) const;

    // Whether a rebuild of the saved layout is still placing tools.
    [[nodiscard]] bool IsBoardRestoring() const;

    std::string TypeName() const override { return "UIManager"; }

private:
    void RefreshDropButton();

    bool _dropAllowed = true;  // as the merge sequence last asked
    Handle<MergableSpawner> _mergableSpawner;
};

}  // namespace ww
