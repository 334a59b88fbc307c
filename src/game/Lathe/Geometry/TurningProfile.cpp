#include "game/Lathe/Geometry/TurningProfile.h"

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ww {

namespace {
constexpr std::size_t kInitialCapacity = 1024;  // surface points before the buffers first grow

// A sweep that reaches the axis from inside the wood, without opening the surface or an end
// face, bites a notch into the axis edge: the boundary comes back to the axis at the right
// corner, dips below it and returns to it before the left corner. Around the axis the wood goes
// on (the profile is half of the section), so that void is closed inside the piece, like a
// hole, and the chisel never reached it from outside: the material stays and the axis edge is
// one edge again. What follows the first return to the axis is such notches when, closed along
// the axis, it runs clockwise (voids only); otherwise it is left alone (a piece beyond a point
// where the surface touches the axis).
//
// A corner that the sweep covers, if only by a fraction of a step, opened the end face there:
// the notch was reached from outside, although the crossing beside the corner rounded onto it.
// That corner is moved a step down the end face, below the crossing, where it belongs.
bool StrictlyInside(const IntPolygon& polygon, const IntPoint& q) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const IntPoint& a = polygon[i];
        const IntPoint& b = polygon[j];
        const __int128 cross = static_cast<__int128>(b.X - a.X) * (q.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (q.X - a.X);
        const bool between = std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= q.Y &&
                             q.Y <= std::max(a.Y, b.Y);
        if (cross == 0 && between) return false;  // on the boundary
        if ((a.Y > q.Y) != (b.Y > q.Y) && ((b.Y > a.Y) ? cross > 0 : cross < 0)) inside = !inside;
    }
    return inside;
}

void FillAxisNotches(IntPolygon& p, std::int64_t axisY, const IntPolygon& clip) {
    if (p.size() < 4 || p[0].Y != axisY) return;
    // A void that meets the boundary only at the left axis corner comes back as a loop right
    // after it, from the corner back to the corner.
    const auto again = std::find(p.begin() + 1, p.end(), p[0]);
    if (again != p.end()) {
        __int128 loop = 0;
        for (auto it = p.begin(); it != again; ++it) {
            const IntPoint& a = *it;
            const IntPoint& b = *(it + 1);
            loop += static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(b.X) * a.Y;
        }
        if (loop < 0) p.erase(p.begin() + 1, again + 1);
    }
    const std::size_t m = p.size();
    if (m < 4) return;
    std::size_t corner = 1;
    while (corner < m && p[corner].Y != axisY) ++corner;
    if (corner + 1 >= m) return;
    if (StrictlyInside(clip, p[0]) || StrictlyInside(clip, p[corner])) {
        // The crossing on the end face rounded up onto the axis; a step below it, the end face
        // ends where the sweep opened it, and the notch is the surface's own.
        const bool left = StrictlyInside(clip, p[0]);
        if (StrictlyInside(clip, p[corner])) p[corner].Y = axisY - 1;
        if (left) p[0].Y = axisY - 1;
        NormalizeBoundary(p);
        return;
    }
    // The loop from the corner round to p[0], closed along the axis from p[0] back to the corner.
    // p[m-1] is normally on the axis too; a notch whose far crossing rounded onto the left
    // corner ends at p[0] itself.
    __int128 doubleArea = 0;
    for (std::size_t i = corner; i < m; ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % m];
        doubleArea += static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(b.X) * a.Y;
    }
    doubleArea += static_cast<__int128>(p[0].X) * p[corner].Y - static_cast<__int128>(p[corner].X) * p[0].Y;
    if (doubleArea < 0) p.resize(corner + 1);
}
}  // namespace

TurningProfile::TurningProfile() {
    polygon_.reserve(kInitialCapacity);
    edge_.reserve(kInitialCapacity);
    bounds_.reserve(kInitialCapacity);
    endFaceBounds_[0] = endFaceBounds_[1] = BoundingBox::Empty();
}

