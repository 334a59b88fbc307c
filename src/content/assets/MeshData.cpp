/*
 * Builds triangle meshes on the CPU by appending vertices and triangles to a MeshData record,
 * whose finished arrays are then handed to an engine Mesh. The shapes are made from rings of
 * points: flat faces go through AddPolygon, which gives them vertices and a normal of their own,
 * while smooth bands share vertices between quads and go through AddFacingTriangle. Both settle
 * the winding by comparing the geometry with a wanted direction, so callers need not reorder
 * points for a back or underside. 2D outlines have to run counter-clockwise, because the left of
 * an edge is taken as the inside. Builders add to whatever the record already holds, whereas
 * Transform and Tint change the whole record.
 */
#include "content/assets/MeshData.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ww {
namespace {

// A full turn in radians.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Lengths at or below this count as zero: repeated points, radii on the axis, vectors with no
// usable direction.
constexpr float kEpsilon = 1e-6f;

// Avoids dividing by a length near zero. The fallback is returned as given, so it should already
// have unit length if the caller needs that.
glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : fallback;
}

// Newell's method: robust for any planar (or nearly planar) ring.
glm::vec3 RingNormal(std::span<const glm::vec3> ring) {
    // The sum has twice the ring's area as its length and points to the side from which the ring
    // runs counter-clockwise. A unit square in XY listed counter-clockwise gives (0, 0, 2). An
    // empty ring or one without area gives about zero, which AddPolygon tests for.
    glm::vec3 n(0.0f);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const glm::vec3& a = ring[i];
        const glm::vec3& b = ring[(i + 1) % ring.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Adds triangle (a, b, c), turned so that it faces the way its vertex normals point; triangles
// without area are left out.
void AddFacingTriangle(MeshData& out, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3& pa = out.positions[a];
    const glm::vec3 face = glm::cross(out.positions[b] - pa, out.positions[c] - pa);
    // The cross product is twice the triangle's area and so shrinks with the square of its edge
    // lengths, hence the squared threshold.
    if (glm::length(face) <= kEpsilon * kEpsilon) return;
    // The sign of the dot product is enough here, so the sum of the three normals need not be
    // averaged or normalised.
    const glm::vec3 hint = out.normals[a] + out.normals[b] + out.normals[c];
    if (glm::dot(face, hint) < 0.0f) std::swap(b, c);
    out.AddTriangle(a, b, c);
}

// One corner of a ring for the free AddBand, with its normal chosen by the caller instead of
// derived from the faces.
struct RingVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 color;
};

// Joins two closed rings of equal length with quads whose corners keep their own normals.
void AddBand(MeshData& out, std::span<const RingVertex> a, std::span<const RingVertex> b) {
    // Ring b must have as many points as ring a, with point i of one opposite point i of the
    // other. Both rings are added as new vertices, so two bands that meet at a ring can give it
    // different normals or colours.
    const std::size_t n = a.size();
    const std::uint32_t baseA = out.VertexCount();
    for (const RingVertex& v : a) out.AddVertex(v.position, v.normal, v.color);
    // Read after ring a has been added, so that it is the index of ring b's first vertex.
    const std::uint32_t baseB = out.VertexCount();
    for (const RingVertex& v : b) out.AddVertex(v.position, v.normal, v.color);
    for (std::size_t i = 0; i < n; ++i) {
        const auto i0 = static_cast<std::uint32_t>(i);
        // The last quad wraps round to the first point, which closes the ring.
        const auto i1 = static_cast<std::uint32_t>((i + 1) % n);
        // The quad is split along the diagonal from a's point i to b's point i + 1. If one ring
        // has shrunk to a point, or both coincide, the triangles without area are dropped by
        // AddFacingTriangle.
        AddFacingTriangle(out, baseA + i0, baseA + i1, baseB + i1);
        AddFacingTriangle(out, baseA + i0, baseB + i1, baseB + i0);
    }
}

// Turns the edge a quarter turn counter-clockwise: (1, 0) gives (0, 1). On a counter-clockwise
// outline this points inward, so callers negate it to get outward. A repeated point gives the zero
// vector.
glm::vec2 LeftNormal(glm::vec2 d) {
    const float len = glm::length(d);
    return len > kEpsilon ? glm::vec2(-d.y, d.x) / len : glm::vec2(0.0f);
}

// Outward unit normal at each outline point (the mean of its two edges' normals).
std::vector<glm::vec2> OutlineVertexNormals(std::span<const glm::vec2> outline) {
    const std::size_t n = outline.size();
    std::vector<glm::vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        // For the corner between a bottom edge running in +x and a right edge running in +y, prev
        // is (0, -1) and next is (1, 0), so the corner's normal is about (0.71, -0.71).
        const glm::vec2 prev = -LeftNormal(outline[i] - outline[(i + n - 1) % n]);
        const glm::vec2 next = -LeftNormal(outline[(i + 1) % n] - outline[i]);
        const glm::vec2 sum = prev + next;
        const float len = glm::length(sum);
        // Where the outline doubles back on itself the two normals cancel, and the following
        // edge's normal is used.
        normals[i] = len > kEpsilon ? sum / len : next;
    }
    return normals;
}

}  // namespace

