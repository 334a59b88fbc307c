#include "game/Lathe/Geometry/ProfileCut.h"

#include "game/Lathe/Geometry/MathExtension.h"

#include <algorithm>
#include <limits>

namespace ww {

namespace {
// Kept between the sweep's box and the strip's sides, so that nothing the library rounds can
// reach the lines where the stretch is glued back.
constexpr std::int64_t kMargin = 2;
constexpr std::int64_t kFarLeft = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kFarRight = std::numeric_limits<std::int64_t>::max();

template <class It>
void Append(IntPolygon& to, It from, It until) {
    to.insert(to.end(), from, until);
}
}  // namespace

bool ProfileCut::Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result) {
    const Local local = localEnabled_ ? ComputeLocal(subject, clip, result) : Local::NotApplicable;
    lastWasLocal_ = local == Local::Done;
    if (local == Local::Done) return true;
    if (local == Local::Failed) {  // the library refused the input; it would refuse it again
        result.Clear();
        return false;
    }
    return difference_.Compute(subject, clip, result);
}

ProfileCut::Local ProfileCut::ComputeLocal(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result) {
    Stretch stretch;
    if (!FindStretch(subject, clip, stretch)) return Local::NotApplicable;
    // The clip's box grown by a step; a coordinate beyond a conversion's range (x was checked
    // above) leaves it the whole plane.
    clipLo_ = {kFarRight, kFarRight};
    clipHi_ = {kFarLeft, kFarLeft};
    for (const IntPoint& q : clip) {
        if (q.Y < -MathExtension::MaxCoordinate || q.Y > MathExtension::MaxCoordinate) {
            clipLo_ = {kFarLeft, kFarLeft};
            clipHi_ = {kFarRight, kFarRight};
            break;
        }
        clipLo_ = {std::min(clipLo_.X, q.X - 1), std::min(clipLo_.Y, q.Y - 1)};
        clipHi_ = {std::max(clipHi_.X, q.X + 1), std::max(clipHi_.Y, q.Y + 1)};
    }
    if (!CutStretch(subject, clip, stretch)) return Local::Failed;
    return GlueBack(subject, stretch, result) ? Local::Done : Local::NotApplicable;
}

bool ProfileCut::FindStretch(const IntPolygon& P, const IntPolygon& clip, Stretch& s) {
    const std::size_t n = P.size();
    if (n < 4 || clip.size() < 3) return false;
    s.axisY = P[0].Y;
    if (P[n - 1].Y != s.axisY || P[0].X >= P[n - 1].X) return false;

    std::int64_t cx0 = kFarRight;
    std::int64_t cx1 = kFarLeft;
    for (const IntPoint& q : clip) {
        // Conversions keep coordinates within MaxCoordinate; anything else came from elsewhere
        // and is left to the library, which checks its own range.
        if (q.X < -MathExtension::MaxCoordinate || q.X > MathExtension::MaxCoordinate) return false;
        cx0 = std::min(cx0, q.X);
        cx1 = std::max(cx1, q.X);
    }
    const std::int64_t left = cx0 - kMargin;
    const std::int64_t right = cx1 + kMargin;

    // The stretch: from the last surface point left of the sweep before the first one right of
    // it, or from the axis corner where no surface point lies beyond the sweep. Its first and
    // last surface edges therefore never stand upright, so both ends survive the normalisation
    // of the local result and mark where it is glued back.
    s.last = n - 1;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (P[i].X >= right) {
            s.last = i;
            break;
        }
    }
    s.first = 0;
    for (std::size_t i = s.last; i-- > 1;) {
        if (P[i].X <= left) {
            s.first = i;
            break;
        }
    }
    s.openLeft = s.first == 0;
    s.openRight = s.last == n - 1;
    // No other edge may enter the strip (the axis edge, which spans it along its top, is
    // matched by the stretch's own top edge), and the strip's top edge must lie on the axis
    // edge. Where a side fails this (an end face slanted over the strip, an overhang beside
    // it), the stretch runs on to that end of the profile instead, which only makes it longer;
    // opening one side widens the strip, so the other side is tested again.
    const auto entersStrip = [&](std::size_t k) {
        const std::int64_t stripLeft = s.openLeft ? kFarLeft : P[s.first].X;
        const std::int64_t stripRight = s.openRight ? kFarRight : P[s.last].X;
        const std::int64_t lo = std::min(P[k].X, P[k + 1].X);
        const std::int64_t hi = std::max(P[k].X, P[k + 1].X);
        return hi > stripLeft && lo < stripRight;
    };
    const auto leftHolds = [&] {
        if (s.openLeft) return true;
        if (P[0].X > P[s.first].X) return false;
        for (std::size_t k = 0; k < s.first; ++k) {
            if (entersStrip(k)) return false;
        }
        return true;
    };
    const auto rightHolds = [&] {
        if (s.openRight) return true;
        if (P[n - 1].X < P[s.last].X) return false;
        for (std::size_t k = s.last; k + 1 < n; ++k) {
            if (entersStrip(k)) return false;
        }
        return true;
    };
    for (;;) {
        if (s.openLeft && s.openRight) return false;  // the stretch would be the whole profile
        const bool left = leftHolds();
        const bool right = rightHolds();
        if (left && right) break;
        if (!left) {
            s.openLeft = true;
            s.first = 0;
        }
        if (!right) {
            s.openRight = true;
            s.last = n - 1;
        }
    }
    s.x0 = P[s.first].X;
    s.x1 = P[s.last].X;
    // The strip's top edge runs left along the axis from x1 to x0; an open side's axis corner is
    // one of its ends and must lie beyond the other side.
    if (s.x0 >= s.x1) return false;
    // Every point of the stretch between its ends lies strictly inside the strip, so the
    // stretch may turn back (an undercut) without ever meeting the strip's sides. Below the
    // axis, which closes the strip at the top, except for an open side's axis corner.
    for (std::size_t i = s.openLeft ? 1 : s.first; i <= (s.openRight ? n - 2 : s.last); ++i) {
        if (P[i].Y >= s.axisY) return false;
    }
    return true;
}