void TurningProfile::ResetState(glm::vec2 p) {
    const float halfWidth = width / 2.0f;
    polygon_.clear();
    const bool sizeUsable = width > 0.0f && height > 0.0f && std::isfinite(width) && std::isfinite(height) &&
                            MathExtension::IsUsable({p.x - halfWidth, p.y - height}) &&
                            MathExtension::IsUsable({p.x + halfWidth, p.y});
    if (!sizeUsable) {
        // A blank of no size would turn into a clockwise profile or NaN texture coordinates.
        LogError("TurningController: blank of width " + std::to_string(width) + " and height " +
                 std::to_string(height) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                 ") refused; width and height must be greater than 0 (the piece stays empty)");
        hasPolygon_ = false;
        ExtractEdge();
        PostShapeChange();
        return;
    }
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x - halfWidth, p.y)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x - halfWidth, p.y - height)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x + halfWidth, p.y - height)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x + halfWidth, p.y)));
    hasPolygon_ = true;
    ExtractEdge();
    PostShapeChange();
}

bool TurningProfile::OverlapChisel(const BoundingBox& bound) const {
    if (!hasPolygon_) return false;
    // The end faces first: a chisel coming in from either end meets them before the surface.
    if (endFaceBounds_[0].Overlap(bound) || endFaceBounds_[1].Overlap(bound)) return true;
    return std::any_of(bounds_.begin(), bounds_.end(), [&](const BoundingBox& b) { return b.Overlap(bound); });
}

void TurningProfile::Clip(const IntPolygon& chiselPolygon, glm::vec2 localPosition) {
    if (!hasPolygon_) return;
    if (!cut_.Compute(polygon_, chiselPolygon, result_)) return;  // keep the piece as it was

    const IntPoint c = MathExtension::ToVector2i(localPosition);
    hasPolygon_ = false;
    std::size_t kept = result_.Size();
    bool keptStrictly = false;
    for (std::size_t i = 0; i < result_.Size(); ++i) {
        IntPolygon& P = result_[i];
        FillAxisNotches(P, c.Y, chiselPolygon);
        // A sweep across the axis corner whose edge meets the axis a fraction of a step before
        // the other corner leaves a piece whose axis edge rounded away to a point: it still
        // hangs on the axis, and a one-step axis edge there keeps its form (a corner at each
        // end) instead of letting the whole piece fall.
        if (P.size() >= 3 && P[0].Y == c.Y && P.back().Y != c.Y && P.back().X > P[0].X + 1) {
            P.push_back({P[0].X + 1, c.Y});
        }
        const std::size_t m = P.size();  // at least 3 after normalisation
        // The piece whose surface begins on one side of x0 and ends on the other still spans
        // the middle of the lathe; a piece cut off to one side falls away. An end that lands
        // exactly on x0 (a cut rounded onto it) still counts as spanning: a tie keeps the piece
        // rather than emptying the lathe. Coordinates are clamped, so the differences are exact.
        //
        // The surface's ends as the test reads them pass over a crossing (a vertex of neither
        // the piece before nor the sweep) that lies within a step of the line from the axis
        // corner to the vertex beyond it, away from both: a sweep edge running almost along the
        // surface's last edge crosses it there only once rounded to whole steps, the exact cut
        // has no surface there, and it must not decide whether the whole piece falls away. (A
        // crossing a step from the corner is where the surface really begins.) A piece that
        // stays loses those vertices (moving its boundary by less than a step), so that its
        // surface does begin and end where the test read it.
        const auto apart = [](const IntPoint& a, const IntPoint& b) {
            const std::int64_t dx = a.X - b.X;
            const std::int64_t dy = a.Y - b.Y;
            return dx * dx + dy * dy > 2;
        };
        const auto rounded = [&](const IntPoint& corner, const IntPoint& beyond, const IntPoint& q) {
            return WithinAStepOfSegment(corner, beyond, q) && apart(q, corner) && apart(q, beyond) &&
                   std::find(chiselPolygon.begin(), chiselPolygon.end(), q) == chiselPolygon.end() &&
                   std::find(polygon_.begin(), polygon_.end(), q) == polygon_.end();
        };
        std::size_t first = 1;
        while (first + 2 < m && rounded(P[0], P[first + 1], P[first])) ++first;
        std::size_t last = m - 2;
        while (last > first + 1 && rounded(P[m - 1], P[last - 1], P[last])) --last;
        const std::int64_t left = P[first].X - c.X;
        const std::int64_t right = P[last].X - c.X;
        const bool strictly = (left < 0 && right > 0) || (left > 0 && right < 0);
        const bool spans = strictly || ((left == 0) != (right == 0));
        // It must also still reach the axis at both ends. A stroke along the whole length can
        // free an outer ring that no longer touches the axis but spans x0 all the same; kept,
        // it would break invariant 1 and turn into a piece floating off the lathe.
        const bool onAxis = P[0].Y == c.Y && P[m - 1].Y == c.Y;
        if (!spans || !onAxis) continue;
        if (last + 2 < m) P.erase(P.begin() + static_cast<std::ptrdiff_t>(last) + 1, P.end() - 1);
        if (first > 1) P.erase(P.begin() + 1, P.begin() + static_cast<std::ptrdiff_t>(first));
        // The last one that passes wins; one that spans x0 strictly wins over a tie.
        if (strictly || !keptStrictly) {
            kept = i;
            keptStrictly = strictly;
        }
    }
    if (kept < result_.Size()) {
        result_.SwapWith(kept, polygon_);
        hasPolygon_ = true;
    }
    ExtractEdge();
    PostShapeChange();
}