// An empty record reports the origin from both bounds functions, not the extreme start value of
// the search.
glm::vec3 MeshData::BoundsMin() const {
    if (positions.empty()) return glm::vec3(0.0f);
    glm::vec3 m(std::numeric_limits<float>::max());
    for (const glm::vec3& p : positions) m = glm::min(m, p);
    return m;
}

glm::vec3 MeshData::BoundsMax() const {
    if (positions.empty()) return glm::vec3(0.0f);
    // lowest() is the most negative float; min() would be the smallest positive one and give wrong
    // results for meshes below zero.
    glm::vec3 m(std::numeric_limits<float>::lowest());
    for (const glm::vec3& p : positions) m = glm::max(m, p);
    return m;
}

// Appends to the four vertex arrays together, which keeps them equally long so that one index is
// valid in them all. The normal need not have unit length; one of about zero length becomes +z.
// Returns the new vertex's index.
std::uint32_t MeshData::AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c, const glm::vec2& t) {
    positions.push_back(p);
    normals.push_back(SafeNormalize(n, glm::vec3(0.0f, 0.0f, 1.0f)));
    colors.push_back(c);
    uv.push_back(t);
    return VertexCount() - 1;
}

// Stores the corners in the order given, without checking the indices or the facing.
// AddFacingTriangle and AddPolygon choose the order first.
void MeshData::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// `other` must be a different record, since a vector can't insert a range of its own elements into
// itself.
void MeshData::Append(const MeshData& other) {
    // Must be read before the positions are inserted. With 10 vertices already here, index 2 of
    // `other` becomes 12.
    const std::uint32_t base = VertexCount();
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    uv.insert(uv.end(), other.uv.begin(), other.uv.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::Transform(const glm::mat4& m) {
    // Under uneven scaling the plain matrix would tilt normals off their surface. A scale of 2
    // along x turns the direction (1, 1, 0) into (0.5, 1, 0), still square to the stretched
    // surface. The upper 3x3 part of `m` must be invertible, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (glm::vec3& p : positions) p = glm::vec3(m * glm::vec4(p, 1.0f));
    for (glm::vec3& n : normals) n = SafeNormalize(normalMatrix * n, n);
    // A mirroring transform turns every triangle inside out; keep them facing outwards.
    if (glm::determinant(glm::mat3(m)) < 0.0f) {
        // Swapping two corners of a triangle reverses its winding.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    }
}

void MeshData::Tint(const glm::vec4& factor) {
    // The factor's alpha is ignored, and results are not clamped, so factors above 1 can push a
    // colour past 1.
    for (glm::vec4& c : colors) c = glm::vec4(glm::vec3(c) * glm::vec3(factor), c.a);
}

namespace meshes {

// The stored normal comes from the ring itself; `normal` merely tells which side is the front and
// may be rough. The ring may therefore run either way round. The vertices are new on each call,
// which gives hard edges between neighbouring faces.
void AddPolygon(MeshData& out, std::span<const glm::vec3> ring, const glm::vec3& normal, const glm::vec4& color) {
    if (ring.size() < 3) return;
    glm::vec3 n = RingNormal(ring);
    // A ring whose points coincide or lie on one line has no normal, so nothing is added.
    if (glm::length(n) <= kEpsilon) return;
    n = glm::normalize(n);
    const bool reversed = glm::dot(n, normal) < 0.0f;
    if (reversed) n = -n;
    const std::uint32_t base = out.VertexCount();
    // The texture coordinate is the position's x and y, and z is ignored.
    for (const glm::vec3& p : ring) out.AddVertex(p, n, color, glm::vec2(p.x, p.y));
    const auto count = static_cast<std::uint32_t>(ring.size());
    // The fan starts at the first point, which is correct for convex rings. A quad gives (0, 1, 2)
    // and (0, 2, 3), or (0, 2, 1) and (0, 3, 2) when reversed.
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        if (reversed) {
            out.AddTriangle(base, base + i + 1, base + i);
        } else {
            out.AddTriangle(base, base + i, base + i + 1);
        }
    }
}

namespace {

// A profile turned about the y axis into `out`, band by band: one band between each two profile
// points, then the caps.
class LatheSweep {
public:
    // The profile needs at least two points, as size() - 1 would wrap round for an empty one;
    // AddLathe checks this. The profile and the options are referred to and not copied, so both
    // must outlive the sweep. Fewer than 3 segments would enclose no volume, so 3 is the minimum.
    LatheSweep(MeshData& out, std::span<const ProfilePoint> profile, const LatheOptions& options)
        : out_(out),
          profile_(profile),
          options_(options),
          segments_(std::max(options.segments, 3)),
          creaseCos_(std::cos(glm::radians(options.creaseAngle))),
          bandNormal_(profile.size() - 1, glm::vec2(0.0f)),
          bandValid_(profile.size() - 1, false) {
        // Normal of each band in the (radius, y) plane, pointing away from the axis. A band of
        // zero length (a repeated point) has none and makes a hard edge between its neighbours.
        for (std::size_t s = 0; s + 1 < profile.size(); ++s) {
            const glm::vec2 d(profile[s + 1].radius - profile[s].radius, profile[s + 1].y - profile[s].y);
            const float len = glm::length(d);
            if (len <= kEpsilon) continue;
            // Relies on the profile running from bottom to top. A wall going up, d = (0, 1), gives
            // (1, 0), away from the axis; a floor going outwards, d = (1, 0), gives (0, -1),
            // downwards.
            bandNormal_[s] = glm::vec2(d.y, -d.x) / len;
            bandValid_[s] = true;
        }
    }

    void AddBand(std::size_t s) {
        const ProfilePoint& p0 = profile_[s];
        const ProfilePoint& p1 = profile_[s + 1];
        if (!bandValid_[s]) return;
        // A band with both ends on the axis is a line without surface.
        if (p0.radius <= kEpsilon && p1.radius <= kEpsilon) return;
        if (options_.faceted) {
            AddFacetedBand(s);
        } else {
            AddSmoothBand(s);
        }
    }

    // A flat disc closing an end that does not reach the axis.
    void AddCap(const ProfilePoint& p, const glm::vec4& color, float ny) {
        if (p.radius <= kEpsilon) return;
        std::vector<glm::vec3> ring;
        for (int k = 0; k < segments_; ++k) ring.push_back(RingPoint(p, AngleAt(k)));
        // Seen from above, the ring runs counter-clockwise. For the bottom cap, with ny = -1,
        // AddPolygon reverses the triangles.
        AddPolygon(out_, ring, glm::vec3(0.0f, ny, 0.0f), color);
    }

private:
    // The normal band `band` uses at its start (atEnd false) or end point: smooth with the
    // neighbouring band unless the two meet at a crease.
    [[nodiscard]] glm::vec2 PointNormal(std::size_t band, bool atEnd) const {
        const glm::vec2 own = bandNormal_[band];
        // The first band has no neighbour below and the last none above, so the ends of the
        // profile keep their band's own normal.
        if (!atEnd && band == 0) return own;
        if (atEnd && band + 1 >= bandNormal_.size()) return own;
        const std::size_t other = atEnd ? band + 1 : band - 1;
        if (!bandValid_[other]) return own;
        // The dot product is the cosine of the angle between the bands, and a smaller cosine means
        // a sharper bend. At the default 40 degrees the limit is about 0.77: a bend of 30 degrees
        // (0.87) is smoothed, one of 90 degrees (0) stays hard.
        if (glm::dot(own, bandNormal_[other]) < creaseCos_) return own;
        // Both bands arrive at the same sum for their shared point, so the shading runs on without
        // a seam although their vertices are separate.
        return glm::normalize(own + bandNormal_[other]);
    }
    [[nodiscard]] float GrainFactor(float theta, float y) const {
        if (options_.grain <= 0.0f) return 1.0f;
        // The streak lies in 0..1, so a grain of 0.2 gives factors from 0.8 to 1. The angle has
        // whole-number multipliers (7 and 2), which makes the pattern meet itself after a full
        // turn; other multipliers would show a seam.
        const float streak = 0.5f + 0.5f * std::sin(7.0f * theta + 2.2f * std::sin(3.1f * y + 2.0f * theta));
        return 1.0f - options_.grain * streak;
    }
    // Every ring of the surface starts at the same angle and steps the same way, so that the
    // vertices of neighbouring rings line up.
    [[nodiscard]] float AngleAt(int k) const {
        return options_.phase + kTau * static_cast<float>(k) / static_cast<float>(segments_);
    }
    // Angle 0 lies on +z and a quarter turn later on +x.
    static glm::vec3 RingPoint(const ProfilePoint& p, float theta) {
        return glm::vec3(p.radius * std::sin(theta), p.y, p.radius * std::cos(theta));
    }
    // Turns a normal from the (radius, y) plane to the given angle, in the same way as RingPoint.
    // Within this class the name hides the free RingNormal, which works on a whole ring.
    static glm::vec3 RingNormal(glm::vec2 nn, float theta) {
        return glm::vec3(nn.x * std::sin(theta), nn.y, nn.x * std::cos(theta));
    }

    // One smooth ring of segments + 1 vertices (the seam doubled for its texture coordinate);
    // returns the index of its first vertex.
    std::uint32_t AddRing(const ProfilePoint& p, glm::vec2 nn, const glm::vec4& color) {
        const std::uint32_t base = out_.VertexCount();
        // The last vertex lies where the first does, but has u = 1 instead of 0. Without it the
        // last quad would run the texture backwards from near 1 to 0.
        for (int k = 0; k <= segments_; ++k) {
            const float theta = AngleAt(k);
            const float u = static_cast<float>(k) / static_cast<float>(segments_);
            out_.AddVertex(RingPoint(p, theta), RingNormal(nn, theta),
                           color * glm::vec4(glm::vec3(GrainFactor(theta, p.y)), 1.0f), {u, p.y});
        }
        return base;
    }

    void AddSmoothBand(std::size_t s) {
        const ProfilePoint& p0 = profile_[s];
        const ProfilePoint& p1 = profile_[s + 1];
        // Both rings take the lower point's colour, so a band has one colour, apart from the
        // grain, and changes abruptly at the next band.
        const std::uint32_t baseA = AddRing(p0, PointNormal(s, false), p0.color);
        const std::uint32_t baseB = AddRing(p1, PointNormal(s, true), p0.color);
        for (int k = 0; k < segments_; ++k) {
            // No wrap-around is needed, because the doubled seam vertex makes k + 1 valid for the
            // last segment.
            const auto a0 = baseA + static_cast<std::uint32_t>(k);
            const auto b0 = baseB + static_cast<std::uint32_t>(k);
            // On the axis a whole ring falls on one point, so one of the quad's two triangles has
            // no area and is skipped.
            if (p0.radius > kEpsilon) AddFacingTriangle(out_, a0, a0 + 1, b0 + 1);
            if (p1.radius > kEpsilon) AddFacingTriangle(out_, a0, b0 + 1, b0);
        }
    }

    // Every quad its own face normal; a band ending on the axis gives triangles.
    void AddFacetedBand(std::size_t s) {
        const ProfilePoint& p0 = profile_[s];
        const ProfilePoint& p1 = profile_[s + 1];
        for (int k = 0; k < segments_; ++k) {
            const float t0 = AngleAt(k);
            const float t1 = AngleAt(k + 1);
            const glm::vec3 quad[4] = {RingPoint(p0, t0), RingPoint(p0, t1), RingPoint(p1, t1), RingPoint(p1, t0)};
            // The middle of the facet supplies both the facing hint and the grain, so a facet has
            // a single colour.
            const float tm = 0.5f * (t0 + t1);
            const glm::vec3 outward = RingNormal(bandNormal_[s], tm);
            const glm::vec4 c = p0.color * glm::vec4(glm::vec3(GrainFactor(tm, p0.y)), 1.0f);
            // With the lower end on the axis, corners 0 and 1 coincide; with the upper end there,
            // corners 2 and 3 do. One of the pair is left out, since AddPolygon checks the area of
            // the ring as a whole and would keep an empty triangle in its fan. AddBand has already
            // ruled out both ends being on the axis.
            if (p0.radius <= kEpsilon) {
                const glm::vec3 tri[3] = {quad[0], quad[2], quad[3]};
                AddPolygon(out_, tri, outward, c);
            } else if (p1.radius <= kEpsilon) {
                const glm::vec3 tri[3] = {quad[0], quad[1], quad[2]};
                AddPolygon(out_, tri, outward, c);
            } else {
                AddPolygon(out_, quad, outward, c);
            }
        }
    }

    MeshData& out_;
    std::span<const ProfilePoint> profile_;
    const LatheOptions& options_;
    int segments_;
    // Kept as a cosine so that PointNormal can compare it directly with a dot product.
    float creaseCos_;
    // One entry for each band, in the (radius, y) plane; it stays zero where bandValid_ is false.
    std::vector<glm::vec2> bandNormal_;
    std::vector<bool> bandValid_;
};

}  // namespace

void AddLathe(MeshData& out, std::span<const ProfilePoint> profile, const LatheOptions& options) {
    // A single point makes no band, and the sweep's constructor relies on there being at least
    // two.
    if (profile.size() < 2) return;
    LatheSweep sweep(out, profile, options);
    for (std::size_t s = 0; s + 1 < profile.size(); ++s) sweep.AddBand(s);
    if (options.capBottom) sweep.AddCap(profile.front(), profile.front().color, -1.0f);
    // The last point's colour belongs to no band, so the top cap takes that of the band below it.
    if (options.capTop) sweep.AddCap(profile.back(), profile[profile.size() - 2].color, 1.0f);
}

std::vector<glm::vec2> InsetConvex(std::span<const glm::vec2> outline, std::span<const float> insets) {
    const std::size_t n = outline.size();
    std::vector<glm::vec2> inner(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t prev = (i + n - 1) % n;
        // n0 belongs to the edge arriving at point i, which is edge prev, and n1 to the edge
        // leaving it, which is edge i. Their insets are looked up by the same edge numbers.
        const glm::vec2 n0 = LeftNormal(outline[i] - outline[prev]);
        const glm::vec2 n1 = LeftNormal(outline[(i + 1) % n] - outline[i]);
        // A list shorter than the outline is repeated, so a single value applies to the whole
        // outline; an empty list moves nothing.
        const float w0 = insets.empty() ? 0.0f : insets[prev % insets.size()];
        const float w1 = insets.empty() ? 0.0f : insets[i % insets.size()];
        // Intersection of the two edges' lines, each moved inward by its own distance.
        const float det = n0.x * n1.y - n0.y * n1.x;
        // The determinant is the sine of the angle between the edges. On a nearly straight run the
        // lines have no reliable intersection, so the point just moves square to the leaving edge
        // by that edge's inset.
        if (std::abs(det) < 1e-4f) {
            inner[i] = outline[i] + n1 * w1;
            continue;
        }
        // An edge's line is the set of points p with dot(n, p) = c, and adding the inset to c
        // moves it inward. For corner (1, -1) of a square with w0 = 0.1 and w1 = 0.2, c0 is -0.9,
        // c1 is -0.8 and det is 1, which gives (0.8, -0.9).
        const float c0 = glm::dot(n0, outline[i]) + w0;
        const float c1 = glm::dot(n1, outline[i]) + w1;
        inner[i] = glm::vec2((c0 * n1.y - c1 * n0.y) / det, (n0.x * c1 - n1.x * c0) / det);
    }
    return inner;
}

void AddBevelledPlate(MeshData& out, std::span<const glm::vec2> outline, const PlateOptions& options) {
    const std::size_t n = outline.size();
    if (n < 3) return;
    std::vector<float> bevel = options.bevel;
    // The list is used just when it has one entry for each edge; with any other length the default
    // applies to the whole outline.
    if (bevel.size() != n) bevel.assign(n, options.defaultBevel);
    const std::vector<glm::vec2> inner = InsetConvex(outline, bevel);
    // Thicknesses are full measures, so the default 0.12 puts the faces at z = 0.06 and -0.06.
    const float h = 0.5f * options.thickness;
    const float e = 0.5f * options.edgeThickness;

    // Both sides use the same point order, and AddPolygon turns the back faces round by means of
    // the hint with side = -1.
    for (float side : {1.0f, -1.0f}) {
        std::vector<glm::vec3> face;
        for (const glm::vec2& p : inner) face.emplace_back(p.x, p.y, side * h);
        AddPolygon(out, face, glm::vec3(0.0f, 0.0f, side), options.faceColor);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const glm::vec2 outward = -LeftNormal(outline[j] - outline[i]);
            const glm::vec3 quad[4] = {
                {outline[i], side * e}, {outline[j], side * e}, {inner[j], side * h}, {inner[i], side * h}};
            // The sloping quad runs from the outline at the edge's height to the inset outline at
            // the face's height. The hint leans both outward and towards the side, which is enough
            // to pick the front.
            AddPolygon(out, quad, glm::vec3(outward, side), options.bevelColor);
        }
    }
    // The rim is the upright strip between the two bevels. With an edge thickness of 0 its quads
    // have no area and AddPolygon drops them.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 outward = -LeftNormal(outline[j] - outline[i]);
        const glm::vec3 quad[4] = {{outline[i], -e}, {outline[j], -e}, {outline[j], e}, {outline[i], e}};
        AddPolygon(out, quad, glm::vec3(outward, 0.0f), options.rimColor);
    }
}

void AddBox(MeshData& out, const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec4& color) {
    const glm::vec3& h = halfExtents;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            // The other two axes follow in cyclic order, so the corners run counter-clockwise seen
            // from the positive end of the axis. For the negative face AddPolygon reverses them.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            std::vector<glm::vec3> ring;
            for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                glm::vec3 p(0.0f);
                p[axis] = sign * h[axis];
                p[u] = corner.x * h[u];
                p[v] = corner.y * h[v];
                ring.push_back(center + p);
            }
            AddPolygon(out, ring, normal, color);
        }
    }
}

