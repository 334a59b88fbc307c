// Render textures, texture-space drawing, GPU copies, dynamic mesh uploads, screenshots and
// shader portability, read back from the GPU.

#include "GpuFixture.h"

#include "engine/render/GLDevice.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDemo.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <filesystem>

#include <unistd.h>

namespace ww::test {
namespace {

// Places every vertex at its first texture coordinate, as texture-space painting does; writes
// the old paint (swizzled, to prove it was read) plus the brush colour.
void RegisterUvShader() {
    ShaderDef def;
    def.name = "Test/UvSpace";
    ShaderPass pass;
    // The winding on the target follows the texture coordinates, not the mesh's shape, so neither
    // side may be culled.
    pass.cull = CullMode::None;
    // Every vertex gets depth 0, and what is painted must not hang on a depth buffer.
    pass.depthTest = false;
    pass.depthWrite = false;
    // Texture coordinates 0..1 are stretched to clip space -1..1, so the draw covers the texels
    // its coordinates name: 0.25 becomes -0.5, a quarter of the way across the target.
    pass.vertexSource = R"(
in vec3 a_position;
in vec2 a_uv0;
out vec2 v_uv;
void main() {
    v_uv = a_uv0;
    gl_Position = vec4(a_uv0 * 2.0 - 1.0, 0.0, 1.0);
}
)";
    // The brush is added in the shader, alpha included, so a brush with alpha 0 keeps the old
    // paint's alpha.
    pass.fragmentSource = R"(
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _BrushColor;
out vec4 fragColor;
void main() {
    vec4 old = texture(_MainTex, v_uv);
    fragColor = vec4(old.b, old.r, old.g, old.a) + _BrushColor;
}
)";
    def.passes.push_back(pass);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(ShaderLibrary::Register(def));
}

