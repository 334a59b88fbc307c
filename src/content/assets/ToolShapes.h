#pragma once
// The look of every tool tier (0 to 10): a turned wooden handle, a metal ferrule, a neck and a
// bevelled blade, with guards and gems on the top tiers. One description per tier feeds both
// the 3D mesh and the flat picture, so that the board and the HUD always show the same tool.
//
// Tool space: the tool stands along +y with its handle's end at y = 0 and the blade's tip at
// the top; the flat of the blade faces +z.

#include "content/assets/MeshData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ww {

class Mesh;

inline constexpr int kMinToolTier = 0;
inline constexpr int kMaxToolTier = 10;

struct ToolGem {
    glm::vec3 center{0.0f};
    float radius = 0.05f;
    glm::vec4 color{1.0f};
};

// A box part (guards, collars), axis aligned in tool space.
struct ToolBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.1f};
    glm::vec4 color{1.0f};
};

struct ToolShape {
    int tier = 0;
    std::string name;                  // "Firmer chisel", ...
    std::vector<ProfilePoint> handle;  // turned, bottom to top
    bool handleFaceted = false;        // octagonal handle
    float handleGrain = 0.0f;
    std::vector<ProfilePoint> ferrule;  // turned metal collar(s) and neck
    std::vector<glm::vec2> blade;       // convex outline, counter-clockwise
    PlateOptions bladePlate;            // thickness, bevels and colours of the blade
    std::vector<glm::vec2> fuller;      // optional convex groove on both flats (empty: none)
    glm::vec4 fullerColor{1.0f};
    std::vector<ToolBox> boxes;  // guards
    std::vector<ToolGem> gems;   // facing +z
    glm::vec4 labelColor{1.0f};  // badge colour of the tier label

    [[nodiscard]] float BladeTipY() const;  // highest point of the blade
    [[nodiscard]] float Length() const { return BladeTipY(); }
};

// The shape of a tier; tiers outside 0..10 are clamped into that range.
[[nodiscard]] const ToolShape& ToolShapeForTier(int tier);

// A tool's mesh in two parts that take different materials: the turned wooden handle, and
// everything of metal and stone (ferrule, blade, guards, gems).
struct ToolMeshParts {
    MeshData wood;
    MeshData metal;
};

// The parts of a tier in tool space, or, with `centered`, moved together so that the middle of
// the tool's height sits at the origin (how the board shows it).
[[nodiscard]] ToolMeshParts BuildToolMeshParts(int tier, bool centered = true);
// Both parts in one record.
[[nodiscard]] MeshData BuildToolMeshData(int tier, bool centered = true);
[[nodiscard]] std::shared_ptr<Mesh> BuildToolMesh(int tier);

}  // namespace ww
