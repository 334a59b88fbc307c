#pragma once
// The parent of a level's carve pieces.

#include "engine/core/Component.h"

#include <vector>

namespace ww {

class CarvePiece;

class CarvePieceController : public Component {
public:
    std::vector<Handle<CarvePiece>> pieces;  // editor value, in section order

    // Every piece has isCompleted (nothing in the game sets it).
    [[nodiscard]] bool AllCompletedCheck() const;

    std::string TypeName() const override { return "CarvePieceController"; }
};

}  // namespace ww
