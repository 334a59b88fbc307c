#pragma once
// One clamp of the wood log. This class holds what the board's Drop press and the return to
// the board use: switching the clamp's collider on and forgetting the tool assigned to it.
// Pushing, carving, peeling and completion come with the carving stage.

#include "engine/core/Component.h"

namespace ww {

class MergableDrop;

class ClampElement : public Component {
public:
    // The first tool that pushed the clamp since the last return to the board; the reference
    // stays after that tool is destroyed, until MakeMergableNull.
    Handle<MergableDrop> mergable;
    bool isCompleted = false;

    void OnEnable() override;
    void OnDisable() override;

    // Switches the clamp's collider on or off.
    void EnableCollider(bool b);
    void MakeMergableNull();

    std::string TypeName() const override { return "ClampElement"; }
};

}  // namespace ww
