#pragma once
// Moves the chisel with the finger. A press anywhere off the HUD grabs the chisel where it
// stands; from then on the chisel heads for the point that the finger's travel (in the plane of
// the lathe) says, at most `maxDragSpeed` scene units per second times `speed`. It never trails
// that point by more than `dragRadius`: a finger that runs further ahead slips, so the chisel
// stops soon after the finger does. While the chisel's head touches the wood the limit is
// `maxDragSpeedContact`, so a cut is slow and careful and a move in the air is quick.
//
// The cut itself follows from the movement (TurningChisel). Non-finite pointer input is ignored.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace ww {

class TurningController;

class TouchDragChisel : public Component {
public:
    // Editor values.
    float dragRadius = 0.1f;                    // scene units the chisel may trail the finger's point by
    float maxDragSpeedNormal = 0.25f;           // in the air
    float maxDragSpeedContact = 0.08f;          // touching the wood
    float speed = 10.0f;                        // scene units per second per unit of the limits above
    glm::vec2 clampPositionY{-1.0e6f, 1.0e6f};  // lowest and highest y the chisel may take
    glm::vec2 clampPositionX{-1.0e6f, 1.0e6f};  // leftmost and rightmost x

    // The limit in force; set by the two contact operations.
    float maxDragSpeed = 0.25f;

    void OnChiselContactBegin() { maxDragSpeed = maxDragSpeedContact; }
    void OnChiselContactEnd() { maxDragSpeed = maxDragSpeedNormal; }
    [[nodiscard]] bool InContact() const { return inContact_; }
    [[nodiscard]] bool Dragging() const { return dragging_; }

    void OnCreate() override;
    void OnUpdate() override;
    std::string TypeName() const override { return "TouchDragChisel"; }
    void Report(nlohmann::json& out) const override;

private:
    // Where the pointer meets the plane z of the chisel, or nothing (no camera, a ray along the
    // plane, input that is not a number).
    [[nodiscard]] std::optional<glm::vec2> PointerOnPlane() const;
    [[nodiscard]] glm::vec2 Clamp(glm::vec2 p) const;
    void UpdateContact();

    Handle<TurningController> subject;
    glm::vec2 anchor_{0.0f};  // chisel position minus the finger's point
    bool dragging_ = false;
    bool inContact_ = false;
};

}  // namespace ww
