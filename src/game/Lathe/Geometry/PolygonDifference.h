#pragma once
// The one place that talks to the polygon clipping library. Everything else sees IntPolygon.

#include "game/Lathe/Geometry/IntPoint.h"
#include "game/Lathe/Geometry/PolygonList.h"

#include <memory>
#include <span>

namespace ww {

// Brings one closed boundary into the form the profile relies on: no point repeating its
// predecessor, no middle point of a collinear run (spikes of zero width included),
// counter-clockwise with y up, starting at the vertex of largest Y (smallest X among equals).
// Returns false, leaving the polygon empty, when fewer than three points remain. Points in
// `pinned` (sorted by PointLess), which the boundary visits twice, stay where they lie in line.
bool NormalizeBoundary(IntPolygon& polygon, std::span<const IntPoint> pinned = {});
// The same, looking for second visits only within the box lo..hi (where a cut can have made
// them) besides the points in `pinned`.
bool NormalizeBoundary(IntPolygon& polygon, std::span<const IntPoint> pinned, IntPoint lo, IntPoint hi);
// Orders points by x, then y.
bool PointLess(const IntPoint& a, const IntPoint& b);

// Whether q lies within one step of segment a-b, beside its inside (not at or beyond its ends):
// where the rounding of a crossing to whole steps can leave a vertex that the exact cut has not.
bool WithinAStepOfSegment(const IntPoint& a, const IntPoint& b, const IntPoint& q);

// subject − clip with the non-zero fill rule for both. Reuses the library's clipper object and
// its paths between calls. The library is handed only what the clip can reach: runs of the
// subject beyond one side of the clip's box go over as single edges and are spliced back into
// the result, which is exact while the subject's boundary does not cross itself (touching itself
// at points is fine), as a profile's never does; where that cannot be shown cheaply, the whole
// subject goes over.
class PolygonDifference {
public:
    PolygonDifference();
    ~PolygonDifference();
    PolygonDifference(const PolygonDifference&) = delete;  // owns the library's clipper state
    PolygonDifference& operator=(const PolygonDifference&) = delete;

    // Fills `result` with the outer boundaries of the difference, in the library's order, each
    // normalised by NormalizeBoundary (those of fewer than three points are left out), and
    // each strictly one piece:
    //  - Two pieces that touch at a single point come back as two boundaries, never as one
    //    boundary visiting that point twice, so a piece cut free cannot ride along.
    //  - A hole that touches its boundary (a notch whose mouth rounding closed to a point) is
    //    spliced into it as a clockwise loop: the void the chisel cut stays cut.
    //  - Other holes are dropped. Such a hole appears only when the clip lies wholly inside the
    //    subject. The profile is a single boundary whose outer surface is all that is turned,
    //    shown and scored, so an inner void changes nothing the player can see; and a hole
    //    handed on as a boundary of its own could pass the profile's keep test and replace the
    //    whole piece with the void's outline. Dropping it keeps the material in place: a chisel
    //    removes only what it reaches from outside.
    //
    // A clip of fewer than three non-collinear points removes nothing. Returns false (with an
    // empty result, and an error logged) only when the library refuses the input, e.g. for
    // coordinates beyond its range; the caller should then keep what it had.
    bool Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result);
    // The points (sorted by PointLess) where the next subjects touch themselves, voids pinched
    // shut by earlier cuts: a cut may part two pieces there, far from the clip.
    void SetPinches(std::span<const IntPoint> sorted);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ww
