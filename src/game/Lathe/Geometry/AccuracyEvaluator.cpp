#include "game/Lathe/Geometry/AccuracyEvaluator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Lathe/Geometry/TurningController.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ww {

namespace {

// Walks the points of `a` once over the polyline `b`, calling add(e) for every point strictly
// inside b's x span with e its vertical distance from b at its x. The segment index only moves
// forward, as both polylines are expected to run left to right.
//
// The cases where that expectation fails, and what they score:
//  - `b` has fewer than two points: it has no span, so no point of `a` adds anything.
//  - An undercut (x turning back in `a` or `b`): segments running right to left never hold a
//    point, and when no segment from the current one on holds p.x, p adds nothing and the walk
//    stays where it was, so later points still match; no index ever passes b's last segment.
//    (This can cost more than one pass on a strongly folded polyline.)
//  - Segments of zero length along x are skipped: the segment after it, which starts at the
//    same x, measures the point instead; one that ends the line leaves the point out.
template <class Add>
void Walk(std::span<const glm::vec2> a, std::span<const glm::vec2> b, Add add) {
    const std::size_t m = b.size();
    if (m < 2) return;
    const float first = b[0].x;
    const float last = b[m - 1].x;
    const auto holds = [&](std::size_t k, float x) { return b[k].x <= x && x <= b[k + 1].x && b[k].x < b[k + 1].x; };
    std::size_t j = 0;
    for (const glm::vec2& p : a) {
        if (!(first < p.x && p.x < last)) continue;
        std::size_t k = j;
        while (k + 1 < m && !holds(k, p.x)) ++k;
        if (k + 1 >= m) continue;
        j = k;
        const glm::vec2 b0 = b[j];
        const glm::vec2 b1 = b[j + 1];
        const float t = (p.x - b0.x) / (b1.x - b0.x);
        add(std::fabs((p.y - b0.y) - (b1.y - b0.y) * t));
    }
}

}  // namespace

float AccuracyEvaluator::CalculateAccuracy() {
    const PatternShape* pattern = PatternShape::Run().Current;
    if (!pattern) return 0.0f;
    if (const PointsSource source = Run().targetPoints) return CalculateAccuracy(source(), pattern);
    Engine* engine = Engine::Current();
    const TurningController* target = engine ? engine->FindObjectOfType<TurningController>() : nullptr;
    if (!target) return 0.0f;
    return CalculateAccuracy(target->Points(), pattern);
}

float AccuracyEvaluator::CalculateAccuracy(const std::optional<std::vector<glm::vec2>>& src,
                                           const PatternShape* pattern) {
    if (!pattern || !src) return 0.0f;
    const float tolerance = pattern->TransformedTolerance();
    if (!(tolerance > 0.0f) || !std::isfinite(tolerance)) {
        LogError("AccuracyEvaluator: the pattern's tolerance " + std::to_string(pattern->tolerance) +
                 " is not a positive number; the level scores 0");
        return 0.0f;
    }
    const std::vector<glm::vec2> dst = pattern->TransformedPoints();
    return CalculateAccuracy(*src, dst, tolerance);
}

float AccuracyEvaluator::CalculateAccuracy(std::span<const glm::vec2> src, std::span<const glm::vec2> dst,
                                           float thresold) {
    const std::size_t count = src.size() + dst.size();
    if (count == 0 || !(thresold > 0.0f) || !std::isfinite(thresold)) return 0.0f;
    float sum = 0.0f;
    // A NaN distance (from a NaN coordinate) is no fit at all; min would pass it through.
    const auto fit = [&](float e) { sum += std::isfinite(e) ? 1.0f - std::min(e, thresold) / thresold : 0.0f; };
    Walk(src, dst, fit);
    Walk(dst, src, fit);
    return std::clamp(sum / static_cast<float>(count), 0.0f, 1.0f);
}

}  // namespace ww
