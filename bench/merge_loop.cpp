// bench-links: ww_content
// The merge scene run headless on the null renderer with a fixed frame of 0.02 s, as the game's
// automation runs it. One iteration is one frame.
//
// - MergeLoop: a player keeps about 12 tools on the board, buying with Deal and merging the
//   first pair of equal tiers it finds (through the real pointer path of the console).
// - MergeIdle: the same board left alone: the reference the loop is read against.
// - MergeLoopWithClutter/N: the loop with N extra inactive objects and N active objects of an
//   unrelated component type in the scene; a frame should not pay for them.
//
// Frame costs are CPU time of the benchmark's thread (the machine may be shared), the kernel's
// share of it (system calls: the store's flushed writes, mostly) shown apart. The summary table
// (frame cost, its kernel part, times real time, ratio to the idle frame) goes to standard
// error, so that --benchmark_format=json on standard output stays valid JSON.

#include "content/Scenes.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptConsole.h"
#include "engine/render/Renderer.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeGame/MergeStateDump.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 0.02f;
constexpr int kTools = 12;

class Inert final : public ww::Component {};

struct MergeLoop {
    explicit MergeLoop(int clutter) {
        dataDir = std::filesystem::temp_directory_path() / ("ww_bench_merge_loop_" + std::to_string(clutter));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        const ww::AppContext context{.dataDirectory = dataDir, .headless = true};
        systems = ww::CreateGameSystems(engine, context);
        systems.Own(engine, ww::Renderer::CreateNull());
        ww::RegisterScenes(engine, context);
        ww::RegisterConsoleCommands(console, engine);
        Restart();
        for (int i = 0; i < clutter; ++i) {
            ww::SceneObject* hidden = engine.CreateObject("Clutter");
            hidden->AddComponent<Inert>();
            hidden->SetActive(false);
            engine.CreateObject("Bystander")->AddComponent<Inert>();
        }
    }
    ~MergeLoop() {
        engine.DestroyAllObjects();
        ww::SaveStore::WaitForAllWrites();  // nothing may land in the directory while it goes
        std::filesystem::remove_all(dataDir);
    }

    // A fresh board with plenty of gold and the tutorial done, up to the playable HUD.
    void Restart() {
        auto& save = ww::GameStores::Save();
        save.DeleteFile();
        save.Set(ww::SaveKeys::CurrentGold, 100000000);
        save.Set(ww::SaveKeys::TutorialState, 1);
        engine.LoadScene("merge");
        for (int i = 0; i < 400 && !Playable(); ++i) engine.Tick(kFrame);
    }

    [[nodiscard]] bool Playable() {
        const nlohmann::json state = ww::DumpMergeState(engine);
        return state["canvases"]["ButtonCanvas"].get<bool>();
    }

    // Fills the board to 12 tools, for the idle reference.
    void Fill() {
        while (Tools() < kTools) {
            Queue(nlohmann::json{{"click", "DealButton"}});
            Queue(nlohmann::json{{"wait", 0.3}});
            while (!console.Finished()) Frame();
        }
    }

    [[nodiscard]] int Tools() { return ww::DumpMergeState(engine)["tools"].get<int>(); }

    // One frame, with the player's next move queued when the last one is done. False when the
    // board has no move left (tier-9 tools do not merge): the caller starts afresh.
    bool PlayFrame() {
        if (console.Finished() && !Decide()) return false;
        Frame();
        return true;
    }

    void Frame() {
        console.BeforeFrame(engine);
        engine.Tick(kFrame);
    }

    bool Decide() {
        const nlohmann::json state = ww::DumpMergeState(engine);
        if (!state["canvases"]["ButtonCanvas"].get<bool>()) {
            Queue(nlohmann::json{{"frames", 5}});
            return true;
        }
        std::map<int, nlohmann::json> seen;
        for (const auto& cell : state["cells"]) {
            if (cell["tier"].is_null()) continue;
            const int tier = cell["tier"].get<int>();
            if (tier >= 9) continue;
            if (auto it = seen.find(tier); it != seen.end()) {
                Queue(nlohmann::json{{"drag", {{"from", {{"cell", it->second}}}, {"to", {{"cell", cell["id"]}}}}}});
                Queue(nlohmann::json{{"wait", 0.8}});
                return true;
            }
            seen.emplace(tier, cell["id"]);
        }
        if (state["tools"].get<int>() < kTools) {
            Queue(nlohmann::json{{"click", "DealButton"}});
            Queue(nlohmann::json{{"wait", 0.3}});
            return true;
        }
        return false;
    }

