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
                         glm::vec2 margin, Mesh& out, std::vector<glm::vec4>& clip) {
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

    auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& w) {
        positions.push_back(p[a] * w.x + p[b] * w.y + p[c] * w.z);
        normals.push_back(hasNormals ? n[a] * w.x + n[b] * w.y + n[c] * w.z : glm::vec3(0.0f, 0.0f, 1.0f));
        uv.push_back(t[a] * w.x + t[b] * w.y + t[c] * w.z);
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
        const auto base = static_cast<std::uint32_t>(positions.size());
        if (c[0].w <= 1e-5f || c[1].w <= 1e-5f || c[2].w <= 1e-5f) {
            // Reaching behind the eye: no screen image to clip; the shader sorts it out.
            for (int i = 0; i < 3; ++i) emit(v[0], v[1], v[2], glm::vec3(i == 0, i == 1, i == 2));
            triangles.insert(triangles.end(), {base, base + 1, base + 2});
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
            w = sum > 0.0f ? w / sum : glm::vec3(1.0f / 3.0f);
            emit(v[0], v[1], v[2], w);
        }
        for (int i = 1; i + 1 < count; ++i) triangles.insert(triangles.end(), {base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i + 1)});
    }
    return !triangles.empty();
}

}  // namespace ww
