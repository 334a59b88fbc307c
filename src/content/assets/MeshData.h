#pragma once
// Procedural mesh building on the CPU: a plain vertex/index record and the few shapes the game's
// props are made of (turned parts, bevelled plates, rounded tiles, faceted gems). Everything is
// built in one record and then turned into an engine Mesh, so that shapes can be tested without
// a renderer.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ww {

class Mesh;

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // unit length, one per position
    std::vector<glm::vec4> colors;       // sRGB-encoded, one per position
    std::vector<glm::vec2> uv;           // one per position
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

    [[nodiscard]] std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(positions.size()); }
    [[nodiscard]] std::size_t TriangleCount() const { return indices.size() / 3; }
    [[nodiscard]] glm::vec3 BoundsMin() const;
    [[nodiscard]] glm::vec3 BoundsMax() const;

    std::uint32_t AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c,
                            const glm::vec2& t = glm::vec2(0.0f));
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void Append(const MeshData& other);
    // Moves every vertex by `m` (normals by its inverse transpose, renormalised).
    void Transform(const glm::mat4& m);
    // Multiplies every vertex colour (alpha kept).
    void Tint(const glm::vec4& factor);
};

// One point of a turned profile: `radius` from the axis at height `y`, and the colour of the band
// that starts at this point (the last point's colour is not used).
struct ProfilePoint {
    float radius = 0.0f;
    float y = 0.0f;
    glm::vec4 color{1.0f};
};

struct LatheOptions {
    int segments = 24;
    // Bands meeting at a sharper angle than this (degrees) get a hard edge.
    float creaseAngle = 40.0f;
    // Every quad gets its own face normal (cut-gem and octagonal looks).
    bool faceted = false;
    // Closes the ends with flat discs where the profile does not reach the axis.
    bool capBottom = true;
    bool capTop = true;
    // Strength (0..1) of a soft streak pattern along the axis, like wood grain.
    float grain = 0.0f;
    float phase = 0.0f;  // radians: turns the ring so that facets face the viewer as wanted
};

// Options of a flat plate with bevelled edges (a blade). The outline is convex and
// counter-clockwise in the XY plane; the plate is symmetric about z = 0.
struct PlateOptions {
    float thickness = 0.12f;      // at the centre, full (both sides)
    float edgeThickness = 0.02f;  // at the outline, full
    // Inset of the bevel from each outline edge (edge i runs from point i to point i + 1);
    // empty: `defaultBevel` everywhere.
    std::vector<float> bevel;
    float defaultBevel = 0.05f;
    glm::vec4 faceColor{1.0f};
    glm::vec4 bevelColor{1.0f};
    glm::vec4 rimColor{1.0f};
};

namespace meshes {

// A convex polygon face (points counter-clockwise seen from where `normal` points), fan-triangulated.
void AddPolygon(MeshData& out, std::span<const glm::vec3> ring, const glm::vec3& normal, const glm::vec4& color);
// A surface of revolution about the y axis, the profile listed from bottom to top.
void AddLathe(MeshData& out, std::span<const ProfilePoint> profile, const LatheOptions& options = {});
void AddBevelledPlate(MeshData& out, std::span<const glm::vec2> outline, const PlateOptions& options);
// An axis-aligned box centred at `center`.
void AddBox(MeshData& out, const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec4& color);
// A tile: a rounded rectangle in XY (half sizes `halfSize`, corner radius `radius`), `height` deep
// along z from z = 0 down to z = -height, with a soft bevel of `bevel` around its top (z = 0) face.
void AddRoundedTile(MeshData& out, glm::vec2 halfSize, float radius, float height, float bevel,
                    const glm::vec4& topColor, const glm::vec4& sideColor, int cornerSegments = 6);
// A cut gem centred at `center`, its table facing +z.
void AddGem(MeshData& out, const glm::vec3& center, float radius, const glm::vec4& color, int facets = 8);

// The counter-clockwise outline of a rounded rectangle (used by tiles and sprites alike).
[[nodiscard]] std::vector<glm::vec2> RoundedRectOutline(glm::vec2 halfSize, float radius, int cornerSegments);
// Points of `outline` moved inward by per-edge distances (edge i runs from point i to i + 1).
[[nodiscard]] std::vector<glm::vec2> InsetConvex(std::span<const glm::vec2> outline, std::span<const float> insets);

}  // namespace meshes

// The engine mesh holding this data (positions, normals, colours, uv0, triangles).
[[nodiscard]] std::shared_ptr<Mesh> ToMesh(const MeshData& data, const char* name);

}  // namespace ww
