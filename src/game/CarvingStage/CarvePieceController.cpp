#include "game/CarvingStage/CarvePieceController.h"

#include "game/CarvingStage/CarvePiece.h"

namespace ww {

bool CarvePieceController::AllCompletedCheck() const {
    for (const Handle<CarvePiece>& h : pieces) {
        const CarvePiece* piece = h.Get();
        if (piece && !piece->isCompleted) return false;
    }
    return true;
}

}  // namespace ww
