#include "game/Lathe/Geometry/TurningMeshGeometry.h"

#include "engine/core/Log.h"
#include "game/Lathe/Geometry/MathExtension.h"

#include <glm/geometric.hpp>

#include <cmath>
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

// Fills the per-ring patterns once per rebuild: every side ring is then one pass of plain
// multiply-adds over these short arrays, which the compiler turns into wide stores.
void PrepareRingPatterns(int S, const float* sinK, const float* cosK, TurningMeshScratch& scratch) {
    const auto count = static_cast<std::size_t>(S) + 1;
    scratch.around.resize(3 * count);
    scratch.along.resize(3 * count);
    scratch.uvAround.resize(2 * count);
    scratch.uvAlong.resize(2 * count);
    scratch.uvRadial.resize(2 * count);
    scratch.quad.resize(6 * static_cast<std::size_t>(S));
    const float fS = static_cast<float>(S);
    for (std::size_t k = 0; k < count; ++k) {
        scratch.around[3 * k] = 0.0f;
        scratch.around[3 * k + 1] = sinK[k];
        scratch.around[3 * k + 2] = cosK[k];
        scratch.along[3 * k] = 1.0f;
        scratch.along[3 * k + 1] = 0.0f;
        scratch.along[3 * k + 2] = 0.0f;
        scratch.uvAround[2 * k] = 0.0f;
        scratch.uvAround[2 * k + 1] = (static_cast<float>(k) / fS) * 0.8f;
        scratch.uvAlong[2 * k] = 1.0f;
        scratch.uvAlong[2 * k + 1] = 0.0f;
        scratch.uvRadial[2 * k] = 0.0f;
        scratch.uvRadial[2 * k + 1] = 1.0f;
    }
    // The two triangles joining angle k of a ring to angle k of the ring before, relative to
    // the ring's first vertex (unsigned wrap-around gives the negative offsets).
    const auto stride = static_cast<std::uint32_t>(count);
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

}  // namespace

void BuildTurningMesh(std::span<const glm::vec2> e, const TurningMeshSettings& s, TurningMeshScratch& scratch,
                      const LatheMeshTarget& mesh) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(glm::vec2) == 2 * sizeof(float),
                  "the side is written as packed floats");
    WW_ASSERT(mesh.positions && mesh.uv0 && mesh.uv1 && mesh.normals && mesh.triangles,
              "BuildTurningMesh: the lathe mesh needs all five arrays");
    if (!mesh.positions || !mesh.uv0 || !mesh.uv1 || !mesh.normals || !mesh.triangles) return;
    // The arrays are resized, not cleared, when a mesh follows: clearing first would make the
    // resize fill every entry with zeros before the loops below overwrite it.
    const std::size_t n = e.size();
    if (n < 2) {
        mesh.Clear();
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
        return;
    }

    std::vector<EdgeVertexProp>& rings = scratch.rings;
    BuildTurningRings(e, rings);
    const float* sinK = s.sinValues.data();
    const float* cosK = s.cosValues.data();
    PrepareRingPatterns(S, sinK, cosK, scratch);
    const std::size_t P = rings.size();
    const std::size_t ringSize = static_cast<std::size_t>(S) + 1;
    const std::size_t V = P * ringSize + 2 * static_cast<std::size_t>(S) + 4;
    mesh.positions->resize(V);
    mesh.uv0->resize(V);
    mesh.uv1->resize(V);
    mesh.normals->resize(V);
    mesh.triangles->resize(6 * n * static_cast<std::size_t>(S));

    glm::vec3* pos = mesh.positions->data();
    glm::vec2* uv0 = mesh.uv0->data();
    glm::vec2* uv1 = mesh.uv1->data();
    glm::vec3* nrm = mesh.normals->data();
    std::uint32_t* tri = mesh.triangles->data();
    const float x0 = s.origin.x;
    const float y0 = s.origin.y;
    const auto stride = static_cast<std::uint32_t>(ringSize);
    const float* __restrict around = scratch.around.data();
    const float* __restrict along = scratch.along.data();
    const float* __restrict uvAround = scratch.uvAround.data();
    const float* __restrict uvAlong = scratch.uvAlong.data();
    const float* __restrict uvRadial = scratch.uvRadial.data();
    const std::uint32_t* __restrict quad = scratch.quad.data();
    const std::size_t ringFloats3 = 3 * ringSize;
    const std::size_t ringFloats2 = 2 * ringSize;
    const std::size_t quadCount = 6 * static_cast<std::size_t>(S);

    // Side: one ring of S + 1 vertices per EdgeVertexProp, angle k at (x, r sin_k, r cos_k).
    // Written as pattern * value + pattern * value, which is exact here: each term is either a
    // product with 1 or 0, or the one product the plain formula forms.
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < P; ++j) {
        const EdgeVertexProp& ring = rings[j];
        const glm::vec2 p = e[static_cast<std::size_t>(ring.edgeIndex)];
        const float r = p.y - y0;
        const float u = ((p.x - e[0].x) / s.width) * 0.8f + 0.1f;
        const float radial = r / s.height;
        const float px = p.x - x0;
        // |(nx, ny sin, ny cos)| is |(nx, ny)| at every angle, so the ring is normalised once.
        const float nx = ring.baseNormal.x;
        const float ny = ring.baseNormal.y;
        const float length = std::sqrt(nx * nx + ny * ny);
        const float inv = length > 0.00001f ? 1.0f / length : 0.0f;
        const float unx = nx * inv;
        const float uny = ny * inv;
        float* __restrict outPos = &pos[v].x;
        float* __restrict outNrm = &nrm[v].x;
        float* __restrict outUv0 = &uv0[v].x;
        float* __restrict outUv1 = &uv1[v].x;
        for (std::size_t i = 0; i < ringFloats3; ++i) outPos[i] = around[i] * r + along[i] * px;
        for (std::size_t i = 0; i < ringFloats3; ++i) outNrm[i] = around[i] * uny + along[i] * unx;
        for (std::size_t i = 0; i < ringFloats2; ++i) outUv0[i] = uvAlong[i] * u + uvAround[i];
        for (std::size_t i = 0; i < ringFloats2; ++i) outUv1[i] = uvRadial[i] * radial;
        if (j > 0 && ring.skip == 0) {
            std::uint32_t* __restrict outTri = tri;
            for (std::size_t i = 0; i < quadCount; ++i) outTri[i] = v + quad[i];
            tri += quadCount;
        }
        v += stride;
    }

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
}

void BuildSilhouetteMesh(std::span<const glm::vec2> q, glm::vec2 origin, const LatheMeshTarget& mesh) {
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

void BuildProjectionMesh(std::span<const glm::vec2> edge, glm::vec2 origin, const LatheMeshTarget& mesh) {
    if (edge.size() < 2) {
        mesh.Clear();
        return;
    }
    BuildSilhouetteMesh(edge, origin, mesh);
}

}  // namespace ww
