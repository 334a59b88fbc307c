#pragma once
// A picture for UI images and inline text sprites: a texture and the part of it to show.

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

struct Sprite {
    std::shared_ptr<Texture> texture;          // may be null: nothing to show
    glm::vec4 rect{0.0f, 0.0f, -1.0f, -1.0f};  // x, y, w, h in texels from the bottom left; w < 0: the whole texture
    glm::vec4 border{0.0f};                    // nine-slice insets in texels: left, bottom, right, top

    [[nodiscard]] static Sprite Whole(std::shared_ptr<Texture> texture) { return Sprite{std::move(texture)}; }

    explicit operator bool() const { return texture != nullptr; }
    // Size in texels (zero without a texture).
    [[nodiscard]] glm::vec2 PixelSize() const {
        if (!texture) return glm::vec2(0.0f);
        if (rect.z < 0.0f) return {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        return {rect.z, rect.w};
    }
    // u0, v0, u1, v1 of the shown part.
    [[nodiscard]] glm::vec4 UvRect() const {
        if (!texture || rect.z < 0.0f) return {0.0f, 0.0f, 1.0f, 1.0f};
        const float w = static_cast<float>(texture->Width());
        const float h = static_cast<float>(texture->Height());
        return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
    }
    // Width over height; 1 without a texture.
    [[nodiscard]] float Aspect() const {
        const glm::vec2 s = PixelSize();
        return s.y > 0.0f ? s.x / s.y : 1.0f;
    }
};

// The sprites a text's <sprite=N> tags refer to, by index.
struct SpriteAtlas {
    std::vector<Sprite> sprites;

    // nullptr when N is out of range or the slot holds no texture.
    [[nodiscard]] const Sprite* Get(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= sprites.size() ||
            !sprites[static_cast<std::size_t>(index)]) {
            return nullptr;
        }
        return &sprites[static_cast<std::size_t>(index)];
    }
};

}  // namespace ww
