#include "game/Lathe/Play/PaintFootprint.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace ww {
namespace {

// A corner of a clipped triangle: where it is on screen and its weights on the triangle's
// corners in screen space.
struct Corner {
    glm::vec2 screen;
    glm::vec3 weights;
};

// Which sides of the brush square a vertex lies beyond, or that it is behind the eye.
constexpr std::uint32_t kLeft = 1u, kRight = 2u, kBelow = 4u, kAbove = 8u, kBehindEye = 16u;
constexpr std::uint32_t kSides = kLeft | kRight | kBelow | kAbove | kBehindEye;
// Whether a vertex faces away, worked out when a triangle near the brush first asks.
constexpr std::uint32_t kFacingKnown = 32u, kTurnedAway = 64u;
constexpr float kNearW = 1e-5f;
// Triangles are culled a run of this many consecutive ones at a time before one by one.
constexpr std::size_t kRunLength = 64;

// At most 3 + 4 corners survive clipping a triangle against four half-planes.
using Polygon = std::array<Corner, 8>;

// Keeps the part of `in` where coordinate `axis` is >= bound (sign +1) or <= bound (sign -1).
int ClipAgainst(const Polygon& in, int n, int axis, float bound, float sign, Polygon& out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[static_cast<std::size_t>(i)];
        const Corner& b = in[static_cast<std::size_t>((i + 1) % n)];
        const float da = sign * (a.screen[axis] - bound);
        const float db = sign * (b.screen[axis] - bound);
        if (da >= 0.0f) out[static_cast<std::size_t>(m++)] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            out[static_cast<std::size_t>(m++)] = {a.screen + (b.screen - a.screen) * t, a.weights + (b.weights - a.weights) * t};
        }
    }
    return m;
}

}  // namespace

