// bench-links: ww_engine_physics
// 1,000 ray casts (default layers, unlimited range) against the settled benchmark scene: 40
// static boxes, 20 triggers and N dynamic boxes. Half the rays come straight down onto the
// floor, half run across the scene.
//
// - Raycasts1000: one Raycast call per ray, as game code makes them.
// - RaycastBurst1000: the same rays as one burst (PhysicsSystem::Raycasts), synced once.
// Each iteration first moves one body (and a physics step writes every pose back), so that the
// first query of the iteration has the world to bring in line, as after a frame.
// The summary on standard error reads each run against its 15-body run.

#include "bench_summary.h"
#include "physics_scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<ww::Ray> BenchRays() {
    std::vector<ww::Ray> rays;
    for (int i = 0; i < 500; ++i) {
        const float u = static_cast<float>(i % 25) / 25.0f, v = static_cast<float>(i / 25) / 20.0f;
        rays.push_back({{-10.0f + 20.0f * u, 10.0f, -6.0f + 12.0f * v}, {0.0f, -1.0f, 0.0f}});
        rays.push_back({{-15.0f, 0.3f + 2.0f * u, -6.0f + 12.0f * v}, glm::normalize(glm::vec3(1.0f, 0.0f, v - 0.5f))});
    }
    return rays;
}

// A settled scene whose first body is nudged back and forth by a hair before each iteration:
// every iteration starts with a changed transform, as the first query of a frame does.
struct Settled {
    explicit Settled(int bodies) : scene(bodies) {
        for (int i = 0; i < 200; ++i) scene.physics.FixedStep(scene.engine, 0.02f);  // let them settle
    }
    void Nudge() {
        ww::SceneObject& o = scene.bodies.front()->sceneObject();
        o.SetPosition(o.Position() + glm::vec3(0.0f, (++turn % 2 == 0) ? 1e-4f : -1e-4f, 0.0f));
    }
    ww::bench::PhysicsBenchScene scene;
    int turn = 0;
};

void Report(benchmark::State& state, int hits, std::size_t rays) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays));
    state.counters["hit%"] = 100.0 * hits / (static_cast<double>(state.iterations()) * static_cast<double>(rays));
}

void BM_Raycasts1000(benchmark::State& state) {
    Settled settled(static_cast<int>(state.range(0)));
    const std::vector<ww::Ray> rays = BenchRays();
    int hits = 0;
    for (auto _ : state) {
        settled.Nudge();
        for (const ww::Ray& ray : rays) {
            ww::RaycastHit hit;
            hits += settled.scene.physics.Raycast(ray, hit) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    Report(state, hits, rays.size());
}
BENCHMARK(BM_Raycasts1000)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

void BM_RaycastBurst1000(benchmark::State& state) {
    Settled settled(static_cast<int>(state.range(0)));
    const std::vector<ww::Ray> rays = BenchRays();
    std::vector<ww::RaycastHit> found(rays.size());
    int hits = 0;
    for (auto _ : state) {
        settled.Nudge();
        hits += settled.scene.physics.Raycasts(rays, found);
        benchmark::DoNotOptimize(found.data());
    }
    Report(state, hits, rays.size());
}
BENCHMARK(BM_RaycastBurst1000)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    using ww::bench::SummaryRow;
    return ww::bench::RunWithSummary(argc, argv, "1,000 ray casts, read against 15 bodies (target: <= 1.2x at 240)",
                                     {{"BM_Raycasts1000/15", ""},
                                      {"BM_Raycasts1000/60", "BM_Raycasts1000/15"},
                                      {"BM_Raycasts1000/240", "BM_Raycasts1000/15", 1.2},
                                      {"BM_RaycastBurst1000/15", ""},
                                      {"BM_RaycastBurst1000/60", "BM_RaycastBurst1000/15"},
                                      {"BM_RaycastBurst1000/240", "BM_RaycastBurst1000/15", 1.2}});
}
