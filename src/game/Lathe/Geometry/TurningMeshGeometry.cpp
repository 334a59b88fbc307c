#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace ww {

void BuildTurningRings(std::span<const glm::vec2> e, std::vector<EdgeVertexProp>& rings) {
    rings.clear();
    const std::size_t n = e.size();
    if (n < 2) return;
    rings.push_back({MathExtension::CrossWithNormalization(e[1] - e[0]), 0, 0});
    for (std::size_t i = 2; i < n; ++i) {
        const glm::vec2 d1 = e[i - 1] - e[i - 2];
        const glm::vec2 d2 = e[i] - e[i - 1];
        const auto index = static_cast<std::int32_t>(i - 1);
        if (glm::dot(d1, d2) < 0.75f && glm::length(d1) + glm::length(d2) > 0.5f) {
            rings.push_back({{-d1.y, d1.x}, index, 0});
            rings.push_back({{-d2.y, d2.x}, index, 1});
        } else {
            rings.push_back({{-d1.y, d1.x}, index, 0});
        }
    }
    rings.push_back({MathExtension::CrossWithNormalization(e[n - 1] - e[n - 2]), static_cast<std::int32_t>(n - 1), 0});
}

namespace {

// u of every edge point: its arc length from the first point along the surface, spread over
// 0.1..0.9. Shoulders and overhangs get texture space of their own, as long as they are, so
// paint neither smears over an upright face nor shows twice where the surface turns back.
void ArcLengthU(std::span<const glm::vec2> e, std::vector<float>& u) {
    u.resize(e.size());
    float length = 0.0f;
    u[0] = 0.0f;
    for (std::size_t i = 1; i < e.size(); ++i) {
        length += glm::length(e[i] - e[i - 1]);
        u[i] = length;
    }
    const float scale = length > 0.0f ? 0.8f / length : 0.0f;
    for (float& value : u) value = value * scale + 0.1f;
}

// out[i] = a[i] * x + b[i] * y. Every side attribute of a ring is one such stream over short
// per-angle patterns (see RingPatterns), which the compiler writes several floats at a time:
// the vertex-by-vertex form of the same formulas ran at half the speed (bench_lathe_pipeline).
void Blend(std::span<float> out, std::span<const float> a, float x, std::span<const float> b, float y) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] * x + b[i] * y;
}

// The floats of `count` vertices from `first` on.
template <class Vec>
std::span<float> Floats(Vec* first, std::size_t count) {
    static_assert(sizeof(Vec) == Vec::length() * sizeof(float), "vertex attributes are packed floats");
    return {&first->x, count * static_cast<std::size_t>(Vec::length())};
}

// The per-angle patterns a ring's attributes are blended from, for S + 1 angles. Each product
// in Blend is then with 1 or 0, or the one product the plain formula forms, so the result is
// exactly that of the formula: position = around * r + along * x, normal = around * ny +
// along * nx, uv0 = uvAlong * u + uvAround, uv1 = uvRadial * (r / h).
void RingPatterns(int S, const float* sinK, const float* cosK, TurningMeshScratch& scratch) {
    const auto count = static_cast<std::size_t>(S) + 1;
    scratch.around.resize(3 * count);
    scratch.along.resize(3 * count);
    scratch.uvAround.resize(2 * count);
    scratch.uvAlong.resize(2 * count);
    scratch.uvRadial.resize(2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        const float v = (static_cast<float>(k) / static_cast<float>(S)) * kSideUvAround;
        std::copy_n(glm::value_ptr(glm::vec3(0.0f, sinK[k], cosK[k])), 3, &scratch.around[3 * k]);
        std::copy_n(glm::value_ptr(glm::vec3(1.0f, 0.0f, 0.0f)), 3, &scratch.along[3 * k]);
        std::copy_n(glm::value_ptr(glm::vec2(0.0f, v)), 2, &scratch.uvAround[2 * k]);
        std::copy_n(glm::value_ptr(glm::vec2(1.0f, 0.0f)), 2, &scratch.uvAlong[2 * k]);
        std::copy_n(glm::value_ptr(glm::vec2(0.0f, 1.0f)), 2, &scratch.uvRadial[2 * k]);
    }
    // The two triangles of angle k, as offsets from a ring's first vertex to this ring and the
    // one before (unsigned wrap-around gives the negative offsets).
    const auto stride = static_cast<std::uint32_t>(count);
    scratch.quad.resize(6 * static_cast<std::size_t>(S));
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(S); ++k) {
        std::uint32_t* q = scratch.quad.data() + 6 * k;
        q[0] = k;
        q[1] = k + 1;
        q[2] = k - stride;
        q[3] = k - stride;
        q[4] = k + 1;
        q[5] = k - stride + 1;
    }
}