std::vector<glm::vec2> RoundedRectOutline(glm::vec2 halfSize, float radius, int cornerSegments) {
    // Staying just under half the shorter side keeps a short straight piece between corners, so
    // that neighbouring arcs don't end on the same point.
    const float r = std::clamp(radius, 0.0f, 0.999f * std::min(halfSize.x, halfSize.y));
    const int steps = r > kEpsilon ? std::max(cornerSegments, 1) : 0;
    const glm::vec2 inner = halfSize - glm::vec2(r);
    // The arc centres start at the lower right and go counter-clockwise, matching the start angles
    // below.
    const glm::vec2 centers[4] = {{inner.x, -inner.y}, {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}};
    std::vector<glm::vec2> points;
    for (int c = 0; c < 4; ++c) {
        const float start = (static_cast<float>(c) - 1.0f) * 0.25f * kTau;  // -90, 0, 90, 180 degrees
        for (int k = 0; k <= steps; ++k) {
            // A corner has steps + 1 points because both ends of its arc are included: 6 segments
            // give 7 points, 28 for the outline. The straight sides arise between one arc's end
            // and the next one's start.
            const float a =
                start + 0.25f * kTau * (steps == 0 ? 0.5f : static_cast<float>(k) / static_cast<float>(steps));
            points.push_back(centers[c] + r * glm::vec2(std::cos(a), std::sin(a)));
            if (steps == 0) break;
        }
    }
    if (steps == 0) {
        // Without rounding the corners are the box corners themselves.
        points = {
            {halfSize.x, -halfSize.y}, {halfSize.x, halfSize.y}, {-halfSize.x, halfSize.y}, {-halfSize.x, -halfSize.y}};
    }
    return points;
}

