// bench-links: ww_engine_physics
// 1,000 ray casts (default layers, unlimited range) against the settled benchmark scene: 40
// static boxes, 20 triggers and N dynamic boxes. Half the rays come straight down onto the
// floor, half run across the scene.

#include "physics_scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_Raycasts1000(benchmark::State& state) {
    ww::bench::PhysicsBenchScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i) scene.physics.FixedStep(scene.engine, 0.02f);  // let them settle

    std::vector<ww::Ray> rays;
    for (int i = 0; i < 500; ++i) {
        const float u = static_cast<float>(i % 25) / 25.0f, v = static_cast<float>(i / 25) / 20.0f;
        rays.push_back({{-10.0f + 20.0f * u, 10.0f, -6.0f + 12.0f * v}, {0.0f, -1.0f, 0.0f}});
        rays.push_back({{-15.0f, 0.3f + 2.0f * u, -6.0f + 12.0f * v}, glm::normalize(glm::vec3(1.0f, 0.0f, v - 0.5f))});
    }
    int hits = 0;
    for (auto _ : state) {
        for (const ww::Ray& ray : rays) {
            ww::RaycastHit hit;
            hits += scene.physics.Raycast(ray, hit) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays.size()));
    state.counters["hit%"] =
        100.0 * hits / (static_cast<double>(state.iterations()) * static_cast<double>(rays.size()));
}
BENCHMARK(BM_Raycasts1000)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
