// bench-links: ww_engine_render
// One frame of the demo scene (lit turning cube with outline and shadow on a ground) at the
// portrait default of 540x960: the engine's whole tick, the GPU work waited for.

#include "render_bench_context.h"

#include "engine/render/RenderDemo.h"

#include "bench_summary.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DemoSceneFrame(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    ww::EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    config.headless = ctx.window == nullptr;
    ww::Engine engine(config);
    if (ctx.window) ctx.window->FillScreen(engine.screen());
    engine.AddSystem(ctx.renderer.get());
    ww::BuildRenderDemo(engine);
    engine.Tick(1.0f / 60.0f);  // first-use work (shader compiles, uploads) stays out of the timing
    ctx.Finish();
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
    state.counters["drawCalls"] = ctx.renderer->LastFrameStats().drawCalls;
    state.counters["pixels"] = engine.screen().width * engine.screen().height;
    engine.RemoveSystem(ctx.renderer.get());
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond);

// The reference: a frame of an empty scene through the same renderer (clear, overlay, present).
void BM_IdleFrame(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    ww::EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    config.headless = ctx.window == nullptr;
    ww::Engine engine(config);
    if (ctx.window) ctx.window->FillScreen(engine.screen());
    engine.AddSystem(ctx.renderer.get());
    engine.Tick(1.0f / 60.0f);
    ctx.Finish();
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
    engine.RemoveSystem(ctx.renderer.get());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return ww::bench::RunWithSummary(argc, argv, "demo scene frame read against an idle frame",
                                     {{"BM_IdleFrame", ""}, {"BM_DemoSceneFrame", "BM_IdleFrame"}});
}