void AddRoundedTile(MeshData& out, glm::vec2 halfSize, float radius, float height, float bevel,
                    const glm::vec4& topColor, const glm::vec4& sideColor, int cornerSegments) {
    const std::vector<glm::vec2> outline = RoundedRectOutline(halfSize, radius, cornerSegments);
    const std::vector<glm::vec2> normals2 = OutlineVertexNormals(outline);
    const std::size_t n = outline.size();

    struct RingSpec {
        float inset;
        float z;
        float outwardWeight;  // how much the normal leans out of the +z face
        glm::vec4 color;
    };
    const glm::vec4 mid = topColor + (sideColor - topColor) * 0.5f;
    // The rings run from the top face's edge to the bottom. With a bevel of 0.1 the insets are
    // 0.1, 0.038, 0 and 0, and the first three heights are 0, -0.016 and -0.075. `height` should
    // exceed 0.75 times the bevel, or the last ring would not lie below the third.
    const RingSpec specs[] = {
        {bevel, 0.0f, 0.0f, topColor},
        {bevel * 0.38f, -bevel * 0.16f, 0.55f, topColor},
        {0.0f, -bevel * 0.75f, 2.2f, mid},
        {0.0f, -height, 1000.0f, sideColor},
    };
    std::vector<std::vector<RingVertex>> rings;
    for (const RingSpec& spec : specs) {
        std::vector<RingVertex> ring(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Each ring is made from the same outline points, so the rings have equal lengths and
            // line up as AddBand requires.
            const glm::vec2 p = outline[i] - normals2[i] * spec.inset;
            const glm::vec3 nrm = SafeNormalize(glm::vec3(normals2[i] * spec.outwardWeight, 1.0f), glm::vec3(0, 0, 1));
            ring[i] = {glm::vec3(p, spec.z), nrm, spec.color};
        }
        rings.push_back(std::move(ring));
    }
    // The straight sides face straight out.
    for (std::size_t i = 0; i < n; ++i) rings[3][i].normal = glm::vec3(normals2[i], 0.0f);

    std::vector<glm::vec3> top;
    for (const RingVertex& v : rings[0]) top.push_back(v.position);
    AddPolygon(out, top, glm::vec3(0.0f, 0.0f, 1.0f), topColor);
    // The first ring's normals point straight up like the top face's, so the shading passes
    // smoothly from the face into the bevel.
    AddBand(out, rings[0], rings[1]);
    AddBand(out, rings[1], rings[2]);
    // Repeat ring 2 with the side's normals so that the rim above the sides stays crisp.
    std::vector<RingVertex> upperSide = rings[2];
    for (std::size_t i = 0; i < n; ++i) {
        upperSide[i].normal = glm::vec3(normals2[i], 0.0f);
        upperSide[i].color = sideColor;
    }
    // Both rings now have matching outward normals and the side colour, so the blended colour of
    // ring 2 shows in the bevel alone.
    AddBand(out, upperSide, rings[3]);
    std::vector<glm::vec3> bottom;
    for (const RingVertex& v : rings[3]) bottom.push_back(v.position);
    AddPolygon(out, bottom, glm::vec3(0.0f, 0.0f, -1.0f), sideColor);
}