void TurningProfile::Start(glm::vec2 localPosition) {
    if (hasPolygon_ && polygon_.size() > 2) {
        ExtractEdge();
        PostShapeChange();
    } else {
        ResetState(localPosition);
    }
}

void TurningProfile::SetPolygon(const IntPolygon& polygon) {
    polygon_.assign(polygon.begin(), polygon.end());
    hasPolygon_ = !polygon_.empty();
}

std::optional<std::vector<glm::vec2>> TurningProfile::Points() const {
    if (!hasPolygon_) return std::nullopt;
    return edge_;
}

TurningProfile::ListenerId TurningProfile::AddPostShapeChangeAction(std::function<void()> callback) {
    const ListenerId id = nextListenerId_++;
    postChangeShapeAction_.push_back({id, std::move(callback)});
    return id;
}

void TurningProfile::RemovePostShapeChangeAction(ListenerId id) {
    const auto found = std::find_if(postChangeShapeAction_.begin(), postChangeShapeAction_.end(),
                                    [id](const Listener& l) { return l.id == id; });
    if (found == postChangeShapeAction_.end()) return;
    if (notifying_ > 0) {
        found->callback = nullptr;  // erased once the notification is over, the loop's indices intact
        found->id = 0;
    } else {
        postChangeShapeAction_.erase(found);
    }
}

std::size_t TurningProfile::ListenerCount() const {
    return static_cast<std::size_t>(std::count_if(postChangeShapeAction_.begin(), postChangeShapeAction_.end(),
                                                  [](const Listener& l) { return l.id != 0; }));
}

void TurningProfile::PostShapeChange() {
    // By index over the count at the start: a listener may register another one.
    ++notifying_;
    const std::size_t count = postChangeShapeAction_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (postChangeShapeAction_[i].callback) postChangeShapeAction_[i].callback();
    }
    if (--notifying_ == 0) {
        std::erase_if(postChangeShapeAction_, [](const Listener& l) { return l.id == 0; });
    }
}

void TurningProfile::ExtractEdge() {
    edge_.clear();
    bounds_.clear();
    endFaceBounds_[0] = endFaceBounds_[1] = BoundingBox::Empty();
    if (!hasPolygon_) return;
    const std::size_t n = polygon_.size();
    if (n < 3) return;
    // The boxes stay in profile coordinates; the edge holds radii, measured from the axis.
    const std::int64_t axisY = polygon_[0].Y;
    glm::vec2 prev{0.0f};
    for (std::size_t i = 1; i < n - 1; ++i) {
        const glm::vec2 p = MathExtension::ToVector2(polygon_[i]);
        edge_.emplace_back(p.x, static_cast<float>(axisY - polygon_[i].Y) / MathExtension::CliperLibRatio);
        if (i >= 2) bounds_.push_back(BoundingBox(prev, p));
        prev = p;
    }
    endFaceBounds_[0] = BoundingBox(MathExtension::ToVector2(polygon_[0]), MathExtension::ToVector2(polygon_[1]));
    endFaceBounds_[1] =
        BoundingBox(MathExtension::ToVector2(polygon_[n - 2]), MathExtension::ToVector2(polygon_[n - 1]));
}

}  // namespace ww
