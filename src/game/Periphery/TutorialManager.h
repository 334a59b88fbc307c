#pragma once
// The first-time tutorial's state and its end. The guided first stage (pointing hands over the
// Drop and Deal buttons, the merge gesture) builds on the carving stage's return to the board
// and is not part of this class yet; what the board needs is here: the static state, the Deal
// handler's flag and hand objects, the wipe on a first start and the end at the first merge.

#include "game/Foundation/PerRun.h"
#include "game/Foundation/Singleton.h"

#include <vector>

namespace ww {

class MergableController;
class UIManager;

class TutorialManager : public Singleton<TutorialManager> {
public:
    // 0 while the first stage is not finished, 1 once it is ("TutorialState" in the save store).
    static inline PerRun<int> TutorialState{0};

    bool isDealButtonPressed = false;
    Handle<SceneObject> _hand;           // editor value
    Handle<SceneObject> handDropButton;  // editor value
    Handle<SceneObject> handDealButton;  // editor value
    Handle<UIManager> _UIManager;        // found on creation
    std::vector<Handle<MergableController>> _mergables;  // declared, not used

    void OnCreate() override;
    void OnStart() override;

    // Ends the tutorial: shows the Drop button, stores the state 1 and switches itself off.
    void EndFirstStage();

    std::string TypeName() const override { return "TutorialManager"; }
};

}  // namespace ww
