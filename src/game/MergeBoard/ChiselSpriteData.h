#pragma once
// Data asset: the picture of each tool tier, keyed by tier number.

#include "engine/ui/Sprite.h"

#include <map>

namespace ww {

struct ChiselSpriteData {
    std::map<int, Sprite> sprites;

    // The tier's picture, or an empty sprite when the content has none.
    [[nodiscard]] Sprite Get(int tier) const {
        const auto it = sprites.find(tier);
        return it == sprites.end() ? Sprite{} : it->second;
    }
};

}  // namespace ww
