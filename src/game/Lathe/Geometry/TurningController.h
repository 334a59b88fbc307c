#pragma once
// The turned piece's profile, as a component on the target (see TurningProfile for the shape,
// its invariants and the cut). Listeners (the mesh builders) rebuild after every change.

#include "engine/core/Component.h"
#include "game/Lathe/Geometry/BoundingBox.h"
#include "game/Lathe/Geometry/TurningProfile.h"

#include <glm/vec2.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace ww {

class TurningChisel;

class TurningController : public Component {
public:
    float width = 1.0f;                  // editor value: the blank's length along the axis
    float height = 1.0f;                 // editor value: the blank's depth below the axis
    int circumferenceSegmentCount = 50;  // editor value

    [[nodiscard]] float Width() const { return width; }
    [[nodiscard]] float Height() const { return height; }
    [[nodiscard]] int CircumferenceSegmentCount() const { return circumferenceSegmentCount; }
    // The outer surface as (axial position, radius), the radius measured from the axis (the
    // target's local height), shared until the next change.
    [[nodiscard]] const std::vector<glm::vec2>& Edge() const { return profile_.Edge(); }
    [[nodiscard]] const std::vector<BoundingBox>& Bounds() const { return profile_.Bounds(); }
    // A copy of Edge(); none once a cut has left nothing.
    [[nodiscard]] std::optional<std::vector<glm::vec2>> Points() const { return profile_.Points(); }
    // Where a chisel's cut reaches out to, past the piece's radius (TurningProfile::OutsideY).
    [[nodiscard]] float OutsideY() const { return profile_.OutsideY(); }
    // The profile polygon, or nullptr when none is left.
    [[nodiscard]] const IntPolygon* Polygon() const { return profile_.Polygon(); }

    // Returns the id that removes the listener again (a display destroyed before the target).
    TurningProfile::ListenerId AddPostShapeChangeAction(std::function<void()> callback) {
        return profile_.AddPostShapeChangeAction(std::move(callback));
    }
    void RemovePostShapeChangeAction(TurningProfile::ListenerId id) { profile_.RemovePostShapeChangeAction(id); }
    void PostShapeChange() { profile_.PostShapeChange(); }

    // Makes the blank whole again around the target's local position, then notifies.
    void ResetState();
    [[nodiscard]] bool OverlapChisel(const BoundingBox& bound) const { return profile_.OverlapChisel(bound); }
    // Subtracts the chisel's current sweep (TurningChisel::Polygon), then notifies.
    void Clip(const TurningChisel& chisel);
    // A profile prepared before the first frame (kept by OnStart when it has more than two
    // points); it must satisfy the profile's invariant 1.
    void SetPolygon(const IntPolygon& polygon) { profile_.SetPolygon(polygon); }

    // The plain profile, for code that works on it directly.
    [[nodiscard]] const TurningProfile& Profile() const { return profile_; }

    void OnStart() override;
    std::string TypeName() const override { return "TurningController"; }
    void Report(nlohmann::json& out) const override;

private:
    [[nodiscard]] glm::vec2 LocalPositionXY() const;
    void SyncSettings();

    TurningProfile profile_;  // owns the polygon, `edge` and `bounds`, allocated with the component
};

}  // namespace ww