// Compared bit for bit: 0 and -0 give different vertices.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool SameFloats(std::span<const float> a, std::span<const float> b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}
// Whether two rings have the same position, normal and second uv at every angle.
bool SameShape(const TurningRingInputs& a, const TurningRingInputs& b) {
    return SameBits(a.px, b.px) && SameBits(a.r, b.r) && SameBits(a.nx, b.nx) && SameBits(a.ny, b.ny) &&
           SameBits(a.radial, b.radial);
}

}  // namespace

void BuildTurningMesh(std::span<const glm::vec2> e, const TurningMeshSettings& s, TurningMeshScratch& scratch,
                      const MeshWriteView& mesh) {
    WW_ASSERT(mesh.positions && mesh.uv0 && mesh.uv1 && mesh.normals && mesh.triangles,
              "BuildTurningMesh: the lathe mesh needs all five arrays");
    if (!mesh.positions || !mesh.uv0 || !mesh.uv1 || !mesh.normals || !mesh.triangles) return;
    // The arrays are resized, not cleared, when a mesh follows: clearing first would make the
    // resize fill every entry with zeros before the loops below overwrite it.
    const std::size_t n = e.size();
    if (n < 2) {
        mesh.Clear();
        mesh.MarkChanged();
        scratch.writtenOwner = nullptr;
        return;
    }
    const int S = s.segments;
    const bool tableFits = S > 0 && s.sinValues.size() == static_cast<std::size_t>(S) + 1 &&
                           s.cosValues.size() == static_cast<std::size_t>(S) + 1;
    WW_ASSERT(tableFits, "BuildTurningMesh: the sine table has " + std::to_string(s.sinValues.size()) +
                             " entries, not segments + 1 = " + std::to_string(S + 1) +
                             " (all lathe pieces must share one circumference segment count)");
    if (!tableFits) {
        mesh.Clear();
        mesh.MarkChanged();
        scratch.writtenOwner = nullptr;
        return;
    }

    std::vector<EdgeVertexProp>& rings = scratch.rings;
    BuildTurningRings(e, rings);
    ArcLengthU(e, scratch.u);
    const float* sinK = s.sinValues.data();
    const float* cosK = s.cosValues.data();
    RingPatterns(S, sinK, cosK, scratch);
    const std::size_t P = rings.size();
    const std::size_t ringSize = static_cast<std::size_t>(S) + 1;
    const std::size_t V = P * ringSize + 2 * static_cast<std::size_t>(S) + 4;
    const std::size_t T = 6 * n * static_cast<std::size_t>(S);

    // Every ring's inputs first, to compare them with the last rebuild's.
    const float x0 = s.originX;
    std::vector<TurningRingInputs>& inputs = scratch.inputs;
    inputs.resize(P);
    for (std::size_t j = 0; j < P; ++j) {
        const EdgeVertexProp& ring = rings[j];
        const auto at = static_cast<std::size_t>(ring.edgeIndex);
        const glm::vec2 p = e[at];
        // |(nx, ny sin, ny cos)| is |(nx, ny)| at every angle, so the ring is normalised once.
        const float length = glm::length(ring.baseNormal);
        const glm::vec2 unit = length > 0.00001f ? ring.baseNormal / length : glm::vec2(0.0f);
        inputs[j] = {p.x - x0, p.y, unit.x, unit.y, p.y / s.height, scratch.u[at]};
    }

    // What the arrays hold is known while their owner has counted no change since the last
    // rebuild and the patterns are the same. A resize keeps what the arrays held, moved or not.
    const bool unchanged = mesh.HasOwner() && scratch.writtenOwner == mesh.owner && scratch.writtenVersion == mesh.Version();
    const bool samePatterns = scratch.lastSegments == S && SameFloats(scratch.lastSin, s.sinValues) &&
                              SameFloats(scratch.lastCos, s.cosValues);
    const bool verticesKnown = unchanged && samePatterns;
    const bool trianglesKnown = verticesKnown;
    const std::size_t foundVertices = mesh.positions->size();
    const std::size_t foundIndices = mesh.triangles->size();
    const std::vector<TurningRingInputs>& lastInputs = scratch.lastInputs;
    const std::size_t lastP = verticesKnown ? lastInputs.size() : 0;

    // A ring's vertices are a function of its inputs and its index. A cut adds or removes rings
    // in its stretch, so the rings after it come back the same but at another index: their
    // positions, normals and second uv are moved there as they are (their u, and so their first
    // uv, has changed with the length of the surface before them).
    std::size_t moved = 0;
    if (lastP > 0 && lastP != P) {
        while (moved < std::min(P, lastP) && SameShape(inputs[P - 1 - moved], lastInputs[lastP - 1 - moved])) ++moved;
    }
    const std::size_t movedFrom = (lastP - moved) * ringSize;
    const std::size_t movedTo = (P - moved) * ringSize;
    const auto moveTail = [&] {
        if (moved == 0) return;
        const std::size_t count = moved * ringSize;
        std::memmove(mesh.positions->data() + movedTo, mesh.positions->data() + movedFrom, count * sizeof(glm::vec3));
        std::memmove(mesh.normals->data() + movedTo, mesh.normals->data() + movedFrom, count * sizeof(glm::vec3));
        std::memmove(mesh.uv1->data() + movedTo, mesh.uv1->data() + movedFrom, count * sizeof(glm::vec2));
    };
    // Moved while both places lie within the arrays: before they shrink, after they grow.
    if (V < foundVertices) moveTail();
    mesh.positions->resize(V);
    mesh.uv0->resize(V);
    mesh.uv1->resize(V);
    mesh.normals->resize(V);
    mesh.triangles->resize(T);
    if (V >= foundVertices) moveTail();
    // Any other ring whose inputs are those of the last rebuild's ring of its index is in place.
    const std::size_t inPlace = std::min(P - moved, lastP);

    // The side's triangles of a ring depend only on its index and the rings' sequence of skips:
    // they still hold up to the first ring whose skip differs (a cut changes the rings of its
    // stretch only) and, with as many rings and triangles as before, from the last ring whose
    // skip differs on (the rings there keep their index and their triangles' place).
    const std::vector<std::int32_t>& lastSkips = scratch.lastSkips;
    std::size_t sameHead = 0;
    std::size_t sameTail = 0;
    if (trianglesKnown) {
        const std::size_t common = std::min(P, lastSkips.size());
        while (sameHead < common && lastSkips[sameHead] == rings[sameHead].skip) ++sameHead;
        if (lastSkips.size() == P && foundIndices == T) {
            while (sameTail < P - sameHead && lastSkips[P - 1 - sameTail] == rings[P - 1 - sameTail].skip) ++sameTail;
        }
    }
    scratch.lastSkips.resize(P);
    for (std::size_t j = 0; j < P; ++j) scratch.lastSkips[j] = rings[j].skip;

    glm::vec3* pos = mesh.positions->data();
    glm::vec2* uv0 = mesh.uv0->data();
    glm::vec2* uv1 = mesh.uv1->data();
    glm::vec3* nrm = mesh.normals->data();
    std::uint32_t* tri = mesh.triangles->data();
    const auto stride = static_cast<std::uint32_t>(ringSize);

    // Side: one ring of S + 1 vertices per EdgeVertexProp, angle k at (x, r sin_k, r cos_k).
    // The edge holds radii already (measured from the axis), so r needs no shift by y0.
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < P; ++j) {
        const TurningRingInputs& in = inputs[j];
        const bool known = j < inPlace;
        if (j < P - moved && (!known || !SameShape(in, lastInputs[j]))) {
            Blend(Floats(pos + v, ringSize), scratch.around, in.r, scratch.along, in.px);
            Blend(Floats(nrm + v, ringSize), scratch.around, in.ny, scratch.along, in.nx);
            Blend(Floats(uv1 + v, ringSize), scratch.uvRadial, in.radial, scratch.uvRadial, 0.0f);
        }
        if (!known || !SameBits(in.u, lastInputs[j].u)) {
            Blend(Floats(uv0 + v, ringSize), scratch.uvAlong, in.u, scratch.uvAround, 1.0f);
        }
        if (j > 0 && rings[j].skip == 0) {
            // Angle k of this ring joined to angle k of the ring before: the ring's quads are
            // the same pattern of offsets from its first vertex.
            const std::uint32_t* quad = scratch.quad.data();
            const std::size_t count = scratch.quad.size();
            if (j >= sameHead && j < P - sameTail) {
                for (std::size_t i = 0; i < count; ++i) tri[i] = v + quad[i];
            }
            tri += count;
        }
        v += stride;
    }
    std::swap(scratch.inputs, scratch.lastInputs);

    // Caps: a centre on the axis and a copy of the first (last) ring's vertices, so that they
    // carry their own flat normal and their own disc of texture space.
    const auto cap = [&](std::uint32_t centre, float axialX, std::uint32_t ringStart, float normalX, float uCentre,
                         bool reversed) {
        pos[centre] = {axialX - x0, 0.0f, 0.0f};
        uv0[centre] = {uCentre, 0.9f};
        uv1[centre] = {0.0f, 0.0f};
        nrm[centre] = {normalX, 0.0f, 0.0f};
        for (int k = 0; k <= S; ++k) {
            const std::uint32_t rim = centre + 1 + static_cast<std::uint32_t>(k);
            pos[rim] = pos[ringStart + static_cast<std::uint32_t>(k)];
            uv0[rim] = {uCentre + 0.09f * cosK[k], 0.9f + 0.09f * sinK[k]};
            uv1[rim] = {0.0f, 0.0f};
            nrm[rim] = {normalX, 0.0f, 0.0f};
            if (k < S) {
                tri[0] = centre;
                tri[1] = reversed ? rim + 1 : rim;
                tri[2] = reversed ? rim : rim + 1;
                tri += 3;
            }
        }
    };
    const std::uint32_t c0 = v;
    cap(c0, e[0].x, 0, -1.0f, 0.1f, false);
    const std::uint32_t c1 = c0 + static_cast<std::uint32_t>(S) + 2;
    cap(c1, e[n - 1].x, static_cast<std::uint32_t>((P - 1) * ringSize), 1.0f, 0.9f, true);

    mesh.MarkChanged();
    scratch.writtenOwner = mesh.owner;
    scratch.writtenVersion = mesh.Version();
    scratch.lastSegments = S;
    scratch.lastSin.assign(s.sinValues.begin(), s.sinValues.end());
    scratch.lastCos.assign(s.cosValues.begin(), s.cosValues.end());
}

