// bench-links: ww_content
// One frame of the merge board against one frame of the demo scene, at the portrait default
// (540x960) and at twice that (1080x1920), in the same run: the engine's whole tick with the GPU
// work waited for (hidden GL window when a display is there, e.g. under xvfb-run -a; the null
// renderer otherwise). The summary on standard error gives the ratio per size; standard output
// carries only the benchmark library's report, so --benchmark_format=json stays valid JSON.

#include "render_bench_context.h"

#include "content/Scenes.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/RenderDemo.h"
#include "engine/store/SaveStore.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

using ww::bench::RenderBenchContext;

void SizeWindow(RenderBenchContext& ctx, ww::Engine& engine, int width, int height) {
    if (ctx.window) {
        SDL_SetWindowSize(ctx.window->Native(), width, height);
        SDL_PumpEvents();
        ctx.window->FillScreen(engine.screen());
    } else {
        engine.screen().width = width;
        engine.screen().height = height;
    }
}

// Per frame: draws, and the uploads a steady frame should not need.
void Report(benchmark::State& state, RenderBenchContext& ctx, ww::Engine& engine, const ww::DeviceCounters& before) {
    const ww::DeviceCounters& after = ctx.renderer->Device().Counters();
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel(ctx.label);
    state.counters["drawCalls"] = ctx.renderer->LastFrameStats().drawCalls;
    state.counters["pixels"] = engine.screen().width * engine.screen().height;
    state.counters["meshUploads"] = static_cast<double>(after.meshUploads - before.meshUploads) / frames;
    state.counters["textureUploads"] = static_cast<double>(after.textureUploads - before.textureUploads) / frames;
}

void BM_DemoFrame(benchmark::State& state) {
    auto& ctx = RenderBenchContext::Get();
    ww::EngineConfig config;
    config.fixedFrameTime = 1.0f / 60.0f;
    config.headless = ctx.window == nullptr;
    ww::Engine engine(config);
    SizeWindow(ctx, engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine.AddSystem(ctx.renderer.get());
    ww::BuildRenderDemo(engine);
    engine.Tick(1.0f / 60.0f);  // first-use work (shader compiles, uploads) stays out of the timing
    ctx.Finish();
    const ww::DeviceCounters before = ctx.renderer->Device().Counters();
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ctx.Finish();
    }
    Report(state, ctx, engine, before);
    engine.RemoveSystem(ctx.renderer.get());
}

// The merge scene on a first start (fresh data directory), once the loading screen has gone and
// the board with its HUD is up and idle.
void BM_MergeBoardFrame(benchmark::State& state) {
    auto& ctx = RenderBenchContext::Get();
    const auto dir = std::filesystem::temp_directory_path() / ("woodwright-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        ww::EngineConfig config;
        config.fixedFrameTime = 1.0f / 60.0f;
        config.headless = ctx.window == nullptr;
        ww::Engine engine(config);
        SizeWindow(ctx, engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        const ww::AppContext app{.dataDirectory = dir, .headless = true, .window = nullptr};
        ww::SetLogToStderr(false);
        ww::GameSystems systems = ww::CreateGameSystems(engine, app);
        engine.AddSystem(ctx.renderer.get());
        ww::RegisterScenes(engine, app);
        engine.LoadScene("merge");
        for (int i = 0; i < 300; ++i) engine.Tick(1.0f / 60.0f);  // 5 s: past the loading screen
        ww::SetLogToStderr(true);
        ctx.Finish();
        const ww::DeviceCounters before = ctx.renderer->Device().Counters();
        for (auto _ : state) {
            engine.Tick(1.0f / 60.0f);
            ctx.Finish();
        }
        Report(state, ctx, engine, before);
        engine.RemoveSystem(ctx.renderer.get());
        engine.DestroyAllObjects();
    }
    ww::SaveStore::WaitForAllWrites();  // nothing may land in the directory while it goes
    std::filesystem::remove_all(dir);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({540, 960})->Args({720, 1280})->Args({1080, 1920})->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DemoFrame)->Apply(Sizes);
BENCHMARK(BM_MergeBoardFrame)->Apply(Sizes);

// Passes everything to the reporter the command line asked for and keeps each run's time.
class RecordingReporter : public benchmark::BenchmarkReporter {
public:
    explicit RecordingReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner) : inner_(std::move(inner)) {
        inner_->SetOutputStream(&std::cout);
        inner_->SetErrorStream(&std::cerr);
    }
    bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        inner_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double ms = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto& slot = times[run.run_name.args][run.run_name.function_name];
            slot = slot > 0.0 ? std::min(slot, ms) : ms;  // over repetitions, the least disturbed
        }
    }
    void Finalize() override { inner_->Finalize(); }

    std::map<std::string, std::map<std::string, double>> times;  // "w:540/h:960" -> name -> ms

private:
    std::unique_ptr<benchmark::BenchmarkReporter> inner_;
};

std::unique_ptr<benchmark::BenchmarkReporter> ReporterFor(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark_format=json") == 0) return std::make_unique<benchmark::JSONReporter>();
    }
    return std::make_unique<benchmark::ConsoleReporter>();
}

}  // namespace

int main(int argc, char** argv) {
    RecordingReporter reporter(ReporterFor(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fprintf(stderr, "\nSummary: milliseconds per frame (fastest repetition), %s\n",
                 RenderBenchContext::Get().label.c_str());
    std::fprintf(stderr, "%-12s %9s %9s %7s\n", "size", "demo", "merge", "ratio");
    bool met = true, checked = false;
    for (auto& [size, t] : reporter.times) {
        const double demo = t.count("BM_DemoFrame") ? t["BM_DemoFrame"] : NAN;
        const double merge = t.count("BM_MergeBoardFrame") ? t["BM_MergeBoardFrame"] : NAN;
        std::fprintf(stderr, "%-12s %9.2f %9.2f %6.2fx\n", size.c_str(), demo, merge, merge / demo);
        if (!std::isnan(demo) && !std::isnan(merge)) {
            checked = true;
            met = met && merge <= 1.3 * demo;
        }
    }
    if (checked)
        std::fprintf(stderr, "Target (merge board frame <= 1.3x the demo frame at each size): %s\n",
                     met ? "met" : "MISSED");
    return 0;
}
