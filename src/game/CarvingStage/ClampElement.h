#pragma once
// One clamp of the wood log. A stuck tool drives the clamp its ray hit: every physics step the
// clamp is set to the height of the tool's ray origin, so the advancing tool pushes it along.
// Each time a carve piece starts to overlap the clamp's trigger the piece thins; once it is
// thin enough the section is cut through and the clamp is completed. The first push on a
// section peels its bark; a corner clamp cuts the log's end pieces off.
//
// Index alignment (an invariant of the level data): a clamp's sibling index is its position in
// ClampElementController::clampElements, the index of its skins in the PeelController and the
// sibling index of its section's carve piece.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace ww {

class CarvePiece;
class CarvePieceController;
class ClampElementController;
class MergableDrop;
class PeelController;
class PeelElement;

class ClampElement : public Component {
public:
    // A piece loses this much local y and z scale each time it enters the clamp's trigger.
    static constexpr float kThinningPerEntry = 0.01f;
    static constexpr float kCornerCutHeight = 18.0f;      // local height of a cut corner clamp
    static constexpr float kDetachedClampHeight = 15.0f;  // world height of a detached end's clamp
    static constexpr float kCornerPushedHeight = 15.0f;   // local height of a cut corner pushed again
    static constexpr float kDetachedPieceX = 10.0f;       // world |x| a detached end piece slides to
    static constexpr float kDetachSeconds = 2.0f;

    float maxClampY = 1.0f;  // editor value: highest local height before the section is cut
    bool isCorner = false;   // editor value
    bool isCompleted = false;

    Handle<ClampElementController> _controller;  // on the parent; found on creation
    Handle<CarvePieceController> _pieceController;
    Handle<PeelController> _peelController;
    Handle<PeelElement> _peelElement;       // the section's flat skin
    Handle<PeelElement> _peelElementCurve;  // the section's curved skin
    // The first tool that pushed the clamp since the last return to the board. The reference
    // stays after that tool is destroyed (its id is kept), until MakeMergableNull.
    Handle<MergableDrop> mergable;
    glm::vec3 _firstPos{0.0f};  // world position at creation

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

    // Switches the clamp's collider on or off.
    void EnableCollider(bool b);
    // A stuck tool's push, every physics step, with its ray origin: the clamp rises to that
    // height (it is never pulled down by a tool below it).
    void AssignMergable(MergableDrop* tool, const glm::vec3& destination);
    void MakeMergableNull();
    void LevelCompletedCheck();

    [[nodiscard]] bool RemembersTool() const { return static_cast<bool>(mergable.Id()); }
    [[nodiscard]] int SectionIndex() const;

    std::string TypeName() const override { return "ClampElement"; }
    void Report(nlohmann::json& out) const override;

private:
    void PieceEntered(CarvePiece& piece);
    void CutThrough(CarvePiece& piece);
    void DetachEndPieces();
    void SetLocalHeight(float y);
    // A clamp pushed past maxClampY before its section was cut goes back to where it started,
    // within the reach of the next tool, instead of freezing the section for good. A completed
    // clamp is never put back.
    void PutBackWithinReach();
};

}  // namespace ww