void BuildSilhouetteMesh(std::span<const glm::vec2> q, glm::vec2 origin, const MeshWriteView& mesh) {
    WW_ASSERT(mesh.positions && mesh.triangles, "BuildSilhouetteMesh: needs positions and triangles");
    if (!mesh.positions || !mesh.triangles) return;
    if (mesh.uv0) mesh.uv0->clear();
    if (mesh.uv1) mesh.uv1->clear();
    if (mesh.normals) mesh.normals->clear();
    const std::size_t m = q.size();
    if (m == 0) {
        mesh.Clear();
        return;
    }
    mesh.positions->resize(2 * m);
    mesh.triangles->resize(6 * (m - 1));
    glm::vec3* pos = mesh.positions->data();
    std::uint32_t* tri = mesh.triangles->data();
    for (std::size_t i = 0; i < m; ++i) {
        const float x = q[i].x - origin.x;
        const float y = q[i].y - origin.y;
        pos[2 * i] = {x, y, 0.0f};
        pos[2 * i + 1] = {x, -y, 0.0f};
        if (i > 0) {
            const auto a = static_cast<std::uint32_t>(2 * i);
            tri[0] = a - 2;
            tri[1] = a;
            tri[2] = a - 1;
            tri[3] = a - 1;
            tri[4] = a;
            tri[5] = a + 1;
            tri += 6;
        }
    }
}

void BuildProjectionMesh(std::span<const glm::vec2> edge, float originX, const MeshWriteView& mesh) {
    if (edge.size() < 2) {
        mesh.Clear();
        return;
    }
    // The edge's radii are measured from the axis already: only x is moved into the piece's frame.
    BuildSilhouetteMesh(edge, glm::vec2(originX, 0.0f), mesh);
}

}  // namespace ww
