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
    using PointsSource = std::function<std::optional<std::vector<glm::vec2>>()>;
    // This engine's values (Engine::State); a fresh build of the lathe starts them again.
    struct RunValues {
        // Supplies the played piece's TurningController::Points(). The play system, which
        // knows its target object, sets it (this library cannot see the play system). Unset,
        // the current engine's TurningController is taken, the only one a lathe scene has.
        PointsSource targetPoints;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // The played piece against PatternShape::Run().Current with the pattern's own tolerance; 0 when
    // there is no pattern, no piece or an empty profile.
    [[nodiscard]] static float CalculateAccuracy();
    // The same for a given profile and pattern (either may be absent: 0). A pattern whose
    // tolerance is not a positive number is a set-up error: logged, and it scores 0.
    [[nodiscard]] static float CalculateAccuracy(const std::optional<std::vector<glm::vec2>>& src,
                                                 const PatternShape* pattern);
    // One polyline against another: sum / (|src| + |dst|) where every src point strictly inside
    // dst's x span and every dst point strictly inside src's span adds 1 - min(e, t) / t, e being
    // the point's vertical distance from the other polyline at its x and t = thresold. So the
    // score measures the fit from both sides: 1 for lines that agree, 0 where they lie t or
    // more apart. Always within 0..1 (non-finite distances add 0; a threshold that is not a
    // positive number scores 0); see the .cpp for the cases the plain walk leaves undefined.
    [[nodiscard]] static float CalculateAccuracy(std::span<const glm::vec2> src, std::span<const glm::vec2> dst,
                                                 float thresold);
};

}  // namespace ww
