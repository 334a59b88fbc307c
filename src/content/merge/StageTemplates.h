#pragma once
// The carving stage of every level and what the tools bring to it: a spinning log (a skinned
// mesh with a blend shape per section), per section a bark piece, two bark skins, a carve piece
// and a clamp, with corner clamps and end pieces at both ends; confetti and the finished piece
// of the level end; and, for the tools, the coin of a payout, the breakable pieces, the bending
// blade and the stage's particle effects.
//
// The physics of the stage: released tools (layer 6) meet nothing solid; they fall past the
// log until the upward ray from the blade's tip meets the clamp under a section (the clamp
// layer), stick there and rise, pushing the clamp up into the carve piece above it. A carve
// piece scales about a point above the log, so every 1% it loses pulls its lower face well
// out of the clamp's reach, and the rising clamp meets it anew: each renewed contact thins it.

#include "engine/core/Template.h"
#include "game/MergeBoard/LevelData.h"

#include <cstdint>
#include <memory>

namespace ww {

class Engine;
class Material;
class Mesh;
class SceneObject;
struct MergeArt;

namespace stage_layout {
inline constexpr int kPieceLayer = 9;   // carve pieces and bark pieces
inline constexpr int kClampLayer = 10;  // what a tool's ray looks for
inline constexpr int kLooseLayer = 11;  // falling skins, log segments: they meet nothing
// How far above the log's axis a carve piece scales about.
inline constexpr float kPiecePivotHeight = 4.0f;
}  // namespace stage_layout

// Per level: how many sections the log has, how thin a piece must get and where clamps stop.
struct StageTuning {
    int endPieces = 1;        // end pieces on each side (all cut off by the corner clamps)
    int sections = 5;         // 2 * endPieces + 3
    float minScale = 0.955f;  // the carve pieces' cut-through scale
    float restGap = 0.9f;     // clamps rest this far below the log
    float maxClampY = 2.0f;   // clamps' highest local height before their section is cut
};
[[nodiscard]] StageTuning StageTuningFor(int level);

// Makes the collision matrix of the stage: released tools, loose skins and segments meet
// nothing; clamps meet carve pieces (their trigger contacts thin the pieces).
void ConfigureStagePhysics(Engine& engine);

[[nodiscard]] LevelStage MakeStage(int level, std::shared_ptr<const MergeArt> art);

// What a tool of `tier` brings to the stage, added to its template's root.
struct ToolStageParts {
    std::uint32_t rayMask = 0;
    float fallSpeed = 0.5f;
    float health = 4.0f;
    float goldAmount = 10.0f;
};
[[nodiscard]] ToolStageParts ToolStageTuning(int tier);
// Adds the coin, breakable pieces, bending blade, particle effects and the handle's "Impact"
// animation to a tool whose model (with "Handle" and "Blade" children) is already built.
void AddToolStageParts(SceneObject& tool, SceneObject& model, SceneObject& rayStart, int tier,
                       const std::shared_ptr<const MergeArt>& art);

}  // namespace ww