void AddGem(MeshData& out, const glm::vec3& center, float radius, const glm::vec4& color, int facets) {
    const glm::vec4 crown = glm::min(color * glm::vec4(1.25f, 1.25f, 1.25f, 1.0f), glm::vec4(1.0f));
    // From the bottom tip to the widest ring, in to the table's rim, then level to the axis. The
    // last step forms the table, and since both ends lie on the axis no caps are needed.
    const ProfilePoint profile[] = {
        {0.0f, -0.7f * radius, color},
        {radius, 0.0f, crown},
        {0.62f * radius, 0.38f * radius, glm::min(crown * 1.15f, glm::vec4(1.0f))},
        {0.0f, 0.38f * radius, color},
    };
    // Built in a record of its own because Transform moves whatever a record holds, and would
    // otherwise shift shapes already in `out`.
    MeshData gem;
    // The phase is half a facet's angle, 22.5 degrees for 8 facets, so that the middle of a facet
    // and not a corner lies at angle 0.
    AddLathe(gem, profile,
             {.segments = facets,
              .faceted = true,
              .capBottom = false,
              .capTop = false,
              .phase = 0.5f * kTau / static_cast<float>(facets)});
    // Turn the table (+y) to face +z, then move into place.
    gem.Transform(glm::translate(glm::mat4(1.0f), center) *
                  glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    out.Append(gem);
}

}  // namespace meshes

// The record is just read, so it can be converted again or changed afterwards for another mesh. A
// null name becomes an empty one.
std::shared_ptr<Mesh> ToMesh(const MeshData& data, const char* name) {
    auto mesh = Mesh::Create(name ? name : "");
    mesh->SetPositions(data.positions);
    mesh->SetNormals(data.normals);
    mesh->SetColors(data.colors);
    mesh->SetUV0(data.uv);
    mesh->SetTriangles(data.indices);
    return mesh;
}

}  // namespace ww
