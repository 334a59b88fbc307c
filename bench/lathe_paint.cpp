// bench-links: ww_lathe_play
//
// One paint pass on the turned piece's 1024 x 1024 paint texture (the part of the piece's mesh
// under the brush drawn unwrapped into the pass target, and those texels copied back into the
// paint), against a plain full-screen copy of the same texture into another of its size (a quad
// over the whole target, one texel fetched per texel), in the same run and on the same device.
// For reference, also the copy as a frame-buffer blit, which on a software rasteriser skips the
// rasteriser altogether. The GPU work is waited for in every iteration. A summary with the
// ratios goes to standard error; the target is a pass of at most twice the full-screen copy. Run
// it under a display (e.g. xvfb-run -a) to measure the GL backend; without one it times the null
// backend's bookkeeping.

#include "lathe_bench_summary.h"
#include "render_bench_context.h"

#include "engine/core/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Geometry/TurningMeshBuilder.h"
#include "game/Lathe/Play/Painter.h"
#include "game/Lathe/Play/PaintingController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kTextureSize = 1024;

// A camera looking at a blank on the lathe, as the painting step shows it, with its paint.
struct PaintScene {
    ww::Engine engine;
    ww::PaintingController* painting = nullptr;
    ww::Painter* painter = nullptr;

    explicit PaintScene(ww::bench::RenderBenchContext& ctx) : engine(Config(ctx)) {
        if (ctx.window) ctx.window->FillScreen(engine.screen());
        engine.AddSystem(ctx.renderer.get());
        ww::SceneObject* camera = engine.CreateObject("Camera");
        camera->SetPosition({0.0f, 0.0f, 6.0f});
        camera->AddComponent<ww::Camera>();
        ww::SceneObject* piece = engine.CreateObject("Piece");
        piece->SetActive(false);
        piece->AddComponent<ww::MeshRenderer>()->material = ww::Material::Create("Unlit");
        auto* turning = piece->AddComponent<ww::TurningController>();
        turning->width = 3.2f;
        turning->height = 0.8f;
        piece->AddComponent<ww::TurningMeshBuilder>();
        painting = piece->AddComponent<ww::PaintingController>();
        painting->textureSize = kTextureSize;
        piece->SetActive(true);
        painter = engine.CreateObject("Painter")->AddComponent<ww::Painter>();
        painter->subject = painting;
        painter->color = {0.9f, 0.3f, 0.2f, 1.0f};
        engine.Tick(1.0f / 60.0f);  // the blank, its mesh, shader compiles: outside the timing
    }
    ~PaintScene() { engine.RemoveSystem(ww::bench::RenderBenchContext::Get().renderer.get()); }

    static ww::EngineConfig Config(const ww::bench::RenderBenchContext& ctx) {
        ww::EngineConfig config;
        config.fixedFrameTime = 1.0f / 60.0f;
        config.headless = ctx.window == nullptr;
        return config;
    }
};

void BM_PaintPass(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    PaintScene scene(ctx);
    const ww::Screen& screen = scene.engine.screen();
    const glm::vec2 centre(0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height));
    scene.painter->PaintAt(centre);
    ctx.Finish();
    float phase = 0.0f;
    for (auto _ : state) {
        // The brush moves a little every pass, as a finger does.
        phase += 0.1f;
        benchmark::DoNotOptimize(scene.painter->PaintAt(centre + 40.0f * glm::vec2(std::cos(phase), std::sin(phase))));
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
    state.counters["texels"] = static_cast<double>(kTextureSize) * kTextureSize;
}
BENCHMARK(BM_PaintPass)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_TextureCopy(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    PaintScene scene(ctx);
    const auto copy = ww::RenderTexture::Make(kTextureSize, kTextureSize);
    const ww::RenderTexture& paint = *scene.painting->MainTexture();
    ww::Graphics::CopyTexture(paint, *copy);
    ctx.Finish();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ww::Graphics::CopyTexture(paint, *copy));
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
    state.counters["texels"] = static_cast<double>(kTextureSize) * kTextureSize;
}
BENCHMARK(BM_TextureCopy)->Unit(benchmark::kMicrosecond)->Repetitions(3);

void BM_FullScreenCopy(benchmark::State& state) {
    auto& ctx = ww::bench::RenderBenchContext::Get();
    PaintScene scene(ctx);
    ww::ShaderDef def;
    def.name = "BenchFullScreenCopy";
    def.passes.push_back(ww::ShaderPass{R"(
in vec3 a_position;
void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); }
)",
                                        R"(
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }
)",
                                        ww::BlendMode::Opaque, ww::CullMode::None, false, false});
    ww::ShaderLibrary::Register(std::move(def));
    auto material = ww::Material::Create("BenchFullScreenCopy");
    material->SetTexture("_MainTex", *scene.painting->MainTexture());
    auto quad = ww::Mesh::Create("Full screen");
    quad->SetPositions({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    const auto copy = ww::RenderTexture::Make(kTextureSize, kTextureSize);
    ww::Graphics::DrawMesh(*quad, *material, 0, copy.get());
    ctx.Finish();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ww::Graphics::DrawMesh(*quad, *material, 0, copy.get()));
        ctx.Finish();
    }
    state.SetLabel(ctx.label);
    state.counters["texels"] = static_cast<double>(kTextureSize) * kTextureSize;
}
BENCHMARK(BM_FullScreenCopy)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    ww::bench::FastestRunReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto get = [&](const char* name) { return reporter.Microseconds(name); };
    const double pass = get("BM_PaintPass");
    const double copy = get("BM_FullScreenCopy");
    const double blit = get("BM_TextureCopy");
    std::fprintf(stderr,
                 "\nSummary (%s), fastest repetitions, real time: one paint pass on a %dx%d paint texture %.1f us; "
                 "a full-screen copy of it %.1f us (pass/copy %.2fx); a blit of it %.1f us (pass/blit %.2fx).\n"
                 "Target pass <= 2x full-screen copy: %s\n",
                 ww::bench::RenderBenchContext::Get().label.c_str(), kTextureSize, kTextureSize, pass, copy,
                 pass / copy, blit, pass / blit,
                 std::isnan(pass) || std::isnan(copy) ? "not measured" : (pass <= 2.0 * copy ? "met" : "MISSED"));
    return 0;
}
