/*
 * Looks up the controller on the parent at creation, then on start sets the first child turning
 * without end.
 */
#include "game/CarvingStage/CarvePiece.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/CarvingStage/CarvePieceController.h"

#include <nlohmann/json.hpp>

namespace ww {

void CarvePiece::OnCreate() {
    if (SceneObject* parent = sceneObject().Parent()) _controller = parent->GetComponent<CarvePieceController>();
}

void CarvePiece::OnStart() {
    if (sceneObject().ChildCount() == 0) return;
    // The child turns, not the piece, so the piece's own transform is free for the clamp to scale.
    Tweens::RotateLocal(sceneObject().Child(0), rotationVector, rotationDuration, RotateMode::Beyond360,
                        {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Restart});
}

void CarvePiece::Report(nlohmann::json& out) const {
    out["scaleY"] = sceneObject().LocalScale().y;
    out["corner"] = isCorner;
}

}  // namespace ww
