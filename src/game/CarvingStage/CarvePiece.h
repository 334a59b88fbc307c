#pragma once
// One carve piece of the log: the wood of one section that the pushed clamp thins. Its first
// child (what is seen of it) spins with the log.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class CarvePieceController;

class CarvePiece : public Component {
public:
    float minScale = 0.955f;                       // editor value: cut through at or below this local y scale
    bool isCorner = false;                         // editor value: an end piece of the log
    bool isCompleted = false;                      // read by CarvePieceController::AllCompletedCheck only
    Handle<CarvePieceController> _controller;      // on the parent; found on creation
    glm::vec3 rotationVector{360.0f, 0.0f, 0.0f};  // editor value, Euler degrees per cycle
    float rotationDuration = 2.0f;                 // editor value, seconds

    void OnCreate() override;
    void OnStart() override;

    std::string TypeName() const override { return "CarvePiece"; }
    void Report(nlohmann::json& out) const override;
};

}  // namespace ww
