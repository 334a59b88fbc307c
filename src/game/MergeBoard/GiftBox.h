#pragma once
// A box that flies to an empty grid cell and, when pressed, gives the player a random tool of
// a tier already reached.

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace ww {

class GridElement;

class GiftBox : public Component {
public:
    Template _destroyedParticle;   // editor value; spawned when the box is opened
    float _scaleTime = 0.3f;       // seconds; editor value
    float _moveToGridTime = 0.5f;  // seconds; editor value
    Handle<GridElement> _currentGridElement;
    bool _canTouch = false;  // false until the box has started its flight

    void GoToGrid();
    void DestroyItselfAndGiveMergable();
    [[nodiscard]] bool IsOpened() const { return opened_; }

    void OnPress() override;

    std::string TypeName() const override { return "GiftBox"; }

private:
    bool opened_ = false;
};

}  // namespace ww
