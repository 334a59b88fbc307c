// bench-links: ww_engine_ui
// One frame of UI work for a HUD the size of the merge scene's: layout, geometry of every
// image and text, and the hit test a pointer press makes.

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

#include "bench_summary.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The member order matters: the engine is given a pointer to ui, and members are destroyed in
// reverse, so ui outlives the engine.
struct Hud {
    ww::UISystem ui;
    ww::Engine engine;
    Hud() : engine(Config()) {
        engine.AddSystem(&ui);
        // Three canvases of eight panels make 24 images, 24 buttons and 24 texts.
        for (int c = 0; c < 3; ++c) {
            ww::SceneObject* canvas = engine.CreateObject("Canvas" + std::to_string(c));
            canvas->AddComponent<ww::Canvas>()->sortOrder = c;
            for (int i = 0; i < 8; ++i) {
                ww::SceneObject* panel = engine.CreateObject("Panel", canvas);
                // The height fraction runs from 0.1 to 0.8 and depends on i alone, so the panels
                // of all three canvases share the same eight places.
                panel->AddComponent<ww::RectTransform>()->Place({0.5f, 0.1f + 0.1f * i}, {0, 0}, {600, 140});
                auto* bg = panel->AddComponent<ww::Image>();
                bg->cornerRadius = 24;
                panel->AddComponent<ww::Button>();
                ww::SceneObject* label = engine.CreateObject("Label", panel);
                label->AddComponent<ww::RectTransform>()->Stretch(20, 10, 20, 10);
                auto* text = label->AddComponent<ww::Text>();
                text->fontSize = 56;
                text->outlineWidth = 3;
                // Amounts run from 1000 to 1259, so each label has four digits inside its colour
                // tag.
                text->SetText("GOLD <color=#FFD040>" + std::to_string(1000 + i * 37) + "</color>");
            }
        }
    }
    // Static because the constructor calls it to initialise engine, before the Hud is complete.
    static ww::EngineConfig Config() {
        ww::EngineConfig c;
        c.screen.width = 1080;
        c.screen.height = 1920;
        return c;
    }
};

void BM_HudBuildBatches(benchmark::State& state) {
    Hud hud;
    (void)ww::UISystem::BuildBatches(hud.engine);  // warm the glyph atlas
    // DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
    for (auto _ : state) benchmark::DoNotOptimize(ww::UISystem::BuildBatches(hud.engine));
}
BENCHMARK(BM_HudBuildBatches)->Unit(benchmark::kMicrosecond);

void BM_HudRaycast(benchmark::State& state) {
    Hud hud;
    // The middle of the 1080 x 1920 screen, level with the panels of i = 4, whose height fraction
    // is 0.1 + 0.4 = 0.5.
    for (auto _ : state) benchmark::DoNotOptimize(ww::UI::IsPointerOverUI(hud.engine, {540, 960}));
}
BENCHMARK(BM_HudRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return ww::bench::RunWithSummary(argc, argv,
                                     "HUD frame: the pointer hit test read against building the HUD's geometry",
                                     {{"BM_HudBuildBatches", ""}, {"BM_HudRaycast", "BM_HudBuildBatches"}});
}
