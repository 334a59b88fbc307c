// Draws UI through the GL renderer under Xvfb and reads the frame back.

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include "engine/render/GLDebugOutput.h"

#include <algorithm>

namespace ww {
namespace {

// Fixture that owns a hidden 270 x 480 window, a GL renderer and a non-headless engine, so each
// test can tick a frame and then read its pixels back. The tests add their UI under canvasObject
// and sample the frame at points worked out from the screen or the UI geometry.
class UIGpu : public ::testing::Test {
protected:
    // Builds from the outside in: the renderer needs the window, and the engine takes its screen
    // from that window before the canvas exists. The two ASSERTs end the setup early, before a
    // null window or renderer could be dereferenced.
    void SetUp() override {
        WindowConfig wc;
        wc.title = "ui gpu test";
        wc.width = 270;
        wc.height = 480;
        wc.hidden = true;
        window = Window::Create(wc);
        ASSERT_NE(window, nullptr) << "no GL window (is the test running under xvfb-run?)";
        renderer = Renderer::CreateGL(*window);
        ASSERT_NE(renderer, nullptr);
        EngineConfig ec;
        ec.fixedFrameTime = 1.0f / 60.0f;
        ec.headless = false;
        engine = std::make_unique<Engine>(ec);
        window->FillScreen(engine->screen());
        // The UI system is registered ahead of the renderer; both are added as plain pointers, so
        // they must stay alive as long as the engine uses them.
        engine->AddSystem(&ui);
        engine->AddSystem(renderer.get());
        SceneObject* cam = engine->CreateObject("Main Camera");
        // Opaque black, so the tests can take near-zero channels as background and work out blends
        // against zero.
        cam->AddComponent<Camera>()->clearColor = {0, 0, 0, 1};
        canvasObject = engine->CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // Releases in reverse order of creation: the engine first, since it holds pointers to the
    // renderer and the UI system, then the renderer while its window still exists. The error count
    // is compared last, so GL errors raised during the release count too.
    void TearDown() override {
        engine.reset();
        renderer.reset();
        window.reset();
        EXPECT_EQ(GLDebugErrorCount(), glErrorsBefore_) << "GL errors in this test (see the log)";
    }
    // Taken when the fixture is constructed, before SetUp, so the comparison in TearDown covers
    // setup as well and ignores errors counted by earlier tests.
    int glErrorsBefore_ = GLDebugErrorCount();

    // Frame pixel at (x, y) from the bottom left, 0..255.
    glm::ivec4 PixelAt(const std::vector<std::uint8_t>& frame, glm::vec2 p) const {
        // Clamping keeps a point on or past the edge inside the buffer: with a width of 270, x =
        // 270 reads column 269.
        const int x = std::clamp(static_cast<int>(p.x), 0, renderer->FrameWidth() - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, renderer->FrameHeight() - 1);
        // Four bytes per pixel, rows stored bottom first: at width 270, pixel (2, 2) starts at
        // byte (2 * 270 + 2) * 4 = 2168.
        const std::size_t i = (static_cast<std::size_t>(y) * renderer->FrameWidth() + x) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    // Centre of the glyph quads drawn in one colour, from this frame's UI geometry.
    static glm::vec2 CentreOfColour(const std::vector<ScreenBatch>& batches, const glm::vec4& color) {
        // Inverted bounds, so the first matching vertex replaces both. If no vertex matches, they
        // average to (0, 0), and the caller samples the bottom left corner pixel.
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (const ScreenBatch& b : batches) {
            for (const ScreenVertex& v : b.vertices) {
                // All four channels must match within 0.001, so alpha counts too.
                if (glm::all(glm::lessThan(glm::abs(v.color - color), glm::vec4(1e-3f)))) {
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                }
            }
        }
        return (lo + hi) * 0.5f;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    UISystem ui;
    std::unique_ptr<Engine> engine;
    SceneObject* canvasObject = nullptr;
};

// One label with three block glyphs, the first in the text's own colour and the others in tag
// colours. Each is sampled at the centre of its own quad, so the test does not depend on the
// font's advance widths.
TEST_F(UIGpu, ColourTagDrawsThatColour) {
    if (!Font::Default()) GTEST_SKIP() << "no system font";
    SceneObject* label = engine->CreateObject("Label", canvasObject);
    label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {1000, 400});
    Text* text = label->AddComponent<Text>();
    text->fontSize = 240;
    text->color = {1, 1, 1, 1};
    // Full blocks give solid areas to sample in the middle of each glyph.
    text->SetText("\xE2\x96\x88<color=#FF0000>\xE2\x96\x88</color><color=#00FF00>\xE2\x96\x88</color>");

    engine->Tick(0.0f);
    const std::vector<std::uint8_t> frame = renderer->ReadFramePixels();
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(renderer->FrameWidth()) * renderer->FrameHeight() * 4);
    // Built after the tick from the same unchanged scene, so the vertex positions match the frame
    // just read.
    const auto batches = UISystem::BuildBatches(*engine);

    const glm::ivec4 white = PixelAt(frame, CentreOfColour(batches, {1, 1, 1, 1}));
    const glm::ivec4 red = PixelAt(frame, CentreOfColour(batches, {1, 0, 0, 1}));
    const glm::ivec4 green = PixelAt(frame, CentreOfColour(batches, {0, 1, 0, 1}));
    // The margins of 10 leave room for small rounding in the blend while still telling full
    // channels from empty ones.
    EXPECT_GE(white.r, 245);
    EXPECT_GE(white.g, 245);
    EXPECT_GE(white.b, 245);
    EXPECT_GE(red.r, 245);
    EXPECT_LE(red.g, 10);
    EXPECT_LE(red.b, 10);
    EXPECT_LE(green.r, 10);
    EXPECT_GE(green.g, 245);
    EXPECT_LE(green.b, 10);
    const glm::ivec4 corner = PixelAt(frame, {2, 2});
    EXPECT_LE(corner.r + corner.g + corner.b, 10) << "the clear colour stays around the text";
}

// A camera marked overUI draws after the 2D layer: its objects show over a picture that covers
// the screen; the same camera without the mark is covered by it.
TEST_F(UIGpu, ACameraOverTheUIDrawsAboveIt) {
    constexpr int kLifted = 12;
    SceneObject* cover = engine->CreateObject("Cover", canvasObject);
    cover->AddComponent<RectTransform>()->Stretch(0.0f, 0.0f, 0.0f, 0.0f);
    cover->AddComponent<Image>()->color = {0, 0, 1, 1};
    // Runs while the main camera is the only one, so the search cannot pick the second camera.
    // Clearing bit 12 means the box can reach the frame only through the camera created below.
    engine->FindObjectOfType<Camera>()->cullingMask = ~(1u << kLifted);
    SceneObject* box = engine->CreateObject("Box");
    box->SetPosition({0.0f, 0.0f, -4.0f});
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = MakeCube(1.0f);
    r->material = Material::Create("Unlit");
    box->SetLayer(kLifted);
    auto* over = engine->CreateObject("Over Camera")->AddComponent<Camera>();
    over->isMain = false;
    over->depth = 1;
    over->cullingMask = 1u << kLifted;
    // The same scene is drawn twice and only the flag changes, so a different centre pixel can
    // come only from overUI.
    for (const bool overUI : {true, false}) {
        SCOPED_TRACE(overUI ? "over the UI" : "under it");
        over->overUI = overUI;
        engine->Tick(1.0f / 60.0f);
        const std::vector<std::uint8_t> frame = renderer->ReadFramePixels();
        ASSERT_FALSE(frame.empty());
        const glm::ivec4 centre = PixelAt(frame, {renderer->FrameWidth() * 0.5f, renderer->FrameHeight() * 0.5f});
        // The box shows as pure white when it is drawn over the picture; otherwise the centre
        // keeps the picture's opaque blue.
        EXPECT_EQ(centre, overUI ? glm::ivec4(255, 255, 255, 255) : glm::ivec4(0, 0, 255, 255));
    }
}

// A half-filled, half-transparent bar is sampled on both sides of its middle, which checks
// blending and the cut-off in one frame.
TEST_F(UIGpu, ImagesBlendOverTheSceneAndFillBarsStopAtTheirAmount) {
    SceneObject* bar = engine->CreateObject("Bar", canvasObject);
    bar->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {800, 200});
    Image* image = bar->AddComponent<Image>();
    image->color = {0, 0, 1, 0.5f};
    image->fillAmount = 0.5f;

    engine->Tick(0.0f);
    const std::vector<std::uint8_t> frame = renderer->ReadFramePixels();
    ASSERT_FALSE(frame.empty());
    // Offsets in canvas units must be scaled to pixels. At a scale of 0.25 the 800-unit bar is 200
    // pixels wide, and the samples lie 50 pixels left and right of the centre, each in the middle
    // of its half.
    const float scale = canvasObject->GetComponent<Canvas>()->ScaleFactor();
    const glm::vec2 centre{engine->screen().width * 0.5f, engine->screen().height * 0.5f};
    const glm::ivec4 filled = PixelAt(frame, centre + glm::vec2(-200 * scale, 0));
    const glm::ivec4 empty = PixelAt(frame, centre + glm::vec2(200 * scale, 0));
    // Alpha 0.5 over black gives 0.5 * 255 = 127.5, hence 128 with a small tolerance.
    EXPECT_NEAR(filled.b, 128, 6) << "half-transparent blue over black";
    EXPECT_LE(filled.r + filled.g, 6);
    EXPECT_LE(empty.r + empty.g + empty.b, 6) << "beyond the fill amount";
}

}  // namespace
}  // namespace ww