// A quad whose texture coordinates cover [lo, hi]² (its positions do not matter).
std::shared_ptr<Mesh> UvQuad(float lo, float hi) {
    auto mesh = Mesh::Create("uv quad");
    mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // One coordinate for each position, in the same corner order; the two lists must stay the same
    // length.
    mesh->SetUV0({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Fills an RGBA image whose channels each change at their own pace, so a shifted row or swapped
// channel shows up in a comparison.
std::vector<std::uint8_t> Pattern(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        // The cast keeps the low byte, so values wrap: pixel 37 gives 259, stored as 3. Blue wraps
        // in the same way once i passes 255.
        px[static_cast<std::size_t>(i * 4)] = static_cast<std::uint8_t>(i * 7);
        px[static_cast<std::size_t>(i * 4 + 1)] = static_cast<std::uint8_t>(i / 3);
        px[static_cast<std::size_t>(i * 4 + 2)] = static_cast<std::uint8_t>(255 - i);
        // Alpha runs from 128 to 227, so a copy that forces it to 0 or 255 is caught.
        px[static_cast<std::size_t>(i * 4 + 3)] = static_cast<std::uint8_t>(128 + i % 100);
    }
    return px;
}

TEST_F(GpuTest, TextureSpaceDrawWritesExactlyTheTexelsUnderTheUvs) {
    RegisterUvShader();
    constexpr int kSize = 64;
    auto paint = RenderTexture::Make(kSize, kSize);
    auto target = RenderTexture::Make(kSize, kSize);
    // Old paint: pure red everywhere.
    ASSERT_TRUE(Graphics::Clear(*paint, glm::vec4(1, 0, 0, 1)));
    // White with alpha 0 differs from anything the brush writes, so untouched texels can be told
    // apart.
    ASSERT_TRUE(Graphics::Clear(*target, glm::vec4(1, 1, 1, 0)));
    Material brush("Test/UvSpace");
    // The shader reads `paint` while drawing into `target`: in GL, sampling the texture being
    // drawn to gives undefined results. That is why the result is copied back afterwards.
    brush.SetTexture("_MainTex", *paint);
    brush.SetColor("_BrushColor", glm::vec4(0, 0, 0.25f, 0));
    auto mesh = UvQuad(0.25f, 0.75f);

    // The active target is shared state, so it is remembered and put back after the draw.
    RenderTexture* remembered = Graphics::ActiveRenderTarget();
    ASSERT_TRUE(Graphics::SetRenderTarget(target.get()));
    // DrawMeshNow is given no material; it draws with the pass set here, into the target set just
    // before.
    ASSERT_TRUE(brush.SetPass(0));
    ASSERT_TRUE(Graphics::DrawMeshNow(*mesh));
    ASSERT_TRUE(Graphics::SetRenderTarget(remembered));
    ASSERT_TRUE(Graphics::CopyTexture(*target, *paint));

    const std::vector<std::uint8_t> px = paint->ReadPixels();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kSize * kSize * 4));
    int inside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::uint8_t* p = &px[static_cast<std::size_t>((y * kSize + x) * 4)];
            // On 64 texels, 0.25 and 0.75 fall at 16 and 48. Texel centres lie at half positions,
            // so 16 (16.5) is the first one covered and 47 (47.5) the last.
            const bool under = x >= 16 && x < 48 && y >= 16 && y < 48;
            if (under) {
                // red (1,0,0) read and swizzled to (0,1,0), plus the brush's blue.
                ASSERT_EQ(p[0], 0) << x << "," << y;
                ASSERT_EQ(p[1], 255) << x << "," << y;
                // 0.25 * 255 is 63.75, hence 64 with room for rounding.
                ASSERT_NEAR(p[2], 64, 1) << x << "," << y;
                ++inside;
            } else {
                ASSERT_EQ(glm::ivec4(p[0], p[1], p[2], p[3]), glm::ivec4(255, 255, 255, 0)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(inside, 32 * 32);
}

// The pixels go from texture to render texture to render texture, and each step is compared with
// the source's own pixels, so a failure shows which copy went wrong.
TEST_F(GpuTest, CopiesMatchTheSourceTexelForTexel) {
    constexpr int kW = 37, kH = 23;  // odd sizes catch row-alignment slips
    auto source = Texture::FromPixels(kW, kH, Pattern(kW, kH), false);
    auto first = RenderTexture::Make(kW, kH);
    auto second = RenderTexture::Make(kW, kH, true);
    ASSERT_TRUE(Graphics::CopyTexture(*source, *first));
    EXPECT_EQ(first->ReadPixels(), source->Pixels());
    ASSERT_TRUE(Graphics::CopyTexture(*first, *second));
    EXPECT_EQ(second->ReadPixels(), source->Pixels());
    EXPECT_EQ(second->ReadPixel(3, 2), source->GetPixel(3, 2));

    // A changed source is uploaded again before the next copy.
    std::vector<std::uint8_t> changed(source->Pixels().size(), 77);
    source->SetPixels(changed);
    // Only `first` gets the new pixels; `second` keeps the pattern, which the last check relies
    // on.
    ASSERT_TRUE(Graphics::CopyTexture(*source, *first));
    EXPECT_EQ(first->ReadPixels(), changed);

    // A released texture must be refused both as destination and as source.
    first->Release();
    EXPECT_FALSE(Graphics::CopyTexture(*second, *first));
    EXPECT_FALSE(Graphics::CopyTexture(*first, *second));
    EXPECT_EQ(second->ReadPixels(), Pattern(kW, kH)) << "a refused copy leaves the destination alone";
}

TEST_F(GpuTest, ReleasedAndRecreatedRenderTextureStartsTransparentBlack) {
    auto rt = RenderTexture::Make(8, 8);
    // Filled with white first, so that old contents surviving the release would show.
    ASSERT_TRUE(Graphics::Clear(*rt, glm::vec4(1, 1, 1, 1)));
    rt->Release();
    // With its storage released there is nothing to read, and the result is empty rather than
    // black.
    EXPECT_TRUE(rt->ReadPixels().empty());
    ASSERT_TRUE(rt->Create());
    EXPECT_EQ(rt->ReadPixel(4, 4), glm::vec4(0.0f));
}

TEST_F(GpuTest, DynamicMeshRebuildsInPlaceAndDrawsTheNewShape) {
    Camera* cam = AddCamera();
    SceneObject* o = engine->CreateObject("Strip");
    auto* r = o->AddComponent<MeshRenderer>();
    r->material = Material::Create("Unlit");
    auto mesh = UvQuad(0, 1);
    mesh->MarkDynamic();
    // Moves the quad's centre to x by replacing all four positions. The count stays the same, so
    // the new data fits the buffers already made.
    auto place = [&](float x) {
        auto& p = mesh->EditPositions();
        p = {{x - 0.5f, -0.5f, -5}, {x + 0.5f, -0.5f, -5}, {x + 0.5f, 0.5f, -5}, {x - 0.5f, 0.5f, -5}};
    };
    place(-1.0f);
    r->mesh = mesh;
    engine->RunFrames(1);
    // Taken after the first frame, so the mesh's first upload is already counted.
    const auto allocations = renderer->Device().Counters().meshAllocations;
    // These are the centres of the quad's two places. It is one unit wide, so at x = -1 it spans
    // -1.5 to -0.5 and never touches the other place.
    const glm::vec3 left = cam->WorldToScreenPoint({-1, 0, -5});
    const glm::vec3 right = cam->WorldToScreenPoint({1, 0, -5});
    EXPECT_EQ(FramePixel(int(left.x), int(left.y)), glm::ivec4(255));

    place(1.0f);
    engine->RunFrames(1);
    EXPECT_EQ(renderer->Device().Counters().meshAllocations, allocations) << "same size: overwritten in place";
    EXPECT_EQ(FramePixel(int(right.x), int(right.y)), glm::ivec4(255));
    // The old place must show the clear colour again, or the first shape is still being drawn.
    EXPECT_EQ(FramePixel(int(left.x), int(left.y)), glm::ivec4(0, 0, 0, 255));

    // Growing past the buffers reallocates once, and the new triangles are drawn.
    auto& p = mesh->EditPositions();
    // Four more vertices put a second quad back at the left place; they take indices 4 to 7.
    p.insert(p.end(), {{-1.5f, -0.5f, -5}, {-0.5f, -0.5f, -5}, {-0.5f, 0.5f, -5}, {-1.5f, 0.5f, -5}});
    mesh->EditTriangles().insert(mesh->EditTriangles().end(), {4, 5, 6, 4, 6, 7});
    // Four texture coordinates no longer match eight positions, so the list is emptied.
    mesh->SetUV0({});
    engine->RunFrames(1);
    // Vertices and indices both grew, yet the counter goes up by one for the mesh.
    EXPECT_EQ(renderer->Device().Counters().meshAllocations, allocations + 1);
    EXPECT_EQ(FramePixel(int(left.x), int(left.y)), glm::ivec4(255));
    EXPECT_EQ(FramePixel(int(right.x), int(right.y)), glm::ivec4(255));
}

TEST_F(GpuTest, ScreenshotIsAPngOfTheFrame) {
    BuildRenderDemo(*engine);
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("ww_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    // This only files the request; the next frame writes the image.
    renderer->RequestScreenshot(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "taken only after the next frame";
    engine->RunFrames(1);
    EXPECT_FALSE(renderer->ScreenshotPending());
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb return RGBA whatever the file holds, so both images can be indexed
    // alike; `channels` receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(data, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, renderer->FrameWidth());
    EXPECT_EQ(h, renderer->FrameHeight());
    EXPECT_EQ(w, window->DrawableWidth());
    // The file's top row is the frame's top row.
    const std::vector<std::uint8_t> frame = renderer->ReadFramePixels();
    const auto at = [&](const std::uint8_t* base, std::size_t i) {
        return glm::ivec4(base[i], base[i + 1], base[i + 2], base[i + 3]);
    };
    const std::size_t fileTop = static_cast<std::size_t>(5) * 4u;
    // PNG rows run from the top and the frame's from the bottom, so the file's row 0 is the
    // frame's row h - 1. At 180 x 320, pixel 5 of that row starts at byte (319 * 180 + 5) * 4 =
    // 229700.
    const std::size_t frameTop = (static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(w) + 5u) * 4u;
    EXPECT_EQ(at(data, fileTop), at(frame.data(), frameTop));
    // stb allocated the pixels, so its own function frees them.
    stbi_image_free(data);

    // The directory "missing" was never made, so the file cannot be opened and the save must
    // return false.
    EXPECT_FALSE(renderer->SaveScreenshot((dir / "missing" / "x.png").string()));
    std::filesystem::remove_all(dir);
}

TEST_F(GpuTest, EveryRegisteredShaderCompilesAsGles3) {
    // TestCompile is called on the GL device itself, so the renderer's general device is cast and
    // the cast checked first.
    auto* gl = dynamic_cast<GLDevice*>(&renderer->Device());
    ASSERT_NE(gl, nullptr);
    for (const std::string& name : ShaderLibrary::Names()) {
        auto def = ShaderLibrary::Find(name);
        for (std::size_t i = 0; i < def->passes.size(); ++i) {
            std::string log;
            // Each pass is compiled with the flag on and off, because one source has to serve
            // both; the compiler's log goes into the failure message.
            EXPECT_TRUE(gl->TestCompile(def->passes[i], true, &log)) << name << " pass " << i << ": " << log;
            EXPECT_TRUE(gl->TestCompile(def->passes[i], false, &log)) << name << " pass " << i << ": " << log;
        }
    }
}

TEST_F(GpuTest, BrokenShaderIsReportedOnceAndSkipped) {
    ShaderDef def;
    def.name = "Test/Broken";
    // The vertex stage is valid; the fragment stage uses the undeclared name `nope`, which makes
    // the compile fail.
    def.passes.push_back(ShaderPass{"void main() { gl_Position = vec4(0.0); }",
                                    "out vec4 fragColor; void main() { fragColor = nope; }"});
    ShaderLibrary::Register(def);
    AddCamera();
    SceneObject* o = engine->CreateObject("Broken");
    // In front of the camera, so the frame has a reason to draw the mesh and meet the broken
    // shader.
    o->SetPosition({0, 0, -4});
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = UvQuad(0, 1);
    r->material = Material::Create("Test/Broken");
    // Started just before the frames, so it counts their messages alone.
    LogCapture log;
    // Three frames tell one report from one per frame: a shader tried and reported anew each time
    // would be logged three times.
    engine->RunFrames(3);
    EXPECT_EQ(log.CountContaining("Shader 'Test/Broken' pass '0' does not compile"), 1);
    // The broken material costs its own draw, not the frame.
    EXPECT_EQ(renderer->FramesDrawn(), 3);
}

}  // namespace
}  // namespace ww::test
