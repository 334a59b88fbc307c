#include "game/Lathe/Geometry/ProfileDifference.h"

#include <algorithm>
#include <limits>

namespace ww {

namespace {
// Kept between the sweep's box and the strip's sides and the axis, so that nothing the
// library rounds can reach the lines where the stretch is spliced back.
constexpr std::int64_t kMargin = 2;
}  // namespace

bool ProfileDifference::Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result) {
    const Local local = localEnabled_ ? ComputeLocal(subject, clip, result) : Local::NotApplicable;
    lastWasLocal_ = local == Local::Done;
    if (local == Local::Done) return true;
    if (local == Local::Failed) {  // the library refused the input; it would refuse it again
        result.Clear();
        return false;
    }
    return difference_.Compute(subject, clip, result);
}

ProfileDifference::Local ProfileDifference::ComputeLocal(const IntPolygon& P, const IntPolygon& clip,
                                                         PolygonList& result) {
    const std::size_t n = P.size();
    if (n < 4 || clip.size() < 3) return Local::NotApplicable;
    const std::int64_t axisY = P[0].Y;
    if (P[n - 1].Y != axisY || P[0].X >= P[n - 1].X) return Local::NotApplicable;

    std::int64_t cx0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t cx1 = std::numeric_limits<std::int64_t>::min();
    std::int64_t cy1 = std::numeric_limits<std::int64_t>::min();
    for (const IntPoint& q : clip) {
        cx0 = std::min(cx0, q.X);
        cx1 = std::max(cx1, q.X);
        cy1 = std::max(cy1, q.Y);
    }
    // A sweep reaching the axis may split the piece; only the whole profile can tell.
    if (cy1 + kMargin >= axisY) return Local::NotApplicable;
    const std::int64_t left = cx0 - kMargin;
    const std::int64_t right = cx1 + kMargin;

    // The stretch: from the last surface point left of the sweep before the first one right
    // of it. Its first and last edges therefore never stand upright, so both ends survive the
    // normalisation of the local result and mark where it is spliced back.
    std::size_t i1 = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (P[i].X >= right) {
            i1 = i;
            break;
        }
    }
    if (i1 == 0) return Local::NotApplicable;
    std::size_t i0 = 0;
    for (std::size_t i = i1; i-- > 1;) {
        if (P[i].X <= left) {
            i0 = i;
            break;
        }
    }
    if (i0 == 0) return Local::NotApplicable;
    const std::int64_t x0 = P[i0].X;
    const std::int64_t x1 = P[i1].X;
    if (P[0].X > x0 || P[n - 1].X < x1) return Local::NotApplicable;
    // Every point of the stretch between its ends lies strictly inside the strip (i0 is the
    // last point left of the window before i1, the first one right of it), so the stretch may
    // turn back (an undercut) without ever meeting the strip's sides. It must stay below the
    // axis, which closes the strip at the top.
    for (std::size_t i = i0; i <= i1; ++i) {
        if (P[i].Y >= axisY) return Local::NotApplicable;
    }
    // No other edge may enter the strip x0 < x < x1 (the axis edge, which spans it along its
    // top, is matched by the stretch's own top edge).
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (k == i0) {
            k = i1 - 1;  // skip the stretch's own edges
            continue;
        }
        const std::int64_t lo = std::min(P[k].X, P[k + 1].X);
        const std::int64_t hi = std::max(P[k].X, P[k + 1].X);
        if (hi > x0 && lo < x1) return Local::NotApplicable;
    }

    stretch_.assign(P.begin() + static_cast<std::ptrdiff_t>(i0), P.begin() + static_cast<std::ptrdiff_t>(i1) + 1);
    stretch_.push_back({x1, axisY});
    stretch_.push_back({x0, axisY});
    if (!difference_.Compute(stretch_, clip, local_)) return Local::Failed;

    // The piece still holding the strip's top edge and both sides, in normalised form:
    // (x0, axis), P[i0], ... cut stretch ..., P[i1], (x1, axis).
    std::size_t main = local_.Size();
    for (std::size_t k = 0; k < local_.Size(); ++k) {
        const IntPolygon& m = local_[k];
        const std::size_t s = m.size();
        const bool holdsTheClosure = s >= 4 && m[0] == IntPoint{x0, axisY} && m[1] == P[i0] && m[s - 2] == P[i1] &&
                                     m[s - 1] == IntPoint{x1, axisY};
        if (holdsTheClosure) {
            if (main != local_.Size()) return Local::NotApplicable;  // ambiguous: let the library decide
            main = k;
        }
    }
    if (main == local_.Size()) return Local::NotApplicable;

    result.Clear();
    IntPolygon& spliced = result.Add();
    const IntPolygon& m = local_[main];
    spliced.reserve(n + m.size());
    spliced.assign(P.begin(), P.begin() + static_cast<std::ptrdiff_t>(i0) + 1);
    spliced.insert(spliced.end(), m.begin() + 2, m.end() - 2);
    spliced.insert(spliced.end(), P.begin() + static_cast<std::ptrdiff_t>(i1), P.end());
    if (!NormalizeBoundary(spliced)) result.RemoveLast();
    // Pieces the sweep freed inside the strip are outer boundaries of the difference as well.
    for (std::size_t k = 0; k < local_.Size(); ++k) {
        if (k == main) continue;
        IntPolygon& freed = result.Add();
        freed.assign(local_[k].begin(), local_[k].end());
    }
    return Local::Done;
}

}  // namespace ww
