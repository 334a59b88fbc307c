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

// The mesh left empty, and nothing known of what its arrays hold.
void ClearTurningMesh(const MeshWriteView& mesh, TurningMeshScratch& scratch) {
    mesh.Clear();
    mesh.MarkChanged();
    scratch.writtenOwner = nullptr;
}

bool SineTableFits(const TurningMeshSettings& s) {
    const int S = s.segments;
    const bool fits = S > 0 && s.sinValues.size() == static_cast<std::size_t>(S) + 1 &&
                      s.cosValues.size() == static_cast<std::size_t>(S) + 1;
    WW_ASSERT(fits, "BuildTurningMesh: the sine table has " + std::to_string(s.sinValues.size()) +
                        " entries, not segments + 1 = " + std::to_string(S + 1) +
                        " (all lathe pieces must share one circumference segment count)");
    return fits;
}

// Every ring's inputs, first, to compare them with the last rebuild's.
void RingInputs(std::span<const glm::vec2> e, const TurningMeshSettings& s, TurningMeshScratch& scratch) {
    const std::vector<EdgeVertexProp>& rings = scratch.rings;
    std::vector<TurningRingInputs>& inputs = scratch.inputs;
    inputs.resize(rings.size());
    for (std::size_t j = 0; j < rings.size(); ++j) {
        const EdgeVertexProp& ring = rings[j];
        const auto at = static_cast<std::size_t>(ring.edgeIndex);
        const glm::vec2 p = e[at];
        // |(nx, ny sin, ny cos)| is |(nx, ny)| at every angle, so the ring is normalised once.
        const float length = glm::length(ring.baseNormal);
        const glm::vec2 unit = length > 0.00001f ? ring.baseNormal / length : glm::vec2(0.0f);
        inputs[j] = {p.x - s.originX, p.y, unit.x, unit.y, p.y / s.height, scratch.u[at]};
    }
}

// What the arrays hold is known while their owner has counted no change since the last rebuild
// and the patterns are the same.
bool ArraysKnown(const TurningMeshSettings& s, const TurningMeshScratch& scratch, const MeshWriteView& mesh) {
    const bool unchanged =
        mesh.HasOwner() && scratch.writtenOwner == mesh.owner && scratch.writtenVersion == mesh.Version();
    return unchanged && scratch.lastSegments == s.segments && SameFloats(scratch.lastSin, s.sinValues) &&
           SameFloats(scratch.lastCos, s.cosValues);
}

// The shape of this rebuild against the last one's: which rings' vertices and triangles are
// there already.
struct TurningReuse {
    std::size_t lastP = 0;     // the last rebuild's rings, 0 when nothing is known of the arrays
    std::size_t moved = 0;     // rings at the end the same as the last rebuild's, moved to their new index
    std::size_t inPlace = 0;   // rings before those whose index and inputs may be the last rebuild's
    std::size_t sameHead = 0;  // rings from the first on whose triangles hold
    std::size_t sameTail = 0;  // and from the last back
};

// A ring's vertices are a function of its inputs and its index. A cut adds or removes rings in
// its stretch, so the rings after it come back the same but at another index: their positions,
// normals and second uv are moved there as they are (their u, and so their first uv, has
// changed with the length of the surface before them).
std::size_t SameTailRings(const TurningMeshScratch& scratch, std::size_t lastP) {
    const std::vector<TurningRingInputs>& inputs = scratch.inputs;
    const std::vector<TurningRingInputs>& lastInputs = scratch.lastInputs;
    const std::size_t P = inputs.size();
    std::size_t moved = 0;
    if (lastP > 0 && lastP != P) {
        while (moved < std::min(P, lastP) && SameShape(inputs[P - 1 - moved], lastInputs[lastP - 1 - moved])) ++moved;
    }
    return moved;
}

