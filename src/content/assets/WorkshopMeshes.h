#pragma once
// The workshop props around the tools: the board's cells and its tray, the wooden table behind
// everything, and the wood log of the carving stage.

#include "content/assets/MeshData.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace ww {

class Mesh;

// A pale rounded tile, its top face at z = 0 facing +z, `size` wide and tall.
[[nodiscard]] MeshData BuildCellTileData(glm::vec2 size);
// The tray the cells sit in: a rounded slab of `size`, its top at z = 0, walnut unless other
// colours are given.
[[nodiscard]] MeshData BuildBoardTrayData(glm::vec2 size);
[[nodiscard]] MeshData BuildBoardTrayData(glm::vec2 size, const glm::vec4& top, const glm::vec4& side);
// A small turned vase, the finished piece shown when a level is done; along +y from y = 0.
[[nodiscard]] MeshData BuildTrophyData(const glm::vec4& color);
// A table top of planks facing +z, `size` across, its surface at z = 0.
[[nodiscard]] MeshData BuildTableData(glm::vec2 size);
// A bark-covered log lying along x, centred at the origin, with ringed end faces.
[[nodiscard]] MeshData BuildLogData(float length, float radius);

[[nodiscard]] std::shared_ptr<Mesh> BuildCellTileMesh(glm::vec2 size);
[[nodiscard]] std::shared_ptr<Mesh> BuildBoardTrayMesh(glm::vec2 size);
[[nodiscard]] std::shared_ptr<Mesh> BuildBoardTrayMesh(glm::vec2 size, const glm::vec4& top, const glm::vec4& side);
[[nodiscard]] std::shared_ptr<Mesh> BuildTableMesh(glm::vec2 size);
[[nodiscard]] std::shared_ptr<Mesh> BuildLogMesh(float length, float radius);

}  // namespace ww