bool ProfileCut::CutStretch(const IntPolygon& P, const IntPolygon& clip, const Stretch& s) {
    stretch_.assign(P.begin() + static_cast<std::ptrdiff_t>(s.first),
                    P.begin() + static_cast<std::ptrdiff_t>(s.last) + 1);
    if (!s.openRight) stretch_.push_back({s.x1, s.axisY});
    if (!s.openLeft) stretch_.push_back({s.x0, s.axisY});
    return difference_.Compute(stretch_, clip, local_);
}

bool ProfileCut::GlueBack(const IntPolygon& P, const Stretch& s, PolygonList& result) const {
    // In normalised form, the piece holding the strip's left side starts (x0, axis), P[first];
    // the one holding its right side ends P[last], (x1, axis). A sweep through to the axis
    // leaves them apart, otherwise they are one piece.
    const std::size_t none = local_.Size();
    std::size_t leftPiece = none;
    std::size_t rightPiece = none;
    for (std::size_t k = 0; k < local_.Size(); ++k) {
        const IntPolygon& m = local_[k];
        const std::size_t z = m.size();
        if (!s.openLeft && z >= 2 && m[0] == IntPoint{s.x0, s.axisY} && m[1] == P[s.first]) {
            if (leftPiece != none) return false;  // ambiguous: let the library decide
            leftPiece = k;
        }
        if (!s.openRight && z >= 2 && m[z - 2] == P[s.last] && m[z - 1] == IntPoint{s.x1, s.axisY}) {
            if (rightPiece != none) return false;
            rightPiece = k;
        }
    }
    // A closed side whose piece is missing was reached by the sweep after all.
    if ((!s.openLeft && leftPiece == none) || (!s.openRight && rightPiece == none)) return false;

    const auto first = P.begin() + static_cast<std::ptrdiff_t>(s.first);
    const auto last = P.begin() + static_cast<std::ptrdiff_t>(s.last);
    result.Clear();
    const auto add = [&](const auto& fill) {
        IntPolygon& out = result.Add();
        out.reserve(P.size() + 8);
        fill(out);
        if (!NormalizeBoundary(out, pinches_, clipLo_, clipHi_)) result.RemoveLast();
    };
    if (leftPiece != none && leftPiece == rightPiece) {
        const IntPolygon& m = local_[leftPiece];
        add([&](IntPolygon& out) {
            Append(out, P.begin(), first + 1);
            Append(out, m.begin() + 2, m.end() - 2);
            Append(out, last, P.end());
        });
    } else {
        if (leftPiece != none) {
            const IntPolygon& m = local_[leftPiece];
            add([&](IntPolygon& out) {
                Append(out, P.begin(), first + 1);
                Append(out, m.begin() + 2, m.end());
            });
        }
        if (rightPiece != none) {
            const IntPolygon& m = local_[rightPiece];
            add([&](IntPolygon& out) {
                Append(out, m.begin(), m.end() - 2);
                Append(out, last, P.end());
            });
        }
    }
    // Pieces that hold neither side (freed inside the strip, or cut off an open end) are
    // whole boundaries of the difference as they are.
    for (std::size_t k = 0; k < local_.Size(); ++k) {
        if (k == leftPiece || k == rightPiece) continue;
        result.Add().assign(local_[k].begin(), local_[k].end());
    }
    return true;
}

}  // namespace ww
