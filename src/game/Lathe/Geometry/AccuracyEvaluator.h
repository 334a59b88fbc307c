#pragma once
// Scores the cut profile against the level's target pattern. No state between calls.

#include "game/Lathe/Geometry/PatternShape.h"

#include <glm/vec2.hpp>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ww {

class AccuracyEvaluator {
public:
    // Supplies the played piece's TurningController::Points(). The play system, which knows
    // its target object, sets it (this library cannot see the play system). Unset, the
    // current engine's TurningController is taken, the only one a lathe scene has.
    static inline std::function<std::optional<std::vector<glm::vec2>>()> targetPoints;

    // The played piece against PatternShape::Current, threshold 10 scene units; 0 when there
    // is no pattern, no piece or an empty profile.
    [[nodiscard]] static float CalculateAccuracy();
    // The same for a given profile and pattern (either may be absent: 0).
    [[nodiscard]] static float CalculateAccuracy(const std::optional<std::vector<glm::vec2>>& src,
                                                 const PatternShape* pattern);
    // One polyline against another: sum / (|src| + |dst|) where every src point strictly inside
    // dst's x span adds 1 - e / thresold and every dst point strictly inside src's span adds
    // e / thresold, e being the point's vertical distance from the other polyline at its x.
    // Always finite; see the .cpp for the cases the plain formula leaves undefined.
    [[nodiscard]] static float CalculateAccuracy(std::span<const glm::vec2> src, std::span<const glm::vec2> dst,
                                                 float thresold);
};

}  // namespace ww
