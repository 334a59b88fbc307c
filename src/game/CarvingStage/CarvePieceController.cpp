/*
 * Answers from the pieces' isCompleted flags; an empty list counts as completed.
 */
#include "game/CarvingStage/CarvePieceController.h"

#include "game/CarvingStage/AllCompleted.h"
#include "game/CarvingStage/CarvePiece.h"

namespace ww {

bool CarvePieceController::AllCompletedCheck() const {
    return AllCompleted(pieces);
}

}  // namespace ww
