#pragma once
// Where things are in the merge scene, in scene units.
//
// The board stands upright in the plane z = 0 and the camera looks at it from the -z side
// (turned half a turn about y, so it looks along +z). A dragged tool is held at z = -2, in front
// of the board; things drawn "on" the board face -z, and screen right is world -x. The carving
// stage lies below the board: the camera goes down to y = -4 for it.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace ww::merge_layout {

inline constexpr int kColumns = 3;
inline constexpr int kRows = 5;
// Distance between neighbouring cell centres: a tool stands upright, so cells are taller than wide.
inline constexpr glm::vec2 kCellPitch{1.5f, 1.62f};
inline constexpr glm::vec2 kTileSize{1.36f, 1.48f};
// The board's centre; the grid holder of every level is created here.
inline constexpr glm::vec3 kBoardCenter{0.0f, 1.0f, 0.0f};
// How far behind a cell's origin (where its tool rests) the tile's face lies.
inline constexpr float kTileDepth = 0.12f;
inline constexpr float kTrayDepth = 0.26f;

// Half a turn about y: what faces +z in its own space faces the camera (and the camera itself,
// so turned, looks along +z at the board).
inline const glm::quat kFaceCamera = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));

inline constexpr glm::vec3 kCameraPosition{0.0f, 0.6f, -12.5f};
inline constexpr float kCameraFieldOfView = 54.0f;

// The stage (a log below the board) and the table behind everything.
inline constexpr glm::vec3 kLogPosition{0.0f, -5.3f, 0.4f};
inline constexpr float kLogLength = 6.8f;
inline constexpr float kLogRadius = 1.1f;
inline constexpr float kTableDepth = 1.4f;

// Physics layer of the target-mesh camera's view (nothing on the board uses it).
inline constexpr int kTargetMeshLayer = 8;

// The ids of a board: (x, y) with x = 0..2 from the left of the screen and y = 0..4 from the
// bottom, in that order. Saved layouts use them, so they never change.
[[nodiscard]] inline std::vector<glm::vec2> CellIds() {
    std::vector<glm::vec2> ids;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) ids.emplace_back(static_cast<float>(x), static_cast<float>(y));
    }
    return ids;
}

// A cell's position in its grid holder. Screen right is world -x, so the column number grows
// towards -x.
[[nodiscard]] inline glm::vec3 CellLocalPosition(glm::vec2 id) {
    return {(static_cast<float>(kColumns - 1) * 0.5f - id.x) * kCellPitch.x,
            (id.y - static_cast<float>(kRows - 1) * 0.5f) * kCellPitch.y, 0.0f};
}

}  // namespace ww::merge_layout
