#pragma once
// Turns a chisel's movement into cuts: in every frame in which the chisel moved, the area its
// outline swept since the last movement, with everything between it and the outside past the
// piece's radius (BuildChiselCut), is subtracted from the profile, provided the cut's box
// touches the outer surface. A fast stroke cuts everything between its two positions.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/Lathe/Geometry/BoundingBox.h"
#include "game/Lathe/Geometry/IntPoint.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace ww {

class TurningController;

class TurningChisel : public Component {
public:
    // The cut of the last movement, in integer coordinates; refilled in place by every sweep.
    [[nodiscard]] const IntPolygon& Polygon() const { return clipPolygon; }
    // Puts the chisel at `position` without cutting: the next movement step starts there.
    void ChangePosition(const glm::vec3& position);

    [[nodiscard]] const BoundingBox& Bound() const { return bound; }
    [[nodiscard]] glm::vec2 CurrentPosition() const { return currentPosition; }
    [[nodiscard]] glm::vec2 PreviousPosition() const { return previousPosition; }
    [[nodiscard]] const std::vector<glm::vec2>& BasePolygon() const { return basePolygon; }
    [[nodiscard]] TurningController* Subject() const { return subject.Get(); }

    void OnStart() override;
    void OnUpdate() override;
    std::string TypeName() const override { return "TurningChisel"; }
    void Report(nlohmann::json& out) const override;

private:
    [[nodiscard]] bool PlacementChanged();

    Handle<TurningController> subject;   // the scene's profile, found on the first frame
    std::vector<glm::vec2> basePolygon;  // offset + points of the ChiselShape; fixed after the first frame
    IntPolygon clipPolygon;              // made with the component, refilled by every sweep
    glm::vec2 currentPosition{0.0f};
    glm::vec2 previousPosition{0.0f};
    BoundingBox bound = BoundingBox::Empty();
    // Stands in for the engine's mark of change on the transform: the placement seen at the
    // last movement step, and whether ChangePosition moved the chisel since.
    glm::vec3 seenPosition_{0.0f};
    bool changeMarked_ = true;
    bool outlineMissing_ = false;
    bool positionRefused_ = false;  // the last movement step saw an unusable position (logged once)
};

}  // namespace ww
