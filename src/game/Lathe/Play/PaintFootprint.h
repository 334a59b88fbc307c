#pragma once
// The part of the piece a brush can reach, in texture space. A paint pass only changes texels
// whose surface point lies under the brush square on screen, so instead of unwrapping the whole
// mesh (every texel of the paint, every pass) it draws just the pieces of the triangles whose
// screen image falls inside the square: each triangle near the brush is clipped against the
// square on screen, and the clipped corners are carried back onto the triangle with
// perspective-correct weights. Attributes are affine over a triangle in texture space, so the
// pieces rasterise to exactly the values the whole triangle would have there.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ww {

class Mesh;

// What BuildPaintFootprint keeps from pass to pass, so that a pass allocates nothing and looks
// at the triangles near the brush only: per-vertex scratch (screen position and depth, and as an
// integer of flags the sides of the square it lies beyond and its facing; the pass that worked
// them out), and the
// bounds of each run of consecutive triangles, made again only when the mesh's data change.
struct PaintFootprintScratch {
    struct Bounds {
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    struct Vertex {
        glm::vec3 screen{0.0f};  // x, y in 0..1 of the screen, w (depth)
        std::uint32_t code = 0;  // flags: sides beyond, behind the eye, facing (see the .cpp)
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> stamps;  // the pass that coded the vertex
    std::uint32_t pass = 0;
    std::vector<Bounds> runs;
    // The mesh the runs were measured on, at which version and size.
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    std::size_t vertexCount = 0, indexCount = 0;
};

// Refills `out` (positions, normals, first texture coordinates, triangles; capacities kept) with
// the pieces of `mesh` that project into `rect` (x min, y min, x max, y max in 0..1 of the
// screen, through `mvp` = projection x model-view) grown by `margin` on each side. Triangles
// turned away from the eye at all three corners are left out; a triangle reaching behind the
// eye is kept whole. False when nothing lies under the brush.
//
// With `uvPadding` (texture units, about a texel) every piece grows by that much in texture
// space, its surface continued across its edges (every edge by the whole padding, up to sharp
// tips), and pieces reaching over an edge of the texture get a copy on the far side: texture
// filtering with repeat wrapping then reads the same paint on both sides of every edge of the
// layout.
//
// With a `wrap` (a turned piece's side: its surface goes on across its edges v = 0 and
// v = period, which are the same place), every piece of the side within `band` of one edge also
// lands past the other, cut to the band: a pixel seen so steeply that its texture read overshoots
// the edge by several texels still finds the paint of the surface that continues there.
struct PaintUvWrap {
    float period = 0.0f;  // v of the side's far edge; 0: no wrap
    float band = 0.0f;    // texture units past each edge
};

bool BuildPaintFootprint(const Mesh& mesh, const glm::mat4& modelView, const glm::mat4& projection,
                         const glm::vec4& rect, glm::vec2 margin, Mesh& out, PaintFootprintScratch& scratch,
                         float uvPadding = 0.0f, PaintUvWrap wrap = {});

}  // namespace ww
