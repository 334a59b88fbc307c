/*
 * Builds and caches the smoothed hull meshes that outlines are drawn with. HullFor finds a hull by
 * the source mesh's uid, rebuilds it when the source version has moved on, and otherwise returns
 * it as it is.
 */
#include "engine/render/Outline.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace ww {

Mesh& Outline::HullFor(const Mesh& mesh) {
    Hull* hull = nullptr;
    for (Hull& h : hulls_) {
        if (h.meshUid == mesh.Uid()) hull = &h;
    }
    if (!hull) {
        // A renderer whose mesh keeps being replaced must not grow the cache without end.
        constexpr std::size_t kMaxHulls = 8;
        // Drops the hull created first, not the one used least recently. A reference from an
        // earlier HullFor call may therefore die here.
        if (hulls_.size() >= kMaxHulls) hulls_.erase(hulls_.begin());
        // Version 0 matches no mesh, since mesh versions start at 1, so a new hull is always built
        // below.
        hulls_.push_back(Hull{mesh.Uid(), 0, Mesh::Create(mesh.name + " (outline)")});
        hull = &hulls_.back();
    }
    if (hull->meshVersion == mesh.Version()) return *hull->mesh;

    Mesh& out = *hull->mesh;
    if (mesh.IsDynamic()) out.MarkDynamic();
    out.SetPositions(mesh.Positions());
    out.SetTriangles(mesh.Triangles());
    std::vector<glm::vec3> source = mesh.Normals();
    if (source.size() != mesh.Positions().size()) {
        // Works on the positions and triangles just stored in the hull, so those must be set
        // first; the source mesh stays unmodified.
        out.RecalculateNormals();
        source = out.Normals();
    }
    // Vertices closer than a micro-unit count as one position: each gets the normalised sum of
    // the normals of its group, summed in vertex order.
    using Key = std::tuple<long long, long long, long long>;
    auto keyOf = [](const glm::vec3& p) {
        // Rounds each coordinate to steps of 1e-5: 0.5 and 0.500001 both give 50000 and share a
        // key.
        return Key{std::llround(p.x * 1e5), std::llround(p.y * 1e5), std::llround(p.z * 1e5)};
    };
    const auto& pos = mesh.Positions();
    std::vector<Key> keys(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) keys[i] = keyOf(pos[i]);
    std::vector<std::uint32_t> order(pos.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Sorting brings equal keys together, and stability keeps vertex order within a group.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<glm::vec3> smooth(pos.size());
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin;
        glm::vec3 sum(0.0f);
        for (; end < order.size() && keys[order[end]] == keys[order[begin]]; ++end) sum += source[order[end]];
        const float len = glm::length(sum);
        // At a cube corner the normals +X, +Y and +Z sum to (1,1,1), so all three vertices get
        // about 0.577 per axis. Opposed normals cancel to zero; each vertex then keeps its own.
        for (std::size_t k = begin; k < end; ++k) smooth[order[k]] = len > 1e-12f ? sum / len : source[order[k]];
        begin = end;
    }
    out.SetNormals(std::move(smooth));
    hull->meshVersion = mesh.Version();
    return out;
}

void Outline::Report(nlohmann::json& out) const {
    out["width"] = width;
    out["color"] = {color.r, color.g, color.b, color.a};
}

}  // namespace ww
