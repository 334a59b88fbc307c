#pragma once
// The stage side of a tool item. This class holds the release that the Drop press starts (the
// tool leaves the board's touch and falls) and the global drop gate; sticking to a clamp,
// cutting, paying gold and shattering come with the carving stage.

#include "engine/core/Component.h"
#include "game/Foundation/PerRun.h"

namespace ww {

class MergableController;
class Rigidbody;

class MergableDrop : public Component {
public:
    static constexpr int kDroppedLayer = 6;

    // Global gate for every tool: false at the start of a run, true from the Drop press until
    // the return to the board clears it.
    static inline PerRun<bool> canDrop{false};

    Handle<MergableController> _mergableController;  // fetched when enabled
    Handle<Rigidbody> _rigidbody;                    // fetched when enabled

    void OnEnable() override;
    void OnDisable() override;

    // The release: the body falls, the tools stop reacting to touch, the tool moves to layer 6.
    void MergableDropState();

    std::string TypeName() const override { return "MergableDrop"; }
};

}  // namespace ww
