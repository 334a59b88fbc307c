// bench-links: ww_content
// Switching modes as the player does (the round button on each HUD), headless on the null
// renderer, one engine. Two ways of leaving a mode:
//
// - BM_ModeRoundTrip/resident: the mode left sleeps in memory and wakes as it was (the game's).
// - BM_ModeRoundTrip/rebuild: the mode left is destroyed, and built again from its saved
//   progress when the player comes back.
//
// One iteration is merge -> lathe -> merge, each leg from the click to the first frame with the
// other mode's HUD up; wall time. A warm-up trip comes first (the resident lathe is built once).
// Counters, after the last trip: heapInLathe / heapInMerge, the heap in use (bytes) while each
// mode is open, and rssKiB, the resident set at the end.

#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/UI.h"
#include "game/MergeBoard/UIManager.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace ww;

constexpr float kStep = 0.02f;

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident * (::sysconf(_SC_PAGESIZE) / 1024));
}

double HeapInUse() {
    return static_cast<double>(::mallinfo2().uordblks);
}

bool MergeHudUp(Engine& engine) {
    const UIManager* ui = engine.FindObjectOfType<UIManager>();
    const SceneObject* button = engine.Find("LatheModeButton");
    return engine.ActiveSceneName() == "merge" && ui && ui->IsCanvasOpen(CanvasTypes::ButtonCanvas) &&
           !ui->IsBoardRestoring() && button && UI::ScreenCenterOf(engine, *button).has_value();
}

bool LatheHudUp(Engine& engine) {
    const SceneObject* button = engine.Find("MergeModeButton");
    return engine.ActiveSceneName() == "lathe" && button && UI::ScreenCenterOf(engine, *button).has_value();
}

// Clicks `button` and runs frames until `ready`; false when it never comes.
template <class Ready>
bool Leg(Engine& engine, const char* button, Ready ready) {
    const SceneObject* object = engine.Find(button);
    if (!object || !UI::Click(engine, *object, kStep)) return false;
    for (int i = 0; i < 1200 && !ready(engine); ++i) engine.Tick(kStep);
    return ready(engine);
}

void BM_ModeRoundTrip(benchmark::State& state, bool keepResident) {
    SetLogToStderr(false);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ww_bench_mode_switch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    double heapInLathe = 0.0, heapInMerge = 0.0;
    {
        Engine engine(EngineConfig{.fixedFrameTime = kStep, .headless = true});
        AppContext context{.dataDirectory = dir, .headless = true};
        context.keepLeftModeResident = keepResident;
        GameSystems systems = CreateGameSystems(engine, context);
        systems.Own(engine, Renderer::CreateNull());
        RegisterScenes(engine, context);
        engine.LoadScene("merge");
        for (int i = 0; i < 1200 && !MergeHudUp(engine); ++i) engine.Tick(kStep);
        if (!MergeHudUp(engine) || !Leg(engine, "LatheModeButton", LatheHudUp) ||
            !Leg(engine, "MergeModeButton", MergeHudUp)) {
            state.SkipWithError("the warm-up trip did not reach both HUDs");
            return;
        }
        for (auto _ : state) {
            if (!Leg(engine, "LatheModeButton", LatheHudUp)) {
                state.SkipWithError("the lathe's HUD never came");
                break;
            }
            heapInLathe = HeapInUse();
            if (!Leg(engine, "MergeModeButton", MergeHudUp)) {
                state.SkipWithError("the board's HUD never came");
                break;
            }
            heapInMerge = HeapInUse();
        }
        engine.DestroyAllObjects();
        SaveStore::WaitForAllWrites();
    }
    state.counters["heapInLathe"] = heapInLathe;
    state.counters["heapInMerge"] = heapInMerge;
    state.counters["rssKiB"] = ResidentKiB();
    std::filesystem::remove_all(dir);
}

BENCHMARK_CAPTURE(BM_ModeRoundTrip, resident, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ModeRoundTrip, rebuild, false)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
