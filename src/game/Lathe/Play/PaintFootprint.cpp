#include "game/Lathe/Play/PaintFootprint.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>

namespace ww {
namespace {

// A corner of a clipped triangle: where it is on screen and its weights on the triangle's
// corners in screen space.
struct Corner {
    glm::vec2 screen;
    glm::vec3 weights;
};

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
                         glm::vec2 margin, Mesh& out, std::vector<glm::vec4>& clip, float uvPadding) {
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

    const glm::mat4 mvp = projection * modelView;
    const glm::mat3 normalToView = glm::transpose(glm::inverse(glm::mat3(modelView)));
    clip.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) clip[i] = mvp * glm::vec4(p[i], 1.0f);

    const glm::vec2 lo = glm::vec2(rect.x, rect.y) - margin;
    const glm::vec2 hi = glm::vec2(rect.z, rect.w) + margin;
    if (hi.x <= lo.x || hi.y <= lo.y) return false;

    // Emits one convex piece of triangle (a, b, c), its corners given as weights on the corners.
    // With padding, the piece grows by `uvPadding` in texture space first, its attributes carried
    // on by the triangle's own affine map, so the texels just outside an edge of the layout (which
    // filtering reads) take the same paint as the surface beside them; where the piece reaches
    // over an edge of the texture, a copy shifted by a whole texture covers what repeat wrapping
    // reads there.
    auto emitPiece = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::array<glm::vec3, 8>& w, int count) {
        const glm::vec2 ta = t[a], tb = t[b], tc = t[c];
        const float det = (tb.x - ta.x) * (tc.y - ta.y) - (tc.x - ta.x) * (tb.y - ta.y);
        std::array<glm::vec2, 8> at{};
        for (int i = 0; i < count; ++i) {
            const glm::vec3& k = w[static_cast<std::size_t>(i)];
            at[static_cast<std::size_t>(i)] = ta * k.x + tb * k.y + tc * k.z;
        }
        if (uvPadding > 0.0f && std::abs(det) > 1e-12f) {
            float area = 0.0f;
            for (int i = 0; i < count; ++i) {
                const glm::vec2 p0 = at[static_cast<std::size_t>(i)], p1 = at[static_cast<std::size_t>((i + 1) % count)];
                area += p0.x * p1.y - p1.x * p0.y;
            }
            if (std::abs(area) > 1e-14f) {
                const float turn = area > 0.0f ? 1.0f : -1.0f;  // outward is to the right of a counter-clockwise edge
                std::array<glm::vec2, 8> grown{};
                for (int i = 0; i < count; ++i) {
                    const glm::vec2 prev = at[static_cast<std::size_t>((i + count - 1) % count)];
                    const glm::vec2 here = at[static_cast<std::size_t>(i)];
                    const glm::vec2 next = at[static_cast<std::size_t>((i + 1) % count)];
                    auto outward = [turn](glm::vec2 from, glm::vec2 to) {
                        const glm::vec2 d = to - from;
                        const float len = glm::length(d);
                        return len > 1e-12f ? glm::vec2(d.y, -d.x) * (turn / len) : glm::vec2(0.0f);
                    };
                    const glm::vec2 n1 = outward(prev, here), n2 = outward(here, next);
                    const float miter = std::min(1.0f / std::max(1.0f + glm::dot(n1, n2), 1e-3f), 4.0f);
                    grown[static_cast<std::size_t>(i)] = here + (n1 + n2) * (uvPadding * miter);
                }
                for (int i = 0; i < count; ++i) {
                    const glm::vec2 q = grown[static_cast<std::size_t>(i)] - ta;
                    const float l1 = (q.x * (tc.y - ta.y) - (tc.x - ta.x) * q.y) / det;
                    const float l2 = ((tb.x - ta.x) * q.y - q.x * (tb.y - ta.y)) / det;
                    w[static_cast<std::size_t>(i)] = {1.0f - l1 - l2, l1, l2};
                    at[static_cast<std::size_t>(i)] = grown[static_cast<std::size_t>(i)];
                }
            }
        }
        glm::vec2 lo2(1e30f), hi2(-1e30f);
        for (int i = 0; i < count; ++i) {
            lo2 = glm::min(lo2, at[static_cast<std::size_t>(i)]);
            hi2 = glm::max(hi2, at[static_cast<std::size_t>(i)]);
        }
        auto copy = [&](glm::vec2 shift) {
            const auto base = static_cast<std::uint32_t>(positions.size());
            for (int i = 0; i < count; ++i) {
                const glm::vec3& k = w[static_cast<std::size_t>(i)];
                positions.push_back(p[a] * k.x + p[b] * k.y + p[c] * k.z);
                normals.push_back(hasNormals ? n[a] * k.x + n[b] * k.y + n[c] * k.z : glm::vec3(0.0f, 0.0f, 1.0f));
                uv.push_back(at[static_cast<std::size_t>(i)] + shift);
            }
            for (int i = 1; i + 1 < count; ++i) {
                triangles.insert(triangles.end(), {base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i + 1)});
            }
        };
        copy(glm::vec2(0.0f));
        if (uvPadding <= 0.0f) return;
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
    auto turnedAway = [&](std::uint32_t v) {
        if (!hasNormals) return false;
        const glm::vec3 at = glm::vec3(modelView * glm::vec4(p[v], 1.0f));
        const glm::vec3 normal = normalToView * n[v];
        return glm::dot(normal, -at) < -0.2f * glm::length(normal) * glm::length(at);
    };

    for (std::size_t k = 0; k + 2 < tri.size(); k += 3) {
        const std::uint32_t v[3] = {tri[k], tri[k + 1], tri[k + 2]};
        if (v[0] >= p.size() || v[1] >= p.size() || v[2] >= p.size()) continue;
        const glm::vec4 c[3] = {clip[v[0]], clip[v[1]], clip[v[2]]};
        std::array<glm::vec3, 8> weights{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
        if (c[0].w <= 1e-5f || c[1].w <= 1e-5f || c[2].w <= 1e-5f) {
            // Reaching behind the eye: no screen image to clip; the shader sorts it out.
            emitPiece(v[0], v[1], v[2], weights, 3);
            continue;
        }
        Polygon poly{};
        glm::vec2 bmin(1e30f), bmax(-1e30f);
        for (int i = 0; i < 3; ++i) {
            const glm::vec2 s = glm::vec2(c[i]) / c[i].w * 0.5f + 0.5f;
            poly[static_cast<std::size_t>(i)] = {s, glm::vec3(i == 0, i == 1, i == 2)};
            bmin = glm::min(bmin, s);
            bmax = glm::max(bmax, s);
        }
        if (bmax.x < lo.x || bmax.y < lo.y || bmin.x > hi.x || bmin.y > hi.y) continue;
        if (turnedAway(v[0]) && turnedAway(v[1]) && turnedAway(v[2])) continue;
        int count = 3;
        if (bmin.x < lo.x || bmin.y < lo.y || bmax.x > hi.x || bmax.y > hi.y) {
            Polygon tmp{};
            count = ClipAgainst(poly, count, 0, lo.x, 1.0f, tmp);
            count = ClipAgainst(tmp, count, 0, hi.x, -1.0f, poly);
            count = ClipAgainst(poly, count, 1, lo.y, 1.0f, tmp);
            count = ClipAgainst(tmp, count, 1, hi.y, -1.0f, poly);
            if (count < 3) continue;
        }
        for (int i = 0; i < count; ++i) {
            // Screen-space weights to weights on the surface: divide by each corner's depth (w).
            const glm::vec3 s = poly[static_cast<std::size_t>(i)].weights;
            glm::vec3 w(s.x / c[0].w, s.y / c[1].w, s.z / c[2].w);
            const float sum = w.x + w.y + w.z;
            weights[static_cast<std::size_t>(i)] = sum > 0.0f ? w / sum : glm::vec3(1.0f / 3.0f);
        }
        emitPiece(v[0], v[1], v[2], weights, count);
    }
    return !triangles.empty();
}

}  // namespace ww
