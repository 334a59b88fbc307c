/*
 * Turns a tool's push into cuts in one section of the log. AssignMergable raises the clamp; when
 * that or the piece's own motion makes the two overlap, OnTriggerEnter leads to PieceEntered,
 * which thins the piece, and at the limit to CutThrough. OnCreate must run first, since it finds
 * the controllers and records the start position that pushes rely on. The remembered tool links
 * the steps: a push stores it, the cuts read it, and the MakeMergableNull event clears it.
 */
#include "game/CarvingStage/ClampElement.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/CarvePieceController.h"
#include "game/CarvingStage/ClampElementController.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/PeelController.h"
#include "game/CarvingStage/PeelElement.h"
#include "game/CarvingStage/Wood.h"
#include "game/Foundation/EventManager.h"
#include "game/MergeBoard/LevelManager.h"

#include <nlohmann/json.hpp>

namespace ww {
namespace {

// The piece controller, the peel controller and the Wood are looked up from the topmost ancestor,
// so they may sit in a different branch from the clamp.
SceneObject& RootOf(SceneObject& object) {
    SceneObject* o = &object;
    while (o->Parent()) o = o->Parent();
    return *o;
}

// Gives null for an index outside the list, so a clamp without a matching skin just gets an empty
// handle, which AssignMergable checks for.
template <class T>
T* ElementAt(const std::vector<Handle<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)].Get();
}

}  // namespace

void ClampElement::OnCreate() {
    SceneObject& self = sceneObject();
    if (SceneObject* parent = self.Parent()) _controller = parent->GetComponent<ClampElementController>();
    SceneObject& root = RootOf(self);
    _pieceController = root.GetComponentInChildren<CarvePieceController>(true);
    _peelController = root.GetComponentInChildren<PeelController>(true);
    if (PeelController* peels = _peelController.Get()) {
        const int i = self.SiblingIndex();
        _peelElement = ElementAt(peels->peelElements, i);
        _peelElementCurve = ElementAt(peels->peelCurveElements, i);
    }
    // Pushes reuse x and z from here and change only the height, so the clamp cannot drift
    // sideways; PutBackWithinReach uses all three.
    _firstPos = self.Position();
}

// Paired with OnDisable, so the event reaches the clamp only while it is enabled.
void ClampElement::OnEnable() {
    EventManager::Bus().MakeMergableNull.Add(this, &ClampElement::MakeMergableNull);
}

void ClampElement::OnDisable() {
    EventManager::Bus().MakeMergableNull.Remove(this, &ClampElement::MakeMergableNull);
}

int ClampElement::SectionIndex() const {
    return sceneObject().SiblingIndex();
}

void ClampElement::EnableCollider(bool b) {
    if (Collider* collider = GetComponent<Collider>()) collider->SetEnabled(b);
}

void ClampElement::MakeMergableNull() {
    mergable.Reset();
}

// The tool may be null, which does nothing. The destination is in world space, while the limit
// maxClampY is a local height.
void ClampElement::AssignMergable(MergableDrop* tool, const glm::vec3& destination) {
    if (!tool) return;
    if (PeelElement* flat = _peelElement.Get(); flat && !flat->isPeeled) {
        flat->ChangeMaterial(false);
        if (PeelElement* curve = _peelElementCurve.Get()) curve->ChangeMaterial(true);
    }
    // The height is read before this push moves the clamp. With maxClampY 1.0, a push may lift it
    // from 0.98 to 1.03; only the next push finds it above the limit and shatters the tool.
    const float h = sceneObject().LocalPosition().y;
    if (h > maxClampY) {
        tool->ShatterMergable(true);
        if (!isCompleted) {
            PutBackWithinReach();
        } else if (isCorner) {
            // A cut corner stays out of reach: back under its cut-away section it would pay every
            // later tool of its column for pushing through nothing.
            SetLocalHeight(kCornerPushedHeight);
        }
    } else if (destination.y > sceneObject().Position().y) {
        // A push only raises the clamp: a tool still below it rises until it meets it, and of
        // several tools under one clamp the highest pushes, instead of the clamp jumping from
        // tip to tip (and in and out of its piece) every step.
        sceneObject().SetPosition(glm::vec3(_firstPos.x, destination.y, _firstPos.z));
    }
    // The test is on the stored id, not on the live object, so a later tool does not take the
    // place of a first one that is already destroyed.
    if (!RemembersTool()) mergable = tool;
}

void ClampElement::PutBackWithinReach() {
    sceneObject().SetPosition(_firstPos);
}

void ClampElement::SetLocalHeight(float y) {
    glm::vec3 p = sceneObject().LocalPosition();
    p.y = y;
    sceneObject().SetLocalPosition(p);
}

void ClampElement::OnTriggerEnter(Collider& other) {
    if (CarvePiece* piece = other.sceneObject().GetComponent<CarvePiece>()) PieceEntered(*piece);
}

