#pragma once
// A level's target pattern (data asset): the outer surface the player should cut, as
// (axial position, radius) pairs from left to right, before scale and offset.

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ww {

struct PatternShape {
    glm::vec2 offset{0.0f};         // added after scaling
    glm::vec2 scale{1.0f};          // componentwise
    std::vector<glm::vec2> points;  // x expected to increase along the array
    // How far, in the units of `points` (radius before scale), a surface point may lie from the
    // other line and still count at all: a point adds 1 - min(e, t) / t. Each pattern sets its
    // own, so that an uncut blank fails, a careful cut passes and a careless one fails.
    float tolerance = 0.05f;

    // This engine's values (Engine::State); a fresh build of the lathe starts them again.
    struct RunValues {
        // The pattern of the level being played, or nullptr; set by the level loader. Not
        // owned: the asset store keeps every loaded pattern alive for the run.
        const PatternShape* Current = nullptr;
    };
    [[nodiscard]] static RunValues& Run() { return CurrentState<RunValues>(); }

    // The resource name of level `levelIndex`'s pattern (levels count from 1): "Patterns/<i>".
    [[nodiscard]] static std::string ResourceName(int levelIndex);

    // points[i] * scale + offset, in the frame of TurningProfile::Points.
    [[nodiscard]] std::vector<glm::vec2> TransformedPoints() const;
    // `tolerance` in the frame of TransformedPoints: distances are vertical, so scaled by
    // |scale.y|.
    [[nodiscard]] float TransformedTolerance() const;

    // A new flat silhouette of the pattern, its points used as they are (see
    // BuildSilhouetteMesh): 2m vertices, 6m - 6 indices, no normals or texture coordinates.
    // The caller owns it. A missing pattern gives an empty mesh rather than a crash, so a level
    // without a pattern asset still plays.
    [[nodiscard]] static std::shared_ptr<Mesh> BuildMeshFromShape(const PatternShape* shape);
};

}  // namespace ww
