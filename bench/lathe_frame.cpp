// bench-links: ww_lathe_play
//
// One frame of turning as the game runs it, headless on the null renderer: a finger drag moves
// the chisel (TouchDragChisel), the chisel cuts the profile (sweep, box test, difference), both
// meshes are rebuilt (the revolved piece and its silhouette), and one paint pass goes to the
// device. Beside it, in the same run: a memcpy of the bytes those two rebuilds write, the floor
// of any rebuild. The chisel weaves along the piece so that every frame cuts and the profile
// keeps a few hundred surface points. The two halves also run apart: the turning frame without
// paint (all the turning step does) and the paint pass alone on the cut piece (all a painting
// step does per frame). A summary table goes to standard error.

#include "lathe_bench_summary.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/TurningChisel.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Geometry/TurningMeshProjectionBuilder.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"
#include "game/Lathe/Play/TouchDragChisel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ww {
namespace {

constexpr float kLength = 3.2f;
constexpr float kRadius = 0.8f;

// The lathe of the game at its sizes: blank, silhouette, chisel with its drag, painter.
class LatheFrame {
public:
    LatheFrame() : engine_(Config()), renderer_(Renderer::CreateNull()) {
        SetLogToStderr(false);
        engine_.AddSystem(renderer_.get());
        SceneObject* cam = engine_.CreateObject("Camera");
        cam->SetPosition({0.0f, 0.25f, 11.5f});
        cam->AddComponent<Camera>()->fieldOfView = 40.0f;

        SceneObject* piece = engine_.CreateObject("Piece");
        piece->AddComponent<MeshRenderer>()->material = Material::Create("Lit");
        profile_ = piece->AddComponent<TurningController>();
        profile_->width = kLength;
        profile_->height = kRadius;
        pieceMesh_ = piece->AddComponent<TurningMeshBuilder>();
        painting_ = piece->AddComponent<PaintingController>();
        SceneObject* silhouette = engine_.CreateObject("Silhouette");
        silhouette->AddComponent<MeshRenderer>()->material = Material::Create("Unlit");
        silhouetteMesh_ = silhouette->AddComponent<TurningMeshProjectionBuilder>();
        silhouetteMesh_->controller = profile_;

        chisel_ = engine_.CreateObject("Chisel");
        chisel_->SetPosition({-1.2f, -1.0f, 0.0f});
        auto* shape = chisel_->AddComponent<ChiselShape>();
        for (int i = 0; i < 12; ++i) {
            const float a = -1.5707964f + 6.2831855f * static_cast<float>(i) / 12.0f;
            shape->points.emplace_back(0.07f * std::cos(a), 0.07f * std::sin(a));
        }
        chisel_->AddComponent<TurningChisel>();
        auto* drag = chisel_->AddComponent<TouchDragChisel>();
        drag->speed = 10.0f;
        drag->clampPositionY = {-1.8f, -0.25f};

        painter_ = engine_.CreateObject("Painter")->AddComponent<Painter>();
        painter_->subject = painting_;
        engine_.RunFrames(2);
        // Grab above the piece.
        finger_ = {270.0f, 800.0f};
        engine_.input().PushDown(finger_);
        engine_.RunFrames(1);
        // A first pass to give the profile its shape.
        for (int i = 0; i < 600; ++i) Frame();
    }
    ~LatheFrame() {
        engine_.RemoveSystem(renderer_.get());
        SetLogToStderr(true);
    }

    // One frame: the finger moves a step along its weave, the game does the rest; then one paint
    // pass when asked for.
    void Frame(bool paint = true) {
        ++t_;
        const float phase = static_cast<float>(t_) * 0.01f;
        const glm::vec2 world{1.3f * std::sin(phase), -0.55f - 0.12f * std::sin(7.3f * phase + 0.002f * t_)};
        const glm::vec3 chisel = chisel_->Position();
        // The finger travels by what the chisel should: relative drag.
        const glm::vec2 step = world - glm::vec2(chisel.x, chisel.y);
        const float pixelsPerUnit = 960.0f / (2.0f * 11.5f * std::tan(glm::radians(20.0f)));
        finger_ += glm::vec2(step.x, step.y) * pixelsPerUnit * 0.2f;
        engine_.input().PushMove(finger_);
        engine_.Tick(1.0f / 60.0f);
        if (paint) Paint();
    }
    void Paint() { painter_->PaintAt({270.0f, 480.0f}); }

