#include "engine/render/Outline.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <tuple>

namespace ww {

Mesh& Outline::HullFor(const Mesh& mesh) {
    Hull* hull = nullptr;
    for (Hull& h : hulls_) {
        if (h.meshUid == mesh.Uid()) hull = &h;
    }
    if (!hull) {
        // A renderer whose mesh keeps being replaced must not grow the cache without end.
        constexpr std::size_t kMaxHulls = 8;
        if (hulls_.size() >= kMaxHulls) hulls_.erase(hulls_.begin());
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
        out.RecalculateNormals();
        source = out.Normals();
    }
    // Vertices closer than a micro-unit count as one position.
    using Key = std::tuple<long long, long long, long long>;
    std::map<Key, glm::vec3> sums;
    auto keyOf = [](const glm::vec3& p) {
        return Key{std::llround(p.x * 1e5), std::llround(p.y * 1e5), std::llround(p.z * 1e5)};
    };
    const auto& pos = mesh.Positions();
    for (std::size_t i = 0; i < pos.size(); ++i) sums[keyOf(pos[i])] += source[i];
    std::vector<glm::vec3> smooth(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const glm::vec3 s = sums[keyOf(pos[i])];
        const float len = glm::length(s);
        smooth[i] = len > 1e-12f ? s / len : source[i];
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
