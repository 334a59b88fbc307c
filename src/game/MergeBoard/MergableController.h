#pragma once
// A tool item: one chisel or blade resting on a grid cell, with its small animations and the
// release rules of a drag (back to its cell, to a free cell, swap, or merge).

#include "engine/core/Component.h"
#include "game/Foundation/Enums.h"

#include <glm/vec2.hpp>

namespace ww {

class Collider;
class GridElement;
class MergablePieces;
class Outline;
class ParticleEffect;

class MergableController : public Component {
public:
    MergableItemLevel mergableItemLevel = MergableItemLevel::ONE;  // editor value of the template
    MergableItemState mergableItemState = MergableItemState::ONGRID;
    Handle<GridElement> currentGridElement;
    float _desiredMoveBackTime = 0.25f;     // seconds; editor value
    float _desiredScaleAnimTime = 0.3f;     // seconds; editor value
    float _desiredMeshScale = 0.375f;       // editor value
    Handle<Outline> outline;                // editor value; width highlights one tier during a drag
    Handle<MergablePieces> mergablePieces;  // editor value; used when the tool shatters
    Handle<SceneObject> textObject;         // editor value; the tier label
    bool isFounded = false;
    glm::vec2 posID{0.0f};            // key in the saved layout; the cell's id while resting
    Handle<ParticleEffect> _spawnFX;  // editor value
    Handle<SceneObject> _chiselMesh;  // editor value; the scale tweens act on it
    Handle<SceneObject> laser;        // editor value; shown while dragged

    [[nodiscard]] int Tier() const { return static_cast<int>(mergableItemLevel); }

    void OnEnable() override;
    void OnDisable() override;

    void Init(GridElement* cell, MergableItemState state, bool isExcange);
    void BlockTouchState(bool trueOrFalse);
    void ChangeOutlineWidth(int outlineWidth);
    void SpawnedParticle();

    void OnMouseDownBehaviour();
    void OnMouseUpBehaviour();

    // The tool's own collider (its touch target), or null.
    [[nodiscard]] Collider* OwnCollider() const;
    void ScaleInTween();

    std::string TypeName() const override { return "MergableController"; }
    void Report(nlohmann::json& out) const override;

private:
    // Tweens the tool to the cell over _desiredMoveBackTime and enables its collider after.
    void MoveToCell(GridElement& cell);
    void Swap(GridElement& from, GridElement& to, MergableController& other);
};

}  // namespace ww
