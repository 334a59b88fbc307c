/*
 * Computes positions, normals, uvs and indices for simple shapes and moves them into a newly
 * created Mesh. The plane and the sphere lay out vertices row by row and share
 * AppendGridTriangles, so their loops must keep that order and run one vertex past the cell count
 * in both directions. The cube and the quad list their triangles directly.
 */
#include "engine/render/Primitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace ww {
namespace {

// Two triangles per cell of a (rows + 1) x (columns + 1) vertex grid laid out row by row.
void AppendGridTriangles(std::vector<std::uint32_t>& tri, int rows, int columns) {
    const auto row = static_cast<std::uint32_t>(columns + 1);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // With 2 columns a row holds 3 vertices, so the first cell gives triangles 0, 1, 4 and
            // 0, 4, 3.
            const std::uint32_t a = static_cast<std::uint32_t>(y) * row + static_cast<std::uint32_t>(x);
            tri.insert(tri.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
    }
}

void Assign(Mesh& mesh, std::vector<glm::vec3> pos, std::vector<glm::vec3> nrm, std::vector<glm::vec2> uv,
            std::vector<std::uint32_t> tri) {
    mesh.SetPositions(std::move(pos));
    mesh.SetNormals(std::move(nrm));
    mesh.SetUV0(std::move(uv));
    mesh.SetTriangles(std::move(tri));
}

}  // namespace

std::shared_ptr<Mesh> MakeCube(float size) {
    auto mesh = Mesh::Create("cube");
    const float h = size * 0.5f;
    // Each face: its normal and two in-plane axes (u x v = normal, so the winding faces out).
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    for (const auto& f : faces) {
        // Faces share no vertices, because each corner needs a different normal per face; the
        // second face's indices therefore start at 4.
        const auto base = static_cast<std::uint32_t>(pos.size());
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& c : corners) {
            // Maps the corner from 0..1 to -1..1 along both axes and pushes it out along the
            // normal. For size 1, the first corner of the +X face is (0.5, -0.5, 0.5).
            pos.push_back((n + u * (c.x * 2.0f - 1.0f) + v * (c.y * 2.0f - 1.0f)) * h);
            nrm.push_back(n);
            uv.push_back(c);
        }
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetPositions(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetUV0(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    return mesh;
}

std::shared_ptr<Mesh> MakePlane(float width, float depth, int segments) {
    auto mesh = Mesh::Create("plane");
    // At least one segment, since s divides below.
    const int s = std::max(segments, 1);
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    for (int z = 0; z <= s; ++z) {
        for (int x = 0; x <= s; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(s);
            const float v = static_cast<float>(z) / static_cast<float>(s);
            // z falls as v rises. With the shared index order this turns the front faces towards
            // +Y; flipping the sign would turn them down.
            pos.emplace_back((u - 0.5f) * width, 0.0f, (0.5f - v) * depth);
            nrm.emplace_back(0.0f, 1.0f, 0.0f);
            uv.emplace_back(u, v);
        }
    }
    AppendGridTriangles(tri, s, s);
    Assign(*mesh, std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
    return mesh;
}

std::shared_ptr<Mesh> MakeQuad(float width, float height) {
    auto mesh = Mesh::Create("quad");
    const float w = width * 0.5f, h = height * 0.5f;
    mesh->SetPositions({{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}});
    mesh->SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    mesh->SetUV0({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<Mesh> MakeSphere(float radius, int segments) {
    auto mesh = Mesh::Create("sphere");
    // The minimums keep the shape a solid: three sides around and two bands from pole to pole. The
    // default 24 gives 24 x 12 cells and 25 x 13 vertices.
    const int lon = std::max(segments, 3);
    const int lat = std::max(segments / 2, 2);
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tri;
    for (int y = 0; y <= lat; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(lat);
        const float theta = v * glm::pi<float>();
        // The last column repeats the first one's positions with u = 1; sharing those vertices
        // would squeeze the whole texture backwards into the final cell.
        for (int x = 0; x <= lon; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(lon);
            const float phi = u * glm::two_pi<float>();
            // Runs from the bottom pole (v = 0) to the top, with u = 0 facing +Z; u = 0.25, v =
            // 0.5 gives (1, 0, 0). The vector has unit length, so it serves as the normal and,
            // scaled, as the position.
            const glm::vec3 n(std::sin(theta) * std::sin(phi), -std::cos(theta), std::sin(theta) * std::cos(phi));
            pos.push_back(n * radius);
            nrm.push_back(n);
            uv.emplace_back(u, v);
        }
    }
    AppendGridTriangles(tri, lat, lon);
    Assign(*mesh, std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
    return mesh;
}

}  // namespace ww
