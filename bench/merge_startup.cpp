// bench-links: ww_content
// Start-up of the merge scene, headless on the null renderer, up to its first frame: the game's
// systems, the scene build with all its art, one frame. One iteration is one start.
//
// - StartUpSerial: every picture and sound made on the main thread as the scene is built.
// - StartUpPrepared: the slow art started on worker threads first, as the application does at
//   launch (PrepareMergeArt), then the same build.
// Wall time, since the prepared start spreads its work over threads. The summary on standard
// error reads the prepared start against the serial one (target: the first frame within 0.15 s).

#include "bench_summary.h"
#include "content/Scenes.h"
#include "content/assets/ArtJobs.h"
#include "content/merge/MergeArt.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/SaveStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void StartOnce(const std::filesystem::path& dir, bool prepared) {
    if (prepared) ww::PrepareMergeArt();
    ww::Engine engine(ww::EngineConfig{.fixedFrameTime = 0.02f, .headless = true});
    const ww::AppContext context{.dataDirectory = dir, .headless = true};
    ww::GameSystems systems = ww::CreateGameSystems(engine, context);
    systems.Own(engine, ww::Renderer::CreateNull());
    ww::RegisterScenes(engine, context);
    engine.LoadScene("merge");
    engine.Tick(0.02f);
    engine.DestroyAllObjects();
    ww::SaveStore::WaitForAllWrites();  // the next start wipes the directory
}

void Run(benchmark::State& state, bool prepared) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ww_bench_merge_startup";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);  // a first start, every time
        std::filesystem::create_directories(dir);
        state.ResumeTiming();
        StartOnce(dir, prepared);
    }
    std::filesystem::remove_all(dir);
}

void BM_StartUpSerial(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_StartUpSerial)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_StartUpPrepared(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_StartUpPrepared)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    ww::SetLogToStderr(false);  // the game's own lines would bury the table
    return ww::bench::RunWithSummary(
        argc, argv, "merge scene start-up to the first frame, headless (target: <= 150000 us)",
        {{.run = "BM_StartUpSerial/iterations:8/real_time", .reference = "", .wallTime = true},
         {.run = "BM_StartUpPrepared/iterations:8/real_time",
          .reference = "BM_StartUpSerial/iterations:8/real_time",
          .wallTime = true}});
}
