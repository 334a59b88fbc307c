// bench-links: ww_engine_render
// One rebuild-and-upload of a 50,000-vertex dynamic mesh: a turned surface of 250 rings of 200
// vertices whose profile changes every iteration, as the lathe's mesh does while cutting.

#include "render_bench_context.h"

#include "engine/render/GpuDevice.h"
#include "engine/render/Mesh.h"

#include "bench_summary.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace {

// Rebuild divides by kRings - 1, so there must be at least two rings.
constexpr int kRings = 250;
constexpr int kSegments = 200;  // 250 x 200 = 50,000 vertices

// Sizes the four vertex arrays alike and overwrites every element. After the first call the
// resizes change nothing, and the triangles stay valid because the ring and segment counts do not
// depend on phase.
void Rebuild(ww::Mesh& mesh, float phase) {
    auto& pos = mesh.EditPositions();
    auto& nrm = mesh.EditNormals();
    auto& uv0 = mesh.EditUV0();
    auto& uv1 = mesh.EditUV1();
    pos.resize(kRings * kSegments);
    nrm.resize(pos.size());
    uv0.resize(pos.size());
    uv1.resize(pos.size());
    for (int r = 0; r < kRings; ++r) {
        const float x = static_cast<float>(r) / (kRings - 1) * 4.0f - 2.0f;
        // Stays between 0.3 and 0.7, so no ring collapses onto the axis.
        const float radius = 0.5f + 0.2f * std::sin(x * 3.0f + phase);
        // The derivative of radius with respect to x, hence 0.2 * 3 = 0.6.
        const float slope = 0.6f * std::cos(x * 3.0f + phase);
        for (int s = 0; s < kSegments; ++s) {
            // Dividing by kSegments, not kSegments - 1, leaves the ring one step short of a full
            // turn; MakeSurface closes that gap through its indices.
            const float a = static_cast<float>(s) / kSegments * glm::two_pi<float>();
            const std::size_t i = static_cast<std::size_t>(r * kSegments + s);
            pos[i] = glm::vec3(x, std::cos(a) * radius, std::sin(a) * radius);
            // Perpendicular to the profile's tangent (1, slope * cos a, slope * sin a); its length
            // before normalising is at least 1.
            nrm[i] = glm::normalize(glm::vec3(-slope, std::cos(a), std::sin(a)));
            uv0[i] = glm::vec2(static_cast<float>(r) / (kRings - 1), static_cast<float>(s) / kSegments);
            uv1[i] = glm::vec2(radius / 0.7f, 0.0f);
        }
    }
}

std::shared_ptr<ww::Mesh> MakeSurface() {
    auto mesh = ww::Mesh::Create("turned surface");
    mesh->MarkDynamic();
    Rebuild(*mesh, 0.0f);
    auto& tri = mesh->EditTriangles();
    for (int r = 0; r + 1 < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<std::uint32_t>(r * kSegments + s);
            // The modulo joins the last segment to the first: in ring 0, s = 199 gives a = 199 and
            // b = 0, so the triangles are 199, 0, 200 and 199, 200, 399.
            const auto b = static_cast<std::uint32_t>(r * kSegments + (s + 1) % kSegments);
            tri.insert(tri.end(), {a, b, b + kSegments, a, b + kSegments, a + kSegments});
        }
    }
    return mesh;
}

void BM_DynamicMeshRebuildAndUpload(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    auto mesh = MakeSurface();
    // Uploaded once before the counter is read, which keeps the first upload's allocations out of
    // the reallocations figure.
    mesh->UploadIfDirty();
    ctx.Finish();
    const auto allocations = ctx.renderer->Device().Counters().meshAllocations;
    float phase = 0.0f;
    for (auto _ : state) {
        phase += 0.01f;
        Rebuild(*mesh, phase);
        mesh->UploadIfDirty();
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
    state.counters["vertices"] = mesh->VertexCount();
    state.counters["reallocations"] =
        static_cast<double>(ctx.renderer->Device().Counters().meshAllocations - allocations);
}
BENCHMARK(BM_DynamicMeshRebuildAndUpload)->Unit(benchmark::kMillisecond);

// The upload alone: the data changed, the CPU side is already rebuilt.
void BM_DynamicMeshUploadOnly(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    auto mesh = MakeSurface();
    mesh->UploadIfDirty();
    ctx.Finish();
    for (auto _ : state) {
        // The vertices stay the same here, so the mesh is marked by hand in place of an edit.
        mesh->MarkModified();
        mesh->UploadIfDirty();
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
}
BENCHMARK(BM_DynamicMeshUploadOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return ww::bench::RunWithSummary(
        argc, argv, "dynamic mesh: rebuild and upload read against the upload alone",
        {{"BM_DynamicMeshUploadOnly", ""}, {"BM_DynamicMeshRebuildAndUpload", "BM_DynamicMeshUploadOnly"}});
}
