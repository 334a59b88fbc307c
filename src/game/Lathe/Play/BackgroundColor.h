#pragma once
// Gives the scene's background the colour of the level being played: at every level start the
// renderer on its object gets "_Color" from the cache, one colour per level in turn. It listens
// from its creation on, so the first level's start is not missed.

#include "engine/core/Component.h"

#include <glm/vec4.hpp>

#include <any>
#include <vector>

namespace ww {

class BackgroundColor : public Component {
public:
    std::vector<glm::vec4> colorCache;  // editor value: the colours of levels 1, 2, ... in turn

    // The cache index for a level: (level - 1) modulo the cache size, never negative; -1 for an
    // empty cache.
    [[nodiscard]] static int ColorIndex(int levelIndex, int cacheSize);

    // The StartLevel handler; the parameter is not used.
    void ChangeColor(const std::any& param);

    void OnCreate() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "BackgroundColor"; }
};

}  // namespace ww
