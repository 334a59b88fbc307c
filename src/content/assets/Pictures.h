#pragma once
// The game's flat pictures, painted on the CPU at start-up: the tool of every tier (for the HUD
// and the new-tool panel), the tier badges that label tools on the board, and the HUD's button
// backgrounds, icons and panels. Every function takes the size it is asked for, in texels.

#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace ww {

class Texture;

// The tool of `tier` drawn diagonally (blade to the upper right) on a transparent square, with a
// dark outline and a soft shadow like a sticker.
[[nodiscard]] std::shared_ptr<Texture> DrawToolPicture(int tier, int size);
// Its pixels (RGBA8, rows as the texture takes them), the pure part, safe on any thread.
[[nodiscard]] std::vector<std::uint8_t> ToolPicturePixels(int tier, int size);
// A round badge in the tier's colour with its number.
[[nodiscard]] std::shared_ptr<Texture> DrawTierBadge(int tier, int size);
// The same badge painted here and now, never a prepared one (safe on any thread).
[[nodiscard]] std::shared_ptr<Texture> TierBadgeTexture(int tier, int size);

// A toy-like button face: a rounded body in `color` on a darker lip of `lipColor`, with a soft
// gloss; as a nine-slice sprite whose borders keep the corners round when stretched.
[[nodiscard]] Sprite DrawButtonSprite(glm::ivec2 size, float radius, const glm::vec4& color, const glm::vec4& lipColor);
// A rounded box with an edge line, nine-sliced (panels, pills, covers).
[[nodiscard]] Sprite DrawRoundedBoxSprite(glm::ivec2 size, float radius, const glm::vec4& fill, const glm::vec4& edge,
                                          float edgeWidth);
// A round button face of one colour with a darker lip (settings and toggles).
[[nodiscard]] Sprite DrawRoundButtonSprite(int size, const glm::vec4& color, const glm::vec4& lipColor);

[[nodiscard]] Sprite DrawCoinSprite(int size);
[[nodiscard]] Sprite DrawSoundIcon(int size, bool on);
[[nodiscard]] Sprite DrawVibrationIcon(int size, bool on);
[[nodiscard]] Sprite DrawGearIcon(int size);
[[nodiscard]] Sprite DrawArrowIcon(int size);   // "continue": a fat arrow to the right
[[nodiscard]] Sprite DrawStarSprite(int size);  // a plump gold star
// A white-gloved hand pointing up with its index finger, outlined (tutorial pointers).
[[nodiscard]] Sprite DrawHandSprite(int size);

// Particle textures: a soft round dot and a four-pointed sparkle, white on transparent.
[[nodiscard]] std::shared_ptr<Texture> DrawSoftDot(int size);
[[nodiscard]] std::shared_ptr<Texture> DrawSparkle(int size);

}  // namespace ww
