#pragma once
// The turned piece's shape as a 2D profile: one closed integer polygon covering the half of the
// lengthwise section between the lathe axis (y = y0) and the outer surface, plus two buffers
// derived from it after every change. TurningController owns one; tests use it directly.
//
// Invariants after every change, with n points:
//  1. Counter-clockwise (y up): polygon[0] is the left axis corner, then the left end face, the
//     outer surface from left to right, the right end face, and polygon[n-1], the right axis
//     corner; the closing edge lies on the axis.
//  2. Edge() has n-2 points: polygon[1..n-2] as (axial position, radius), the radius measured
//     from the axis (polygon[0].Y), so that it is the distance from the axis wherever the piece
//     stands; at local height 0 this is the scene point with y negated.
//  3. Bounds() has one box per segment of Edge(), in profile coordinates (y not negated). The
//     two end faces have boxes of their own (EndFaceBounds), which OverlapChisel tests too.
//  4. No polygon (after a cut that left nothing on the lathe, or for a blank refused for its
//     size): both buffers are empty.

#include "game/Lathe/Geometry/BoundingBox.h"
#include "game/Lathe/Geometry/IntPoint.h"
#include "game/Lathe/Geometry/PolygonList.h"
#include "game/Lathe/Geometry/ProfileCut.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ww {

class TurningProfile {
public:
    TurningProfile();

    float width = 1.0f;   // length of the blank along the axis, scene units
    float height = 1.0f;  // depth of the blank below the axis (its radius)

    // Makes the blank whole again around `localPosition` (x0, y0), then notifies listeners.
    // A width or height that is not a positive number (or a blank out of the coordinate
    // range) is refused with an error: the profile is left empty.
    void ResetState(glm::vec2 localPosition);
    // The quick test of a sweep's box against the surface and end-face boxes; touching counts.
    [[nodiscard]] bool OverlapChisel(const BoundingBox& bound) const;
    // Subtracts `chiselPolygon` and keeps the piece that still spans x0 (see the .cpp), then
    // rebuilds the buffers and notifies listeners, also when nothing was kept. Does nothing
    // without a polygon, or (logging an error) when the clipping library refuses the input.
    // Every decision (which piece spans x0, whether it still holds the axis, whether a void was
    // reached, whether two pieces part) is made on a grid 65536 times finer than the profile's;
    // only the kept piece is rounded back to whole steps, each vertex the cut made to the
    // nearest step (halves upward), never onto the axis from below it, and without moving an
    // edge across another.
    void Clip(const IntPolygon& chiselPolygon, glm::vec2 localPosition);
    // The first-frame rule: keeps a polygon of more than two points that was set beforehand
    // (rebuilding the buffers and notifying), otherwise resets.
    void Start(glm::vec2 localPosition);

    // Whether the last Clip cut only the stretch of surface the sweep reached (see
    // ProfileCut); for tests and measurements.
    [[nodiscard]] bool LastCutWasLocal() const { return cut_.LastWasLocal(); }
    // Off: every cut subtracts from the whole profile (for comparisons and measurements).
    void SetLocalCutsEnabled(bool enabled) { cut_.SetLocalEnabled(enabled); }

    // Replaces the profile as it is (none when `polygon` is empty) without notifying; for shapes
    // prepared before the first frame and for tests. The caller keeps invariant 1.
    void SetPolygon(const IntPolygon& polygon);

    // The profile, or nullptr once a cut has left nothing to keep.
    [[nodiscard]] const IntPolygon* Polygon() const { return hasPolygon_ ? &polygon_ : nullptr; }
    // The outer surface, shared for reading until the next change.
    [[nodiscard]] const std::vector<glm::vec2>& Edge() const { return edge_; }
    [[nodiscard]] const std::vector<BoundingBox>& Bounds() const { return bounds_; }
    // The boxes of the left (polygon[0] -> polygon[1]) and right end face; meaningful only with
    // a polygon.
    [[nodiscard]] const BoundingBox* EndFaceBounds() const { return endFaceBounds_; }
    // A level a step below the profile's lowest point (scene units, profile frame): no wood lies
    // beyond it, and a chisel's cut reaches out to it (BuildChiselCut).
    [[nodiscard]] float OutsideY() const { return outsideY_; }
    // A copy of Edge(); none without a polygon.
    [[nodiscard]] std::optional<std::vector<glm::vec2>> Points() const;

    // Listeners run after every change, in order of registration. One added while they run is
    // first called at the next change; one removed while they run is not called again. The
    // returned id (never 0) removes it; removing an unknown id does nothing.
    using ListenerId = std::uint64_t;
    ListenerId AddPostShapeChangeAction(std::function<void()> callback);
    void RemovePostShapeChangeAction(ListenerId id);
    [[nodiscard]] std::size_t ListenerCount() const;
    void PostShapeChange();

private:
    void ExtractEdge();
    // `before`: the profile as it stood before the cut, in whole steps.
    void RoundBack(int shift, const IntPoint& centre, const IntPolygon& before);
    template <class RoundPoint>
    void SnapRound(int shift, const RoundPoint& roundPoint);
    [[nodiscard]] bool RoundingClashes() const;
    [[nodiscard]] bool VertexClashes(std::size_t i) const;
    void CollectNearEdges();
    void CollectNearEdgesIn(std::size_t from, std::size_t until, const IntPoint& lo, const IntPoint& hi, bool anyOld);
    void PlaceClashingVertex(std::size_t i, int shift, const IntPoint& centre);
    [[nodiscard]] bool RoundingLeftDegenerate() const;
    bool MergeRepeatedMoved();
    void KeepSpanningPart(const IntPoint& centre, int shift);
    enum class Parted { No, Kept, Emptied };
    Parted PartAtVisitsFrom(std::size_t k, const IntPoint& centre);
    Parted PartAtPoint(std::span<const std::size_t> visits, const IntPoint& centre);
    void FindPinches(bool nearFresh);
    [[nodiscard]] bool WasPinch(const IntPoint& q) const;

    IntPolygon polygon_;  // storage kept across changes; meaningful only when hasPolygon_
    bool hasPolygon_ = false;
    std::vector<glm::vec2> edge_;
    std::vector<BoundingBox> bounds_;
    struct Listener {
        ListenerId id = 0;
        std::function<void()> callback;  // empty once removed during a notification
    };
    std::vector<Listener> postChangeShapeAction_;
    ListenerId nextListenerId_ = 1;
    int notifying_ = 0;  // depth of PostShapeChange calls under way
    BoundingBox endFaceBounds_[2];
    float outsideY_ = 0.0f;
    ProfileCut cut_;
    PolygonList result_;  // the last difference; the kept piece is swapped out of it
    IntPolygon fineSubject_;
    IntPolygon fineClip_;
    IntPolygon hot_;
    IntPolygon fineKept_;             // the kept piece on the fine grid, while it is rounded
    std::vector<std::size_t> moved_;  // its vertices off the whole-step grid
    std::vector<std::size_t> near_;
    std::vector<std::size_t> nearEdges_;  // edges that can meet one at a moved vertex
    IntPolygon pinches_;                  // points the rounded ring visits twice, sorted
    IntPolygon polygonPinches_;           // the same for the profile as it stands
    IntPolygon finePinches_;
    std::vector<std::uint32_t> slots_;  // SetPolygon's look-up table
    IntPoint cutLo_;                    // the last cut's box in whole steps, grown by two
    IntPoint cutHi_;
};

}  // namespace ww