bool BuildPaintFootprint(const Mesh& mesh, const glm::mat4& modelView, const glm::mat4& projection, const glm::vec4& rect,
                         glm::vec2 margin, Mesh& out, PaintFootprintScratch& scratch, float uvPadding) {
    auto& positions = out.EditPositions();
    auto& normals = out.EditNormals();
    auto& uv = out.EditUV0();
    auto& triangles = out.EditTriangles();
    positions.clear();
    normals.clear();
    uv.clear();
    triangles.clear();

    const auto& p = mesh.Positions();
    const auto& n = mesh.Normals();
    const auto& t = mesh.UV0();
    const auto& tri = mesh.Triangles();
    if (p.empty() || t.size() != p.size()) return false;
    const bool hasNormals = n.size() == p.size();

    const glm::vec2 lo = glm::vec2(rect.x, rect.y) - margin;
    const glm::vec2 hi = glm::vec2(rect.z, rect.w) + margin;
    if (hi.x <= lo.x || hi.y <= lo.y) return false;

    // The bounds of each run of triangles, in the mesh's space, while the mesh stays as it is
    // (the painting steps never change it).
    const std::size_t runCount = (tri.size() / 3 + kRunLength - 1) / kRunLength;
    if (scratch.mesh != &mesh || scratch.version != mesh.Version() || scratch.vertexCount != p.size() ||
        scratch.indexCount != tri.size()) {
        scratch.runs.assign(runCount, {glm::vec3(1e30f), glm::vec3(-1e30f)});
        for (std::size_t k = 0; k + 2 < tri.size(); k += 3) {
            PaintFootprintScratch::Bounds& run = scratch.runs[k / 3 / kRunLength];
            for (std::size_t j = 0; j < 3; ++j) {
                if (tri[k + j] >= p.size()) continue;
                run.lo = glm::min(run.lo, p[tri[k + j]]);
                run.hi = glm::max(run.hi, p[tri[k + j]]);
            }
        }
        scratch.mesh = &mesh;
        scratch.version = mesh.Version();
        scratch.vertexCount = p.size();
        scratch.indexCount = tri.size();
    }

    // A vertex, when a triangle near the brush first asks: where it lands on screen, its depth,
    // and which sides of the square it lies beyond. Three of these codes sharing a side drop a
    // triangle without touching its corners again.
    const glm::mat4 mvp = projection * modelView;
    const glm::mat3 normalToView = glm::transpose(glm::inverse(glm::mat3(modelView)));
    auto& clip = scratch.vertices;
    auto& stamps = scratch.stamps;
    clip.resize(p.size());
    stamps.resize(p.size(), 0u);
    if (++scratch.pass == 0u) {
        std::fill(stamps.begin(), stamps.end(), 0u);
        scratch.pass = 1u;
    }
    const std::uint32_t pass = scratch.pass;
    auto toScreen = [&mvp](const glm::vec3& at, glm::vec2& s) {
        const glm::vec4 c = mvp * glm::vec4(at, 1.0f);
        if (c.w > kNearW) s = glm::vec2(c) / c.w * 0.5f + 0.5f;
        return c.w;
    };
    auto codeOf = [&](std::uint32_t v) {
        if (stamps[v] != pass) {
            glm::vec2 s(0.0f);
            const float w = toScreen(p[v], s);
            std::uint32_t code = kBehindEye;
            if (w > kNearW) {
                code = (s.x < lo.x ? kLeft : 0u) | (s.x > hi.x ? kRight : 0u) | (s.y < lo.y ? kBelow : 0u) | (s.y > hi.y ? kAbove : 0u);
            }
            clip[v] = {s, w, std::bit_cast<float>(code)};
            stamps[v] = pass;
        }
        return std::bit_cast<std::uint32_t>(clip[v].w);
    };
    // Whether every triangle of a run is surely off the square: the screen image of its box lies
    // beside it (all corners in front of the eye, so the image of the box holds the triangles'),
    // or the whole box is behind the eye.
    auto runIsOff = [&](const PaintFootprintScratch::Bounds& run) {
        if (run.lo.x > run.hi.x) return true;  // no valid triangle
        glm::vec2 smin(1e30f), smax(-1e30f);
        int behind = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 at((corner & 1) ? run.hi.x : run.lo.x, (corner & 2) ? run.hi.y : run.lo.y, (corner & 4) ? run.hi.z : run.lo.z);
            glm::vec2 s(0.0f);
            if (toScreen(at, s) <= kNearW) {
                ++behind;
                continue;
            }
            smin = glm::min(smin, s);
            smax = glm::max(smax, s);
        }
        if (behind == 8) return true;
        if (behind > 0) return false;
        return smax.x < lo.x || smin.x > hi.x || smax.y < lo.y || smin.y > hi.y;
    };

    // Emits one convex piece of triangle (a, b, c), its corners given as weights on the corners.
    // With padding, the piece grows by `uvPadding` in texture space first, its attributes carried
    // on by the triangle's own affine map, so the texels just outside an edge of the layout (which
    // filtering reads) take the same paint as the surface beside them; where the piece reaches
    // over an edge of the texture, a copy shifted by a whole texture covers what repeat wrapping
    // reads there.
    auto emitPiece = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::array<glm::vec3, 8>& w, int count) {
        const auto n8 = static_cast<std::size_t>(count);
        // The corners' data in locals: the output arrays below could alias the mesh's as far as
        // the compiler knows, and would make it read them again for every corner.
        const glm::vec2 ta = t[a], tb = t[b], tc = t[c];
        const glm::vec2 e1 = tb - ta, e2 = tc - ta;
        const float det = e1.x * e2.y - e2.x * e1.y;
        std::array<glm::vec2, 8> at{};
        for (std::size_t i = 0; i < n8; ++i) at[i] = ta * w[i].x + tb * w[i].y + tc * w[i].z;
        if (uvPadding > 0.0f && std::abs(det) > 1e-12f) {
            float area = 0.0f;
            for (std::size_t i = 0; i < n8; ++i) {
                const glm::vec2 p0 = at[i], p1 = at[(i + 1) % n8];
                area += p0.x * p1.y - p1.x * p0.y;
            }
            if (std::abs(area) > 1e-14f) {
                const float turn = area > 0.0f ? 1.0f : -1.0f;  // outward is to the right of a counter-clockwise edge
                // Edge i runs from corner i to corner i + 1.
                std::array<glm::vec2, 8> outward{};
                for (std::size_t i = 0; i < n8; ++i) {
                    const glm::vec2 d = at[(i + 1) % n8] - at[i];
                    const float len = glm::length(d);
                    outward[i] = len > 1e-12f ? glm::vec2(d.y, -d.x) * (turn / len) : glm::vec2(0.0f);
                }
                const float invDet = 1.0f / det;
                for (std::size_t i = 0; i < n8; ++i) {
                    const glm::vec2 n1 = outward[(i + n8 - 1) % n8], n2 = outward[i];
                    const float miter = std::min(1.0f / std::max(1.0f + glm::dot(n1, n2), 1e-3f), 4.0f);
                    at[i] += (n1 + n2) * (uvPadding * miter);
                    const glm::vec2 q = at[i] - ta;
                    const float l1 = (q.x * e2.y - e2.x * q.y) * invDet;
                    const float l2 = (e1.x * q.y - q.x * e1.y) * invDet;
                    w[i] = {1.0f - l1 - l2, l1, l2};
                }
            }
        }
        glm::vec2 lo2(1e30f), hi2(-1e30f);
        for (std::size_t i = 0; i < n8; ++i) {
            lo2 = glm::min(lo2, at[i]);
            hi2 = glm::max(hi2, at[i]);
        }
        const glm::vec3 pa = p[a], pb = p[b], pc = p[c];
        const glm::vec3 na = hasNormals ? n[a] : glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 nb = hasNormals ? n[b] : na, nc = hasNormals ? n[c] : na;
        std::array<glm::vec3, 8> piecePositions{}, pieceNormals{};
        for (std::size_t i = 0; i < n8; ++i) {
            const glm::vec3& k = w[i];
            piecePositions[i] = pa * k.x + pb * k.y + pc * k.z;
            pieceNormals[i] = na * k.x + nb * k.y + nc * k.z;
        }
        auto copy = [&](glm::vec2 shift) {
            const auto base = static_cast<std::uint32_t>(positions.size());
            positions.insert(positions.end(), piecePositions.begin(), piecePositions.begin() + count);
            normals.insert(normals.end(), pieceNormals.begin(), pieceNormals.begin() + count);
            for (std::size_t i = 0; i < n8; ++i) uv.push_back(at[i] + shift);
            for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(count); ++i) {
                triangles.insert(triangles.end(), {base, base + i, base + i + 1});
            }
        };
        copy(glm::vec2(0.0f));
        if (uvPadding <= 0.0f || (lo2.x >= 0.0f && lo2.y >= 0.0f && hi2.x <= 1.0f && hi2.y <= 1.0f)) return;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                // A shift of +1 serves a piece that reaches below 0, -1 one that reaches above 1.
                const bool xOk = dx == 0 || (dx > 0 ? lo2.x < 0.0f : hi2.x > 1.0f);
                const bool yOk = dy == 0 || (dy > 0 ? lo2.y < 0.0f : hi2.y > 1.0f);
                if (xOk && yOk) copy(glm::vec2(static_cast<float>(dx), static_cast<float>(dy)));
            }
        }
    };
    // Seen from the eye: a corner whose normal points clearly away (the shader decides exactly).
    // A vertex is shared by several triangles near the brush: its answer is kept in its code.
    auto turnedAway = [&](std::uint32_t v) {
        if (!hasNormals) return false;
        std::uint32_t code = codeOf(v);
        if ((code & kFacingKnown) == 0u) {
            const glm::vec3 at = glm::vec3(modelView * glm::vec4(p[v], 1.0f));
            const glm::vec3 normal = normalToView * n[v];
            // dot(normal, -at) < -0.2 |normal| |at|, without the roots.
            const float d = glm::dot(normal, at);
            const bool away = d > 0.0f && d * d > 0.04f * glm::dot(normal, normal) * glm::dot(at, at);
            code |= kFacingKnown | (away ? kTurnedAway : 0u);
            clip[v].w = std::bit_cast<float>(code);
        }
        return (code & kTurnedAway) != 0u;
    };

    for (std::size_t k = 0; k + 2 < tri.size(); k += 3) {
        if (k % (3 * kRunLength) == 0 && runIsOff(scratch.runs[k / 3 / kRunLength])) {
            k += 3 * kRunLength - 3;
            continue;
        }
        const std::uint32_t v[3] = {tri[k], tri[k + 1], tri[k + 2]};
        if (v[0] >= p.size() || v[1] >= p.size() || v[2] >= p.size()) continue;
        const std::uint32_t codes[3] = {codeOf(v[0]) & kSides, codeOf(v[1]) & kSides, codeOf(v[2]) & kSides};
        // All three beyond one side (or all behind the eye): nothing of it is under the brush.
        if ((codes[0] & codes[1] & codes[2]) != 0u) continue;
        const std::uint32_t any = codes[0] | codes[1] | codes[2];
        std::array<glm::vec3, 8> weights{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
        if ((any & kBehindEye) != 0u) {
            // Reaching behind the eye: no screen image to clip; the shader sorts it out.
            emitPiece(v[0], v[1], v[2], weights, 3);
            continue;
        }
        if (turnedAway(v[0]) && turnedAway(v[1]) && turnedAway(v[2])) continue;
        if (any == 0u) {
            emitPiece(v[0], v[1], v[2], weights, 3);  // wholly under the brush
            continue;
        }
        Polygon poly{};
        for (std::size_t i = 0; i < 3; ++i) poly[i] = {glm::vec2(clip[v[i]]), glm::vec3(i == 0, i == 1, i == 2)};
        Polygon tmp{};
        int count = ClipAgainst(poly, 3, 0, lo.x, 1.0f, tmp);
        count = ClipAgainst(tmp, count, 0, hi.x, -1.0f, poly);
        count = ClipAgainst(poly, count, 1, lo.y, 1.0f, tmp);
        count = ClipAgainst(tmp, count, 1, hi.y, -1.0f, poly);
        if (count < 3) continue;
        const glm::vec3 depth(clip[v[0]].z, clip[v[1]].z, clip[v[2]].z);
        for (int i = 0; i < count; ++i) {
            // Screen-space weights to weights on the surface: divide by each corner's depth (w).
            const glm::vec3 w = poly[static_cast<std::size_t>(i)].weights / depth;
            const float sum = w.x + w.y + w.z;
            weights[static_cast<std::size_t>(i)] = sum > 0.0f ? w / sum : glm::vec3(1.0f / 3.0f);
        }
        emitPiece(v[0], v[1], v[2], weights, count);
    }
    return !triangles.empty();
}

}  // namespace ww
