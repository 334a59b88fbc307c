#pragma once
// The profile's cut, computed on the stretch of surface the sweep can reach.
//
// A general polygon difference costs more than linear time in the number of vertices (the
// clipping library's sweep line meets every edge that a scan line crosses), yet a chisel
// touches only a few of the profile's edges. When the profile's shape allows, the sweep is
// subtracted from a small polygon: the stretch of surface below the sweep, closed by vertical
// lines up to the axis and the axis itself. Inside the vertical strip that stretch spans, the
// profile and that polygon hold the same material, and the sweep lies wholly inside the strip,
// so gluing the cut stretch back onto the rest of the profile along the strip's sides gives the
// difference exactly. A sweep near an end face takes the end face into the stretch (the strip
// is then open on that side); a sweep reaching the axis may cut the stretch in two, and each
// part is glued to its own side. The shape allows this when no other edge of the profile enters
// the strip; the stretch itself may turn back in x. Otherwise, and whenever the local result is
// not of the expected form, the whole profile goes to the library.

#include "game/Lathe/Geometry/IntPoint.h"
#include "game/Lathe/Geometry/PolygonDifference.h"
#include "game/Lathe/Geometry/PolygonList.h"

#include <cstdint>

namespace ww {

class ProfileCut {
public:
    // Same contract as PolygonDifference::Compute. `subject` is expected in the profile's
    // form (counter-clockwise, first and last point the axis corners); any other polygon is
    // handled by the whole-polygon path.
    bool Compute(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result);
    // See PolygonDifference::SetPinches.
    void SetPinches(std::span<const IntPoint> sorted) {
        pinches_.assign(sorted.begin(), sorted.end());
        difference_.SetPinches(sorted);
    }

    // Whether the last Compute took the local path; for tests and measurements.
    [[nodiscard]] bool LastWasLocal() const { return lastWasLocal_; }
    // Off: every difference goes to the library whole (for comparisons and measurements).
    void SetLocalEnabled(bool enabled) { localEnabled_ = enabled; }

private:
    enum class Local { Done, NotApplicable, Failed };
    // The part of the profile a sweep can reach: subject[first..last], between the strip's
    // sides x0 and x1. An open side is an end of the profile: the stretch then runs from the
    // axis corner itself, over the end face.
    struct Stretch {
        std::size_t first = 0;
        std::size_t last = 0;
        bool openLeft = false;
        bool openRight = false;
        std::int64_t x0 = 0;
        std::int64_t x1 = 0;
        std::int64_t axisY = 0;
    };
    Local ComputeLocal(const IntPolygon& subject, const IntPolygon& clip, PolygonList& result);
    [[nodiscard]] static bool FindStretch(const IntPolygon& subject, const IntPolygon& clip, Stretch& stretch);
    bool CutStretch(const IntPolygon& subject, const IntPolygon& clip, const Stretch& stretch);
    bool GlueBack(const IntPolygon& subject, const Stretch& stretch, PolygonList& result) const;

    PolygonDifference difference_;
    IntPolygon stretch_;  // the local polygon, reused
    PolygonList local_;   // its difference, reused
    IntPolygon pinches_;  // see SetPinches
    IntPoint clipLo_;     // the clip's box grown by a step, while a cut is glued back
    IntPoint clipHi_;
    bool lastWasLocal_ = false;
    bool localEnabled_ = true;
};

}  // namespace ww
