// Multisampling: how many samples the frame gets, what they do to an edge, and every way a frame
// reaches the window and the read-back with and without them.

#include "GpuFixture.h"

#include "engine/render/GLDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Primitives.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace ww::test {
namespace {

// Each row is checked on its own with EXPECT_EQ, and the renderer string is the failure message,
// so one wrong verdict names its row and does not hide the others.
TEST(SoftwareRenderer, IsKnownByItsRendererString) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"Adreno (TM) 640", false},
        {"Mali-G78", false},
        {"Apple A15 GPU", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GLDevice::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

class Multisample : public GpuTest {
protected:
    // The cast is unchecked. It holds because the fixture makes its renderer with
    // Renderer::CreateGL; another kind of device here would be undefined behaviour.
    GLDevice& gl() { return static_cast<GLDevice&>(renderer->Device()); }

    // A white cube turned on black: its outline runs across pixels at slants.
    void AddTurnedCube() {
        // The default clear colour, opaque black, is what BlendedEdgePixels counts against: with
        // white on black, a grey value means partial coverage.
        AddCamera();
        SceneObject* o = engine->CreateObject("Cube");
        o->SetPosition({0, 0, -5});
        o->SetLocalEulerAngles({20.0f, 35.0f, 15.0f});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = MakeCube(1.5f);
        r->material = Material::Create("Unlit");
    }
    // Pixels that are neither the cube nor the background: only samples make them.
    int BlendedEdgePixels() {
        const std::vector<std::uint8_t> px = renderer->ReadFramePixels();
        int blended = 0;
        // Red alone is enough because the picture is grey throughout. With four samples weighted
        // evenly, a pixel one quarter covered is near 64 and one three quarters covered near 191,
        // both inside the limits. An empty read-back never enters the loop and gives 0.
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) blended += px[i] > 24 && px[i] < 231 ? 1 : 0;
        return blended;
    }
};

TEST_F(Multisample, EveryRendererStartsMultisampledAndOtherSamplesCanBeAskedFor) {
    // With the variable set, the default of 4 checked below need not hold, so the whole test is
    // skipped.
    if (std::getenv("WW_MSAA")) {
        GTEST_SKIP() << "WW_MSAA sets the samples for this run";
    }
    int maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The default can only be expected where the driver offers four samples. It is read before any
    // SetMsaaSamples call, which would replace it.
    if (maxSamples >= 4) {
        EXPECT_EQ(gl().MsaaSamples(), 4) << "software rasterisers included: the picture is the same everywhere";
    }
    AddTurnedCube();
    // The request may not be met, so the value is read back: 0 means no multisampling, and the
    // test skips instead of failing.
    gl().SetMsaaSamples(4);
    if (gl().MsaaSamples() == 0) {
        GTEST_SKIP() << "the driver has no 4x MSAA";
    }
    EXPECT_EQ(gl().MsaaSamples(), 4);
    engine->RunFrames(1);
    EXPECT_GT(BlendedEdgePixels(), 20) << "samples soften the slanted edges";
    // The middle of the cube covers this pixel with all its samples, so averaging them must leave
    // pure white.
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2), glm::ivec4(255, 255, 255, 255));

    gl().SetMsaaSamples(0);
    EXPECT_EQ(gl().MsaaSamples(), 0);
    EXPECT_TRUE(renderer->ReadFramePixels().empty()) << "the last frame went with its buffers";
    // A new frame is needed before the next reads, since the old one is gone. Without it the
    // blended count would be 0 for lack of pixels, not for lack of samples.
    engine->RunFrames(1);
    EXPECT_EQ(BlendedEdgePixels(), 0);
    // Guards the zero count above: on an empty read-back FramePixel gives -1 in each channel,
    // which fails here.
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2), glm::ivec4(255, 255, 255, 255));
}

// With and without samples, filling the window or between bars, with a 2D layer or without, on
// a desktop and on an ES context (whose window may have another format than the frame's, which
// ES forbids a multisampled copy across): the frame reads back whole, the 3D part under the 2D
// layer, and the window shows the same.
struct PathCase {
    const char* name;
    int samples;
    bool letterboxed;
    bool overlay;
    bool gles = false;
};

class FramePath : public Multisample, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FramePath, ReadsBackTheFrameItDrew) {
    const PathCase& c = GetParam();
    if (c.gles && !Open(true)) {
        GTEST_SKIP() << "no OpenGL ES context here";
    }
    if (c.letterboxed) {
        SDL_SetWindowSize(window->Native(), 2 * kHeight, kHeight);
        SDL_PumpEvents();
        ASSERT_TRUE(window->PollEvents(*engine));
    }
    gl().SetMsaaSamples(c.samples);
    if (c.samples > 0 && gl().MsaaSamples() == 0) {
        GTEST_SKIP() << "the driver has no MSAA";
    }
    AddCamera(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    SceneObject* o = engine->CreateObject("Cube");
    o->SetPosition({0, 0, -3});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = MakeCube(1.0f);
    r->material = Material::Create("Unlit");
    r->material->SetColor("_Color", glm::vec4(1, 0, 0, 1));
    struct Submitter : EngineSystem {
        void Update(Engine& e, float) override {
            const glm::vec4 blue(0, 0, 1, 1);
            ScreenBatch b;
            b.vertices = {{{0, 0}, {0, 0}, blue}, {{8, 0}, {1, 0}, blue}, {{8, 8}, {1, 1}, blue},
                          {{0, 0}, {0, 0}, blue}, {{8, 8}, {1, 1}, blue}, {{0, 8}, {0, 1}, blue}};
            Overlay2D::Of(e).Submit(std::move(b));
        }
    } submitter;
    if (c.overlay) engine->AddSystem(&submitter);
    engine->RunFrames(2);
    if (c.overlay) engine->RemoveSystem(&submitter);

    const int w = renderer->FrameWidth(), h = renderer->FrameHeight();
    EXPECT_EQ(w, engine->screen().width);
    EXPECT_EQ(FramePixel(w / 2, h / 2), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(FramePixel(w - 1, h - 1), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(FramePixel(2, 2), c.overlay ? glm::ivec4(0, 0, 255, 255) : glm::ivec4(0, 255, 0, 255));
    // A hidden window resized keeps its old back buffer under Xvfb: only the window that the
    // picture fills can be read.
    if (c.letterboxed) return;
    EXPECT_EQ(glm::ivec3(WindowPixel(w / 2, h / 2)), glm::ivec3(255, 0, 0)) << "the window shows the frame";
    EXPECT_EQ(glm::ivec3(WindowPixel(w - 1, h - 1)), glm::ivec3(0, 255, 0));
    EXPECT_EQ(glm::ivec3(WindowPixel(2, 2)), c.overlay ? glm::ivec3(0, 0, 255) : glm::ivec3(0, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FramePath,
    ::testing::Values(PathCase{"single_window", 0, false, false}, PathCase{"single_window_2d", 0, false, true},
                      PathCase{"single_bars", 0, true, false}, PathCase{"single_bars_2d", 0, true, true},
                      PathCase{"msaa_window", 4, false, false}, PathCase{"msaa_window_2d", 4, false, true},
                      PathCase{"msaa_bars", 4, true, false}, PathCase{"msaa_bars_2d", 4, true, true},
                      PathCase{"es_msaa_window", 4, false, false, true},
                      PathCase{"es_msaa_window_2d", 4, false, true, true},
                      PathCase{"es_msaa_bars", 4, true, false, true},
                      PathCase{"es_single_window", 0, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ww::test