    void Queue(const nlohmann::json& line) { console.AddLine(line.dump()); }

    std::filesystem::path dataDir;
    ww::Engine engine{ww::EngineConfig{.fixedFrameTime = kFrame, .headless = true}};
    ww::GameSystems systems;
    std::ostringstream consoleOut;  // dumps and errors of the console, unread
    ww::ScriptConsole console{consoleOut};
};

struct FrameCost {
    double us = 0.0;        // per frame, all of the thread's CPU time
    double kernelUs = 0.0;  // the part spent in the kernel
};

std::map<std::string, FrameCost>& Results() {
    static std::map<std::string, FrameCost> results;
    return results;
}

void Record(benchmark::State& state, const std::string& name, double seconds, double kernelSeconds) {
    const double frames = static_cast<double>(state.iterations());
    const double perFrame = seconds / frames;
    state.counters["xRealTime"] = kFrame / perFrame;
    state.counters["kernelUs"] = kernelSeconds / frames * 1e6;
    Results()[name] = FrameCost{perFrame * 1e6, kernelSeconds / frames * 1e6};
}

// CPU seconds of this thread: the machine is shared, and a frame's cost is its own work.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The part of it spent in the kernel (accounted in scheduler ticks: read over many frames).
double ThreadKernelSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_stime.tv_sec) + 1e-6 * static_cast<double>(u.ru_stime.tv_usec);
}

void Play(benchmark::State& state, MergeLoop& loop, const std::string& name) {
    const double start = ThreadSeconds();
    const double kernelStart = ThreadKernelSeconds();
    double paused = 0.0, kernelPaused = 0.0;
    for (auto _ : state) {
        if (!loop.PlayFrame()) {
            state.PauseTiming();
            const double before = ThreadSeconds();
            const double kernelBefore = ThreadKernelSeconds();
            loop.Restart();
            paused += ThreadSeconds() - before;
            kernelPaused += ThreadKernelSeconds() - kernelBefore;
            state.ResumeTiming();
        }
    }
    Record(state, name, ThreadSeconds() - start - paused, ThreadKernelSeconds() - kernelStart - kernelPaused);
}

void BM_MergeIdle(benchmark::State& state) {
    MergeLoop loop(0);
    loop.Fill();
    const double start = ThreadSeconds();
    const double kernelStart = ThreadKernelSeconds();
    for (auto _ : state) loop.Frame();
    Record(state, "idle", ThreadSeconds() - start, ThreadKernelSeconds() - kernelStart);
}
BENCHMARK(BM_MergeIdle)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_MergeLoop(benchmark::State& state) {
    MergeLoop loop(0);
    Play(state, loop, "loop");
}
BENCHMARK(BM_MergeLoop)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_MergeLoopWithClutter(benchmark::State& state) {
    MergeLoop loop(static_cast<int>(state.range(0)));
    Play(state, loop, "clutter " + std::to_string(state.range(0)));
}
BENCHMARK(BM_MergeLoopWithClutter)->Arg(2000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void PrintSummary() {
    const auto& r = Results();
    if (!r.count("idle")) return;
    const double idle = r.at("idle").us;
    std::fprintf(stderr, "\nmerge loop, headless, fixed frame %.2f s (target: >= 500x real time)\n", kFrame);
    std::fprintf(stderr, "%-14s %12s %12s %12s %10s\n", "run", "us/frame", "of it kernel", "x real time", "vs idle");
    for (const auto& [name, cost] : r) {
        std::fprintf(stderr, "%-14s %12.1f %12.1f %12.0f %10.2f\n", name.c_str(), cost.us, cost.kernelUs,
                     kFrame * 1e6 / cost.us, cost.us / idle);
    }
    if (r.count("loop")) {
        const double x = kFrame * 1e6 / r.at("loop").us;
        std::fprintf(stderr, "target %s: %.0fx real time\n", x >= 500.0 ? "met" : "NOT met", x);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ww::SetLogToStderr(false);  // the game's own lines would bury the tables
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
