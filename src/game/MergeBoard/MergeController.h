#pragma once
// Plays a merge: both tools swing apart and back, vanish, and one tool of the next tier takes
// their place on the target cell.

#include "engine/core/Template.h"
#include "engine/tween/Ease.h"
#include "game/Foundation/Singleton.h"

namespace ww {

class GridElement;
class MergableController;

class MergeController : public Singleton<MergeController> {
public:
    Ease easeType = Ease::OutQuad;     // editor value: ease of the two stretch moves
    float _desiredStretchTime = 0.3f;  // seconds; editor value (the joined spins take 1.2 times as long)
    float _desiredClosureTime = 0.2f;  // seconds; editor value
    Template _firstVFX;                // editor value; may be empty
    Template _secondVFX;               // editor value; may be empty

    // `offgrid` rests on the target cell, `ongrid` is the dragged tool, `gridElement` the cell.
    void Merge(MergableController* offgrid, MergableController* ongrid, GridElement* gridElement);

    // Seconds from the start of a merge to the moment both tools are gone and the merged tool
    // is created: 1.2 x stretch + closure.
    [[nodiscard]] float MergeDuration() const { return 1.2f * _desiredStretchTime + _desiredClosureTime; }

    std::string TypeName() const override { return "MergeController"; }

private:
    int _mergesInProgress = 0;  // merges started and not yet finished; Drop stays locked while > 0
};

}  // namespace ww