    // What the two rebuilds write each frame.
    [[nodiscard]] std::size_t RebuiltBytes() const {
        std::size_t bytes = 0;
        for (const Mesh* m : {pieceMesh_->GetMesh().get(), silhouetteMesh_->GetMesh().get()}) {
            if (m == nullptr) continue;
            bytes += m->Positions().size() * sizeof(glm::vec3) + m->Normals().size() * sizeof(glm::vec3) +
                     m->UV0().size() * sizeof(glm::vec2) + m->UV1().size() * sizeof(glm::vec2) +
                     m->Triangles().size() * sizeof(std::uint32_t);
        }
        return bytes;
    }
    [[nodiscard]] std::size_t SurfacePoints() const { return profile_->Edge().size(); }

private:
    static EngineConfig Config() {
        EngineConfig c;
        c.fixedFrameTime = 1.0f / 60.0f;
        c.screen.width = 540;
        c.screen.height = 960;
        return c;
    }

    Engine engine_;
    std::unique_ptr<Renderer> renderer_;
    TurningController* profile_ = nullptr;
    TurningMeshBuilder* pieceMesh_ = nullptr;
    TurningMeshProjectionBuilder* silhouetteMesh_ = nullptr;
    PaintingController* painting_ = nullptr;
    Painter* painter_ = nullptr;
    SceneObject* chisel_ = nullptr;
    glm::vec2 finger_{0.0f};
    long long t_ = 0;
};

double g_bytes = 0.0;
double g_points = 0.0;

void BM_LatheFrame(benchmark::State& state) {
    LatheFrame lathe;
    for (auto _ : state) lathe.Frame();
    g_bytes = static_cast<double>(lathe.RebuiltBytes());
    g_points = static_cast<double>(lathe.SurfacePoints());
    state.counters["surfacePoints"] = g_points;
    state.counters["rebuiltBytes"] = g_bytes;
}
BENCHMARK(BM_LatheFrame)->Unit(benchmark::kMicrosecond);

// The parts apart: a turning frame without paint (what the turning step runs), and one paint pass
// on the cut piece alone (what the painting steps run).
void BM_TurningFrame(benchmark::State& state) {
    LatheFrame lathe;
    for (auto _ : state) lathe.Frame(false);
}
BENCHMARK(BM_TurningFrame)->Unit(benchmark::kMicrosecond);

void BM_PaintPass(benchmark::State& state) {
    LatheFrame lathe;
    for (auto _ : state) lathe.Paint();
}
BENCHMARK(BM_PaintPass)->Unit(benchmark::kMicrosecond);

void BM_MemcpyRebuiltBytes(benchmark::State& state) {
    const std::size_t bytes = g_bytes > 0.0 ? static_cast<std::size_t>(g_bytes) : std::size_t{1} << 20;
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyRebuiltBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ww

int main(int argc, char** argv) {
    ww::bench::FastestRunReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto get = [&](const char* name) { return reporter.Microseconds(name); };
    const double frame = get("BM_LatheFrame");
    const double turning = get("BM_TurningFrame");
    const double paint = get("BM_PaintPass");
    const double copy = get("BM_MemcpyRebuiltBytes");
    std::fprintf(stderr,
                 "\nSummary: one lathe frame (drag, cut, both mesh rebuilds, one paint pass on the null device)\n"
                 "against a memcpy of the bytes the two rebuilds write, real time, fastest repetition.\n");
    std::fprintf(stderr, "%12s %12s %10s %11s %9s %10s %10s %12s\n", "surface pts", "rebuilt KiB", "frame us",
                 "turning us", "paint us", "memcpy us", "frame/mcp", "turning/mcp");
    std::fprintf(stderr, "%12.0f %12.1f %10.2f %11.2f %9.2f %10.2f %9.2fx %11.2fx\n", ww::g_points,
                 ww::g_bytes / 1024.0, frame, turning, paint, copy, frame / copy, turning / copy);
    return 0;
}