// With minScale 0.955 and a starting scale of 1.0, four entries leave about 0.96 and the fifth
// gives about 0.95, which cuts the section through. Local x is left alone, and only y is compared
// with the limit.
void ClampElement::PieceEntered(CarvePiece& piece) {
    SceneObject& p = piece.sceneObject();
    glm::vec3 scale = p.LocalScale();
    scale.y -= kThinningPerEntry;
    scale.z -= kThinningPerEntry;
    p.SetLocalScale(scale);
    // The log shows every cut in its section's carve depth.
    if (Wood* wood = RootOf(sceneObject()).GetComponentInChildren<Wood>(true)) {
        // Runs on the last entry too, before CutThrough. The tool passed is null when none is
        // remembered or the remembered one is gone.
        wood->Carve(SectionIndex(), mergable.Get());
    }
    if (scale.y > piece.minScale) return;
    CutThrough(piece);
}

void ClampElement::CutThrough(CarvePiece& piece) {
    // The picture switches only on the first completion, so this test must come before isCompleted
    // is set below.
    if (!isCompleted) {
        if (ClampElementController* controller = _controller.Get()) {
            if (MeshRenderer* fake = controller->fakeMeshRenderer.Get()) {
                MaterialProperties block;
                // The current properties are read first so that setting the block back changes the
                // texture and keeps the others.
                fake->GetPropertyBlock(block);
                block.SetTexture("_BaseMap", controller->fakeTexture);
                fake->SetPropertyBlock(block);
            }
        }
    }
    isCompleted = true;
    if (isCorner) {
        piece.sceneObject().SetActive(false);
        SetLocalHeight(kCornerCutHeight);
        DetachEndPieces();
    } else {
        // Only the remembered tool is shattered here. A corner cut leaves tools to
        // DetachEndPieces, which picks them by position.
        if (MergableDrop* tool = mergable.Get()) tool->ShatterMergable(true);
        piece.sceneObject().SetActive(false);
    }
    // Stored once the cut is whole: the clamps it completed and where they went go with it.
    if (Wood* wood = RootOf(sceneObject()).GetComponentInChildren<Wood>(true)) wood->CutThrough(SectionIndex());
}

// The cut's side comes from world x: a clamp at 3 with the piece controller at 0 cuts to the
// right, so corner pieces and tools with x above 3 go. The comparison is strict, so whatever lies
// exactly at the clamp's x stays, and if clamp and controller share the same x there is no side
// and nothing is detached.
void ClampElement::DetachEndPieces() {
    CarvePieceController* pieces = _pieceController.Get();
    if (!pieces) return;
    const float cx = sceneObject().Position().x;
    const float px = pieces->sceneObject().Position().x;
    if (cx == px) return;
    const bool right = cx > px;
    const auto beyond = [&](float x) { return right ? x > cx : x < cx; };

    for (const Handle<CarvePiece>& handle : pieces->pieces) {
        CarvePiece* piece = handle.Get();
        if (!piece || !piece->isCorner) continue;
        SceneObject& object = piece->sceneObject();
        if (!beyond(object.Position().x)) continue;
        // The tween ends two seconds after this call returns, so it holds a handle and checks that
        // the piece still exists.
        const Handle<SceneObject> slid(&object);
        Tweens::MoveX(&object, right ? kDetachedPieceX : -kDetachedPieceX, kDetachSeconds).OnComplete([slid] {
            if (SceneObject* o = slid.Get()) o->SetActive(false);
        });
        if (ClampElementController* controller = _controller.Get()) {
            // The piece's sibling index finds its clamp. That clamp is completed at once, without
            // waiting for the slide, because its section can no longer be cut and would otherwise
            // keep AllCompletedCheck false.
            const int k = object.SiblingIndex();
            if (k >= 0 && k < static_cast<int>(controller->clampElements.size())) {
                if (ClampElement* clamp = controller->clampElements[static_cast<std::size_t>(k)].Get()) {
                    glm::vec3 at = clamp->sceneObject().Position();
                    at.y = kDetachedClampHeight;
                    clamp->sceneObject().SetPosition(at);
                    clamp->isCompleted = true;
                }
            }
        }
    }
    // Searches every tool in the engine, not just those that pushed this clamp.
    for (MergableDrop* tool : engine().FindObjectsOfType<MergableDrop>()) {
        if (beyond(tool->sceneObject().Position().x)) tool->ShatterMergable(true);
    }
}

// Does nothing without a controller. No earlier success is remembered, so each call made while all
// clamps are completed reports the stage again.
void ClampElement::LevelCompletedCheck() {
    ClampElementController* controller = _controller.Get();
    if (!controller || !controller->AllCompletedCheck()) return;
    LogDebug("LevelCOMPLETED");
    if (LevelManager* levels = LevelManager::Instance()) levels->StageCompleted();
}

void ClampElement::Report(nlohmann::json& out) const {
    out["completed"] = isCompleted;
    out["corner"] = isCorner;
    // Local height, so it compares directly with maxClampY.
    out["y"] = sceneObject().LocalPosition().y;
}

}  // namespace ww
