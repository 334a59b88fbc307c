#include "game/Lathe/Geometry/TurningProfile.h"

#include "game/Lathe/Geometry/MathExtension.h"

#include <algorithm>

namespace ww {

namespace {
constexpr std::size_t kInitialCapacity = 1024;  // surface points before the buffers first grow
}

TurningProfile::TurningProfile() {
    polygon_.reserve(kInitialCapacity);
    edge_.reserve(kInitialCapacity);
    bounds_.reserve(kInitialCapacity);
}

void TurningProfile::ResetState(glm::vec2 p) {
    const float halfWidth = width / 2.0f;
    polygon_.clear();
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x - halfWidth, p.y)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x - halfWidth, p.y - height)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x + halfWidth, p.y - height)));
    polygon_.push_back(MathExtension::ToVector2i(glm::vec2(p.x + halfWidth, p.y)));
    hasPolygon_ = true;
    ExtractEdge();
    PostShapeChange();
}

bool TurningProfile::OverlapChisel(const BoundingBox& bound) const {
    return std::any_of(bounds_.begin(), bounds_.end(), [&](const BoundingBox& b) { return b.Overlap(bound); });
}

void TurningProfile::Clip(const IntPolygon& chiselPolygon, glm::vec2 localPosition) {
    if (!hasPolygon_) return;
    if (!difference_.Compute(polygon_, chiselPolygon, result_)) return;  // keep the piece as it was

    const IntPoint c = MathExtension::ToVector2i(localPosition);
    hasPolygon_ = false;
    std::size_t kept = result_.Size();
    for (std::size_t i = 0; i < result_.Size(); ++i) {
        const IntPolygon& P = result_[i];
        const std::size_t m = P.size();  // at least 3 after normalisation
        // The piece whose surface begins on one side of x0 and ends on the other still spans
        // the middle of the lathe; a piece cut off to one side falls away.
        const float left = static_cast<float>(P[1].X - c.X);
        const float right = static_cast<float>(P[m - 2].X - c.X);
        // It must also still reach the axis at both ends. A stroke along the whole length can
        // free an outer ring that no longer touches the axis but spans x0 all the same; kept,
        // it would break invariant 1 and turn into a piece floating off the lathe.
        const bool onAxis = P[0].Y == c.Y && P[m - 1].Y == c.Y;
        if (left * right < 0.0f && onAxis) kept = i;  // the last one that passes wins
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

void TurningProfile::AddPostShapeChangeAction(std::function<void()> callback) {
    postChangeShapeAction_.push_back(std::move(callback));
}

void TurningProfile::PostShapeChange() {
    // By index over the count at the start: a listener may register another one.
    const std::size_t count = postChangeShapeAction_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (postChangeShapeAction_[i]) postChangeShapeAction_[i]();
    }
}

void TurningProfile::ExtractEdge() {
    edge_.clear();
    bounds_.clear();
    if (!hasPolygon_) return;
    const std::size_t n = polygon_.size();
    if (n < 3) return;
    // The boxes stay in profile coordinates; only the edge points have y negated.
    glm::vec2 prev{0.0f};
    for (std::size_t i = 1; i < n - 1; ++i) {
        const glm::vec2 p = MathExtension::ToVector2(polygon_[i]);
        edge_.emplace_back(p.x, -p.y);
        if (i >= 2) bounds_.push_back(BoundingBox(prev, p));
        prev = p;
    }
}

}  // namespace ww
