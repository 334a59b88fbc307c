#include "game/Lathe/Geometry/AccuracyEvaluator.h"

#include "engine/core/Engine.h"
#include "game/Lathe/Geometry/TurningController.h"

#include <algorithm>
#include <cmath>

namespace ww {

namespace {

// Walks the points of `a` once over the polyline `b`, calling add(e) for every point strictly
// inside b's x span with e its vertical distance from b at its x. The segment index only moves
// forward, as both polylines are expected to run left to right.
//
// The cases where that expectation fails, and what they score:
//  - `b` has fewer than two points: it has no span, so no point of `a` adds anything.
//  - An undercut (x turning back in `a` or `b`): when no segment from the current one on holds
//    p.x, p adds nothing and the walk stays where it was, so later points still match; no index
//    ever leaves `b`. (This can cost more than one pass on a strongly folded polyline.)
//  - A segment of zero length along x at p.x: its vertical extent is taken as the polyline at
//    that x, so e is 0 when p.y lies within it and the distance to its nearer end otherwise.
template <class Add>
void Walk(std::span<const glm::vec2> a, std::span<const glm::vec2> b, Add add) {
    const std::size_t m = b.size();
    if (m < 2) return;
    const float first = b[0].x;
    const float last = b[m - 1].x;
    std::size_t j = 0;
    for (const glm::vec2& p : a) {
        if (!(first < p.x && p.x < last)) continue;
        std::size_t k = j;
        while (k + 1 < m && !(b[k].x <= p.x && p.x <= b[k + 1].x)) ++k;
        if (k + 1 >= m) continue;
        j = k;
        const glm::vec2 b0 = b[j];
        const glm::vec2 b1 = b[j + 1];
        float e;
        if (b1.x != b0.x) {
            const float t = (p.x - b0.x) / (b1.x - b0.x);
            e = std::fabs((p.y - b0.y) - (b1.y - b0.y) * t);
        } else {
            const float low = std::min(b0.y, b1.y);
            const float high = std::max(b0.y, b1.y);
            e = p.y < low ? low - p.y : (p.y > high ? p.y - high : 0.0f);
        }
        add(e);
    }
}

}  // namespace

float AccuracyEvaluator::CalculateAccuracy() {
    if (!PatternShape::Current) return 0.0f;
    if (targetPoints) return CalculateAccuracy(targetPoints(), PatternShape::Current);
    Engine* engine = Engine::Current();
    const TurningController* target = engine ? engine->FindObjectOfType<TurningController>() : nullptr;
    if (!target) return 0.0f;
    return CalculateAccuracy(target->Points(), PatternShape::Current);
}

float AccuracyEvaluator::CalculateAccuracy(const std::optional<std::vector<glm::vec2>>& src,
                                           const PatternShape* pattern) {
    if (!pattern || !src) return 0.0f;
    const std::vector<glm::vec2> dst = pattern->TransformedPoints();
    return CalculateAccuracy(*src, dst, 10.0f);
}

float AccuracyEvaluator::CalculateAccuracy(std::span<const glm::vec2> src, std::span<const glm::vec2> dst,
                                           float thresold) {
    const std::size_t count = src.size() + dst.size();
    if (count == 0 || thresold == 0.0f) return 0.0f;
    float sum = 0.0f;
    Walk(src, dst, [&](float e) { sum += 1.0f - e / thresold; });
    Walk(dst, src, [&](float e) { sum += e / thresold; });
    const float score = sum / static_cast<float>(count);
    // Only non-finite input (a NaN or infinite coordinate in editor data) gets here non-finite.
    return std::isfinite(score) ? score : 0.0f;
}

}  // namespace ww
