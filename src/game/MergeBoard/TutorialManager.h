#pragma once
// The first-time tutorial: one pass of the loop, guided by pointing hands. First the hand over
// Drop (the Deal button is hidden); once the board has come back from the stage, the hand over
// Deal (the stage's return shows it); after the purchase, a hand sliding from one tool to its
// twin until the player merges. The first merge ends the tutorial for good ("TutorialState" 1).
// While the first drop plays, a caption says that a tool cuts the section of its own column.
// After the merge the newcomer is carried to the first purchase they can make: the hand over
// Drop while the gold is short of the price, the hand over Deal once it covers it, until a
// purchase ("FirstPurchasePrice" keeps that step across a restart).
//
// A first start (no finished tutorial on the device) begins from the fresh state, in memory and
// on disk alike: the stores are wiped before any other manager's first frame can use them. Only
// a level number already reached is kept (and stored again).

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "game/Foundation/Singleton.h"

#include <string_view>
#include <vector>

namespace ww {

class MergableController;
class UIManager;

class TutorialManager : public Singleton<TutorialManager> {
public:
    // This engine's values (Engine::State); a fresh build of the board starts them again.
    struct RunValues {
        // 0 while the first stage is not finished, 1 once it is ("TutorialState" in the save store).
        int TutorialState = 0;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // Tween ids of the merge gesture: the loop the first stage starts, and the one restarted
    // after every press.
    static constexpr std::string_view kFirstLoopId = "Tut1";
    static constexpr std::string_view kRestartLoopId = "Tut2";
    // The gesture hand's depth: in front of the board and of a dragged tool (z = -2).
    static constexpr float kHandZ = -5.0f;

    bool isDealButtonPressed = false;
    Handle<SceneObject> _hand;                           // editor value; its origin is the fingertip
    Handle<SceneObject> handDropButton;                  // editor value
    Handle<SceneObject> handDealButton;                  // editor value
    Handle<SceneObject> columnHint;                      // editor value: the caption of the first drop; may be empty
    Handle<UIManager> _UIManager;                        // found on creation
    std::vector<Handle<MergableController>> _mergables;  // declared, not used

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Starts the first-stage routine.
    void FirstStage();
    // Ends the tutorial's first stage: both buttons shown, the gesture gone, state 1 stored; the
    // guide to the first purchase follows (see the top of this file).
    void EndFirstStage();
    // The guide to the first purchase is on (it waits for a purchase at this price).
    [[nodiscard]] bool GuidesToAPurchase() const { return purchasePrice_ > 0; }

    // The two tools the gesture slides between: the first resting pair of one tier (they can
    // merge), else the first two resting tools, else what there is. Creation order.
    [[nodiscard]] std::vector<MergableController*> GestureTools() const;

    std::string TypeName() const override { return "TutorialManager"; }

private:
    Routine FirstStageCor();
    // Places the hand on the first gesture tool and, with a second, loops it there and back.
    void StartGesture(std::string_view id);
    // One frame of the guide to the first purchase.
    void GuideToAPurchase();
    // A purchase was made: every hand hidden, the step stored as done, the object off.
    void EndGuide();

    int purchasePrice_ = 0;
};

}  // namespace ww
