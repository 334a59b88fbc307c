#pragma once
// The profile's cut, computed on the stretch of surface the sweep can reach.
//
// A general polygon difference costs more than linear time in the number of vertices (the
// clipping library's sweep line meets every edge that a horizontal line crosses), yet a chisel
// touches only a few of the profile's edges. When the profile's shape allows, the sweep is
// subtracted from a small polygon: the stretch of surface below the sweep, closed by vertical
// lines up to the axis and the axis itself. Inside the vertical strip that stretch spans, the
// profile and that polygon hold the same material, and the sweep lies wholly inside the strip,
// so splicing the cut stretch back into the profile gives the difference exactly. The shape
// allows this when the sweep's box stays below the axis and no other edge of the profile (end
// faces, the rest of the surface) enters the strip; the stretch itself may turn back in x.
// Otherwise, and whenever the local result is not of the expected form, the whole profile goes
// to the library.

#include "game/Lathe/Geometry/IntPoint.h"
#include "game/Lathe/Geometry/PolygonDifference.h"
#include "game/Lathe/Geometry/PolygonList.h"

namespace ww {

class ProfileDifference {
public:
    // Same contract as PolygonDifference::Compute. `subject` is expected in the profile's
    // form (counter-clockwise, first and last point the axis corners); any other polygon is
    // handled by the whole-polygon path.
    bool Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result);

    // Whether the last Compute took the local path; for tests and measurements.
    [[nodiscard]] bool LastWasLocal() const { return lastWasLocal_; }
    // Off: every difference goes to the library whole (for comparisons and measurements).
    void SetLocalEnabled(bool enabled) { localEnabled_ = enabled; }

private:
    enum class Local { Done, NotApplicable, Failed };
    Local ComputeLocal(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result);

    PolygonDifference difference_;
    IntPolygon stretch_;  // the local polygon, reused
    PolygonList local_;   // its difference, reused
    bool lastWasLocal_ = false;
    bool localEnabled_ = true;
};

}  // namespace ww
