#pragma once
// The lathe mode's editor data: where the blank sits, the ten target patterns, the chisel heads,
// the paint colours, the decal names, the background colour of each level and the chisel's drag
// settings. Pictures and meshes come from LatheArt; this file holds the numbers.

#include "engine/core/Template.h"
#include "game/Lathe/Play/ChiselTable.h"
#include "game/Lathe/Play/ColorTable.h"
#include "game/Lathe/Play/DecalTable.h"
#include "game/Lathe/Play/TurningLevelManager.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ww {

class SceneObject;
class Texture;

namespace lathe_data {

inline constexpr int kLevelCount = 10;
// The blank between the centres (scene units); its axis runs along x through the origin.
inline constexpr float kBlankLength = 3.2f;
inline constexpr float kBlankRadius = 0.8f;
inline constexpr glm::vec3 kTargetSpawn{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kChiselSpawn{0.0f, -1.05f, 0.0f};
// The chisel's head never gets closer to the axis than this radius: a cut through the core
// would part the piece.
inline constexpr float kMinimumRadius = 0.12f;

struct ChiselHead {
    std::string name;                // "Round", "Square", "V", "Skew"
    std::vector<glm::vec2> outline;  // convex, counter-clockwise, around the chisel's position
};

// The heads in button order.
[[nodiscard]] const std::vector<ChiselHead>& ChiselHeads();
// The highest point of a head above the chisel's position (its cutting tip).
[[nodiscard]] float HeadTop(const ChiselHead& head);

// Level i's pattern, 1 <= i <= kLevelCount.
[[nodiscard]] std::shared_ptr<const PatternResources> Patterns();
// A pattern's display name, for the HUD and the bot's lines.
[[nodiscard]] std::string PatternTitle(int levelIndex);

// A chisel: shape, cut and drag; `dress` adds the look (handle, shank, steel) to the root.
using ChiselDresser = std::function<void(SceneObject& chisel, std::span<const glm::vec2> outline)>;
[[nodiscard]] std::shared_ptr<const ChiselTable> MakeChiselTable(std::span<const std::shared_ptr<Texture>> icons,
                                                                 const ChiselDresser& dress);

[[nodiscard]] std::shared_ptr<const ColorTable> MakeColorTable();

// Decal entries from named pictures, in the pictures' order.
struct NamedPicture {
    std::string name;
    std::shared_ptr<Texture> texture;
};
[[nodiscard]] std::shared_ptr<const DecalTable> MakeDecalTable(std::span<const NamedPicture> pictures);

// The background colour of each level in turn.
[[nodiscard]] const std::vector<glm::vec4>& BackgroundColors();

}  // namespace lathe_data
}  // namespace ww
