// bench-links: ww_content
// One frame of the merge scene while a full board of 15 tools falls and carves: every
// component's logic, the tweens, the UI and the physics, on the null renderer. Beside it, the
// physics step alone in the same scene. The target is 1 ms per frame on one core.
//
// The stage is kept carving for the whole run: the tools never wear out, the pieces never get
// thin enough to be cut, and a drop that ends is started again outside the timed part.
//
// The stores are kept in memory: a payout stores the gold at once, and the file writes (one per
// payout, fifteen a second here) are the disk's time, not the frame's logic; the summary
// reports one write beside the frame.
//
// The summary goes to standard error, so that --benchmark_format=json keeps standard output
// valid JSON.

#include "content/MergeScene.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Renderer.h"
#include "engine/store/SaveStore.h"
#include "game/CarvingStage/CarvePiece.h"
#include "game/CarvingStage/ClampElement.h"
#include "game/CarvingStage/MergableDrop.h"
#include "game/CarvingStage/StageController.h"
#include "game/Foundation/EventManager.h"
#include "game/Foundation/GameStores.h"
#include "game/Foundation/SaveKeys.h"
#include "game/MergeBoard/GridManager.h"
#include "game/MergeBoard/MergableController.h"
#include "game/MergeBoard/MergableManager.h"
#include "game/MergeBoard/UIManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

std::map<std::string, double>& Measured() {  // microseconds per iteration, by benchmark
    static std::map<std::string, double> m;
    return m;
}

struct CarvingScene {
    std::filesystem::path dir;
    ww::Engine engine;
    ww::GameSystems systems;
    std::unique_ptr<ww::Renderer> renderer;

