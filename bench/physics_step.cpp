// bench-links: ww_engine_physics
// One fixed physics step (sync, world step, pose write-back, trigger contacts) of a scene with
// 40 static boxes, 20 triggers and N dynamic boxes (15 in the game's busiest stage). The bodies
// are dropped again every 150 steps, so the figure mixes falling, landing and resting.

#include "physics_scene.h"

#include "bench_summary.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PhysicsStep(benchmark::State& state) {
    ww::bench::PhysicsBenchScene scene(static_cast<int>(state.range(0)));
    int step = 0;
    double contacts = 0.0;
    for (auto _ : state) {
        if (++step % 150 == 0) scene.Drop();
        scene.physics.FixedStep(scene.engine, 0.02f);
        contacts += scene.physics.TriggerContactCount();
    }
    state.counters["contacts"] = contacts / static_cast<double>(step);  // trigger contacts open, on average
}
BENCHMARK(BM_PhysicsStep)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return ww::bench::RunWithSummary(argc, argv, "one physics step, read against 15 bodies",
                                     {{"BM_PhysicsStep/15", ""},
                                      {"BM_PhysicsStep/60", "BM_PhysicsStep/15"},
                                      {"BM_PhysicsStep/240", "BM_PhysicsStep/15"}});
}
