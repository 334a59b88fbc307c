#pragma once
// The new-tool panel: when a merge reaches a new tier it shows the tool's picture and tier for
// two seconds, or until the next press. Every press of the primary pointer also switches
// dragging on, which is what first enables dragging in a run.

#include "engine/core/Routine.h"
#include "game/Foundation/Singleton.h"
#include "game/MergeBoard/ChiselSpriteData.h"

#include <memory>
#include <string>

namespace ww {

class Image;
class Text;

class NewToolUnlockedPanelParent : public Singleton<NewToolUnlockedPanelParent> {
public:
    Handle<Image> _image;                                       // editor value
    std::shared_ptr<const ChiselSpriteData> _chiselSpriteData;  // editor value
    Handle<SceneObject> _newToolPanel;                          // editor value
    Handle<Text> _tierText;                                     // editor value

    void OnUpdate() override;

    // Starts the panel routine for tier `key`.
    void OpenNewToolPanel(int key);
    // "TIER <color=#FF6464>4</color> TOOL"
    [[nodiscard]] static std::string TierCaption(int key);

    std::string TypeName() const override { return "NewToolUnlockedPanelParent"; }

private:
    Routine NewToolPanelCor(int key);
    void SetPanelActive(bool active);
};

}  // namespace ww