// Sizes the arrays for V vertices and T indices and moves the tail's rings to their new place,
// while both places lie within the arrays: before they shrink, after they grow. A resize keeps
// what the arrays held, moved or not; they are resized, not cleared, since clearing first would
// make the resize fill every entry with zeros before the rings overwrite it.
void ResizeMovingTail(const MeshWriteView& mesh, std::size_t V, std::size_t T, const TurningReuse& reuse, std::size_t P,
                      std::size_t ringSize) {
    const std::size_t foundVertices = mesh.positions->size();
    const auto moveTail = [&] {
        if (reuse.moved == 0) return;
        const std::size_t count = reuse.moved * ringSize;
        const std::size_t from = (reuse.lastP - reuse.moved) * ringSize;
        const std::size_t to = (P - reuse.moved) * ringSize;
        std::memmove(mesh.positions->data() + to, mesh.positions->data() + from, count * sizeof(glm::vec3));
        std::memmove(mesh.normals->data() + to, mesh.normals->data() + from, count * sizeof(glm::vec3));
        std::memmove(mesh.uv1->data() + to, mesh.uv1->data() + from, count * sizeof(glm::vec2));
    };
    if (V < foundVertices) moveTail();
    mesh.positions->resize(V);
    mesh.uv0->resize(V);
    mesh.uv1->resize(V);
    mesh.normals->resize(V);
    mesh.triangles->resize(T);
    if (V >= foundVertices) moveTail();
}

// The side's triangles of a ring depend only on its index and the rings' sequence of skips: they
// still hold up to the first ring whose skip differs (a cut changes the rings of its stretch
// only) and, with as many rings and triangles as before, from the last ring whose skip differs
// on (the rings there keep their index and their triangles' place). Leaves this rebuild's skips
// for the next.
void SameSkipRuns(TurningMeshScratch& scratch, bool known, bool sameIndexCount, TurningReuse& reuse) {
    const std::vector<EdgeVertexProp>& rings = scratch.rings;
    std::vector<std::int32_t>& lastSkips = scratch.lastSkips;
    const std::size_t P = rings.size();
    if (known) {
        const std::size_t common = std::min(P, lastSkips.size());
        std::size_t& head = reuse.sameHead;
        std::size_t& tail = reuse.sameTail;
        while (head < common && lastSkips[head] == rings[head].skip) ++head;
        if (lastSkips.size() == P && sameIndexCount) {
            while (tail < P - head && lastSkips[P - 1 - tail] == rings[P - 1 - tail].skip) ++tail;
        }
    }
    lastSkips.resize(P);
    for (std::size_t j = 0; j < P; ++j) lastSkips[j] = rings[j].skip;
}

// Side: one ring of S + 1 vertices per EdgeVertexProp, angle k at (x, r sin_k, r cos_k). The edge
// holds radii already (measured from the axis), so r needs no shift by y0. Rewrites only what
// differs from what the arrays hold; returns the first index after the side's triangles.
std::uint32_t* WriteSides(const TurningMeshScratch& scratch, const TurningReuse& reuse, std::size_t ringSize,
                          const MeshWriteView& mesh) {
    const std::vector<EdgeVertexProp>& rings = scratch.rings;
    const std::vector<TurningRingInputs>& inputs = scratch.inputs;
    const std::vector<TurningRingInputs>& lastInputs = scratch.lastInputs;
    const std::size_t P = rings.size();
    glm::vec3* pos = mesh.positions->data();
    glm::vec2* uv0 = mesh.uv0->data();
    glm::vec2* uv1 = mesh.uv1->data();
    glm::vec3* nrm = mesh.normals->data();
    std::uint32_t* tri = mesh.triangles->data();
    const auto stride = static_cast<std::uint32_t>(ringSize);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < P; ++j) {
        const TurningRingInputs& in = inputs[j];
        const bool known = j < reuse.inPlace;
        if (j < P - reuse.moved && (!known || !SameShape(in, lastInputs[j]))) {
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
            if (j >= reuse.sameHead && j < P - reuse.sameTail) {
                for (std::size_t i = 0; i < count; ++i) tri[i] = v + quad[i];
            }
            tri += count;
        }
        v += stride;
    }
    return tri;
}

// One end's cap: a centre on the axis and a copy of the first (last) ring's vertices, so that
// they carry their own flat normal and their own disc of texture space.
struct TurningCap {
    std::uint32_t centre = 0;
    float axialX = 0.0f;
    std::uint32_t ringStart = 0;
    float normalX = 0.0f;
    float uCentre = 0.0f;
    bool reversed = false;
};