    CarvingScene() : dir(MakeDir()), engine(Config()) {
        ww::SetLogToStderr(false);
        const ww::AppContext context{.dataDirectory = {}, .headless = true};
        systems = ww::CreateGameSystems(engine, context);
        renderer = ww::Renderer::CreateNull();
        engine.AddSystem(renderer.get());
        ww::GameStores::Save().Set(ww::SaveKeys::TutorialState, 1);
        ww::GameStores::Save().Set(ww::SaveKeys::AllMergablesList, ww::OrderedMap<glm::vec2, int>{});
        ww::BuildMergeScene(engine, context);
        ww::UIManager* ui = nullptr;
        for (int i = 0; i < 600 && !(ui && ui->IsCanvasOpen(ww::CanvasTypes::ButtonCanvas)); ++i) {
            engine.Tick(kFrame);
            ui = engine.FindObjectOfType<ww::UIManager>(true);
        }
        // A full board: 15 tools of tiers 1 to 3.
        ww::GridManager* grid = engine.FindObjectOfType<ww::GridManager>(true);
        int n = 0;
        for (const auto& [id, cell] : grid->allGrids) {
            if (ww::GridElement* c = cell.Get(); c && c->gridState == ww::GridState::EMPTY) {
                ww::EventManager::Bus().SpawnMergable(true, 1 + n++ % 3, c, false);
            }
        }
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
        // Sections that never give way keep the stage carving.
        for (ww::CarvePiece* piece : engine.FindObjectsOfType<ww::CarvePiece>(true)) piece->minScale = -1.0f;
        for (ww::ClampElement* clamp : engine.FindObjectsOfType<ww::ClampElement>(true)) clamp->maxClampY = 1e6f;
        Drop();
    }
    ~CarvingScene() {
        engine.DestroyAllObjects();
        ww::GameStores::Open({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    [[nodiscard]] int Tools() {
        return static_cast<int>(engine.FindObjectOfType<ww::MergableManager>(true)->LiveMergables().size());
    }
    void Drop() {
        // Back on the board first, if a drop has just ended.
        for (int i = 0; i < 300 && (!ww::StageController::Run().onlyOnce || ww::StageController::IsReturning()); ++i) {
            engine.Tick(kFrame);
        }
        for (int i = 0; i < 60 && Tools() < 15; ++i) engine.Tick(kFrame);
        for (ww::MergableController* tool : engine.FindObjectOfType<ww::MergableManager>(true)->LiveMergables()) {
            if (auto* drop = tool->GetComponent<ww::MergableDrop>()) drop->_health = 1e6f;
        }
        engine.FindObjectOfType<ww::UIManager>(true)->DropHandler();
        // Let them fall and stick.
        for (int i = 0; i < 200 && !Carving(); ++i) engine.Tick(kFrame);
    }
    // Carving goes on while every tool is stuck under a clamp.
    [[nodiscard]] bool Carving() {
        int stuck = 0;
        for (ww::MergableDrop* tool : engine.FindObjectsOfType<ww::MergableDrop>()) stuck += tool->_canFallDown ? 1 : 0;
        return stuck == 15;
    }

    static std::filesystem::path MakeDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ww-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }
    static ww::EngineConfig Config() {
        ww::EngineConfig c;
        c.fixedFrameTime = kFrame;
        c.headless = true;
        return c;
    }
};

template <class Body>
void Run(benchmark::State& state, const char* name, Body&& body) {
    CarvingScene scene;
    if (!scene.Carving()) state.SkipWithError("the tools did not all stick");
    double total = 0.0;
    std::int64_t count = 0;
    std::int64_t sinceCheck = 0;
    for (auto _ : state) {
        // A drop lasts seconds: looking every 25 frames whether it still goes on is enough.
        if (++sinceCheck == 25 && (sinceCheck = 0, !scene.Carving())) {
            state.PauseTiming();
            scene.Drop();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        body(scene);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++count;
    }
    if (count > 0) Measured()[name] = total / static_cast<double>(count);
}

void BM_CarveFrame(benchmark::State& state) {
    Run(state, "frame", [](CarvingScene& s) { s.engine.Tick(kFrame); });
}
BENCHMARK(BM_CarveFrame)->Unit(benchmark::kMicrosecond);

// One store write as a payout makes it, on a real data directory.
void BM_SaveWrite(benchmark::State& state) {
    const std::filesystem::path dir = CarvingScene::MakeDir();
    ww::SaveStore store(dir / "save.json");
    int gold = 0;
    double total = 0.0;
    std::int64_t count = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        store.Set(ww::SaveKeys::CurrentGold, ++gold);
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++count;
    }
    if (count > 0) Measured()["write"] = total / static_cast<double>(count);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

void BM_CarvePhysicsStep(benchmark::State& state) {
    Run(state, "physics", [](CarvingScene& s) { ww::PhysicsSystem::Of(s.engine)->FixedStep(s.engine, kFrame); });
}
BENCHMARK(BM_CarvePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto get = [](const char* name) {
        const auto it = Measured().find(name);
        return it == Measured().end() ? -1.0 : it->second;
    };
    const double frame = get("frame");
    const double physics = get("physics");
    std::fprintf(stderr,
                 "\nSummary: microseconds per frame of the merge scene, 15 tools carving, null renderer, "
                 "one physics step (%.2f s) per frame.\n",
                 static_cast<double>(kFrame));
    std::fprintf(stderr, "%-28s %10s\n", "part", "us/frame");
    std::fprintf(stderr, "%-28s %10.1f\n", "whole frame", frame);
    std::fprintf(stderr, "%-28s %10.1f\n", "physics step alone", physics);
    std::fprintf(stderr, "%-28s %10.1f   (not in the frame: 15 payouts a second make 0.3 a frame)\n",
                 "one save write (us)", get("write"));
    if (frame >= 0.0) {
        std::fprintf(stderr, "%-28s %10.1f\n", "everything but physics", frame - std::max(0.0, physics));
        std::fprintf(stderr, "Target (whole frame <= 1000 us): %s\n", frame <= 1000.0 ? "met" : "MISSED");
    }
    return 0;
}