std::uint32_t* WriteCap(const TurningCap& cap, const TurningMeshSettings& s, const MeshWriteView& mesh,
                        std::uint32_t* tri) {
    glm::vec3* pos = mesh.positions->data();
    glm::vec2* uv0 = mesh.uv0->data();
    glm::vec2* uv1 = mesh.uv1->data();
    glm::vec3* nrm = mesh.normals->data();
    const float* sinK = s.sinValues.data();
    const float* cosK = s.cosValues.data();
    const int S = s.segments;
    const std::uint32_t centre = cap.centre;
    pos[centre] = {cap.axialX - s.originX, 0.0f, 0.0f};
    uv0[centre] = {cap.uCentre, 0.9f};
    uv1[centre] = {0.0f, 0.0f};
    nrm[centre] = {cap.normalX, 0.0f, 0.0f};
    for (int k = 0; k <= S; ++k) {
        const std::uint32_t rim = centre + 1 + static_cast<std::uint32_t>(k);
        pos[rim] = pos[cap.ringStart + static_cast<std::uint32_t>(k)];
        uv0[rim] = {cap.uCentre + 0.09f * cosK[k], 0.9f + 0.09f * sinK[k]};
        uv1[rim] = {0.0f, 0.0f};
        nrm[rim] = {cap.normalX, 0.0f, 0.0f};
        if (k < S) {
            tri[0] = centre;
            tri[1] = cap.reversed ? rim + 1 : rim;
            tri[2] = cap.reversed ? rim : rim + 1;
            tri += 3;
        }
    }
    return tri;
}

// What the next rebuild compares with.
void RememberWritten(const TurningMeshSettings& s, TurningMeshScratch& scratch, const MeshWriteView& mesh) {
    std::swap(scratch.inputs, scratch.lastInputs);
    scratch.writtenOwner = mesh.owner;
    scratch.writtenVersion = mesh.Version();
    scratch.lastSegments = s.segments;
    scratch.lastSin.assign(s.sinValues.begin(), s.sinValues.end());
    scratch.lastCos.assign(s.cosValues.begin(), s.cosValues.end());
}

}  // namespace

void BuildTurningMesh(std::span<const glm::vec2> e, const TurningMeshSettings& s, TurningMeshScratch& scratch,
                      const MeshWriteView& mesh) {
    WW_ASSERT(mesh.positions && mesh.uv0 && mesh.uv1 && mesh.normals && mesh.triangles,
              "BuildTurningMesh: the lathe mesh needs all five arrays");
    if (!mesh.positions || !mesh.uv0 || !mesh.uv1 || !mesh.normals || !mesh.triangles) return;
    const std::size_t n = e.size();
    if (n < 2 || !SineTableFits(s)) {
        ClearTurningMesh(mesh, scratch);
        return;
    }

    const int S = s.segments;
    BuildTurningRings(e, scratch.rings);
    ArcLengthU(e, scratch.u);
    RingPatterns(S, s.sinValues.data(), s.cosValues.data(), scratch);
    RingInputs(e, s, scratch);
    const std::size_t P = scratch.rings.size();
    const std::size_t ringSize = static_cast<std::size_t>(S) + 1;
    const std::size_t V = P * ringSize + 2 * static_cast<std::size_t>(S) + 4;
    const std::size_t T = 6 * n * static_cast<std::size_t>(S);

    const bool known = ArraysKnown(s, scratch, mesh);
    const bool sameIndexCount = mesh.triangles->size() == T;
    TurningReuse reuse;
    reuse.lastP = known ? scratch.lastInputs.size() : 0;
    reuse.moved = SameTailRings(scratch, reuse.lastP);
    ResizeMovingTail(mesh, V, T, reuse, P, ringSize);
    // Any other ring whose inputs are those of the last rebuild's ring of its index is in place.
    reuse.inPlace = std::min(P - reuse.moved, reuse.lastP);
    SameSkipRuns(scratch, known, sameIndexCount, reuse);

    std::uint32_t* tri = WriteSides(scratch, reuse, ringSize, mesh);
    const auto sideVertices = static_cast<std::uint32_t>(P * ringSize);
    tri = WriteCap({.centre = sideVertices, .axialX = e[0].x, .ringStart = 0, .normalX = -1.0f, .uCentre = 0.1f}, s,
                   mesh, tri);
    WriteCap({.centre = sideVertices + static_cast<std::uint32_t>(S) + 2,
              .axialX = e[n - 1].x,
              .ringStart = static_cast<std::uint32_t>((P - 1) * ringSize),
              .normalX = 1.0f,
              .uCentre = 0.9f,
              .reversed = true},
             s, mesh, tri);

    mesh.MarkChanged();
    RememberWritten(s, scratch, mesh);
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
