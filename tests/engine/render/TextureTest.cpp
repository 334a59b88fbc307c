// Textures and render textures on the CPU side and on the null backend.

#include "HeadlessFixture.h"

#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace ww::test {
namespace {

// Checks textures as plain pixel buffers, then render textures through the Graphics calls on a
// backend that needs no GPU. Pixels are RGBA bytes with row 0 at the bottom, and version counters
// tell of changes. The render texture tests clear or copy into a target and read the bytes back,
// which works because contents are kept in memory. Failures come back as false plus an error line,
// so several tests capture the log and count errors.
TEST(Texture, KeepsPixelsAndReadsThemBottomUp) {
    std::vector<std::uint8_t> px = {255, 0, 0,   255, 0,  255, 0,  255,  // row 0 (bottom)
                                    0,   0, 255, 255, 10, 20,  30, 40};  // row 1
    auto t = Texture::FromPixels(2, 2, px);
    EXPECT_EQ(t->Width(), 2);
    EXPECT_EQ(t->Pixels(), px);
    // Pixel (x, y) starts at byte (y * 2 + x) * 4 here, so (1, 0) is bytes 4 to 7, green, and (0,
    // 1) is bytes 8 to 11, blue.
    EXPECT_EQ(t->GetPixel(1, 0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(t->GetPixel(0, 1), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(t->GetPixel(2, 0), glm::vec4(0.0f)) << "outside reads transparent black";
    EXPECT_FALSE(t->WrapRepeat());
}

TEST(Texture, WrongSizedBuffersAreLoggedAndNeverLeaveABrokenTexture) {
    SetLogToStderr(false);
    LogCapture log;
    // A 2x2 texture needs 16 bytes and gets 4. Creation fills up the buffer and keeps the bytes
    // given, so the first pixel survives.
    auto padded = Texture::FromPixels(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(padded->Pixels().size(), 16u);
    EXPECT_EQ(padded->GetPixel(0, 0), glm::vec4(1, 2, 3, 4) / 255.0f);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 1);

    const auto version = padded->PixelVersion();
    // Unlike creation, a later SetPixels of the wrong size changes nothing: pixels and version
    // both stay, and one more error is logged.
    padded->SetPixels({9, 9, 9});
    EXPECT_EQ(padded->PixelVersion(), version) << "ignored";
    EXPECT_EQ(padded->GetPixel(0, 0), glm::vec4(1, 2, 3, 4) / 255.0f);
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 2);

    // Zero and negative sizes are both raised to 1, which leaves a single pixel of 4 bytes.
    auto tiny = Texture::FromPixels(0, -3, {});
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    EXPECT_EQ(tiny->Pixels().size(), 4u);
    SetLogToStderr(true);
}

// Every byte gets its channel, whole pixels and a buffer that ends inside a pixel alike.
TEST(Texture, FillWritesTheColourIntoEveryPixelAndATail) {
    const glm::vec4 colour(1.0f, 0.0f, 128.0f / 255.0f, 64.0f / 255.0f);
    const std::uint8_t bytes[4] = {255, 0, 128, 64};
    // The sizes cover an empty buffer, less than one pixel, exactly one, 17 whole pixels (68
    // bytes), and 17 pixels with 2 bytes left over (70).
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{4 * 17}, std::size_t{4 * 17 + 2}}) {
        // Prefilled with 7, which is none of the expected bytes, so a byte the fill skips is
        // noticed.
        std::vector<std::uint8_t> px(size, 7);
        FillRgba8(px, colour);
        ASSERT_EQ(px.size(), size);
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(px[i], bytes[i % 4]) << "byte " << i << " of " << size;
    }
}

TEST(Texture, ChangesBumpTheVersionsTheBackendUploadsBy) {
    auto t = Texture::Solid(4, 4, glm::vec4(1, 0.5f, 0, 1));
    // Half of 255 is 127.5, stored rounded up as 128, so reading back gives 128 / 255 and not 0.5.
    EXPECT_EQ(t->GetPixel(3, 3), glm::vec4(1, 128 / 255.0f, 0, 1));
    const auto pixels = t->PixelVersion();
    const auto sampler = t->SamplerVersion();
    t->SetWrapRepeat(false);  // unchanged
    EXPECT_EQ(t->SamplerVersion(), sampler);
    t->SetWrapRepeat(true);
    EXPECT_EQ(t->SamplerVersion(), sampler + 1);
    // 4 * 4 pixels of 4 bytes make 64, the exact size SetPixels demands. Pixels and wrap mode have
    // separate counters, so changing one does not mark the other as changed.
    t->SetPixels(std::vector<std::uint8_t>(64, 0));
    EXPECT_EQ(t->PixelVersion(), pixels + 1);
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class NullRenderTexture : public HeadlessRenderTest {};

TEST_F(NullRenderTexture, ClearsAndCopiesKeepTheirContentsOnTheCpu) {
    auto paint = RenderTexture::Make(16, 16);
    auto target = RenderTexture::Make(16, 16);
    EXPECT_TRUE(paint->IsCreated());
    EXPECT_TRUE(paint->ColorTexture()->WrapRepeat()) << "render textures repeat by default";
    EXPECT_EQ(paint->ReadPixel(3, 3), glm::vec4(0.0f));

    // The clear-then-copy sequence that resets a paint texture.
    RenderTexture* remembered = Graphics::ActiveRenderTarget();
    ASSERT_TRUE(Graphics::SetRenderTarget(target.get()));
    ASSERT_TRUE(Graphics::Clear(glm::vec4(1, 1, 1, 0)));
    // Puts back whatever target was active before, possibly none, so the clear does not redirect
    // later drawing.
    ASSERT_TRUE(Graphics::SetRenderTarget(remembered));
    EXPECT_EQ(Graphics::ActiveRenderTarget(), remembered);
    ASSERT_TRUE(Graphics::CopyTexture(*target, *paint));
    for (int y : {0, 15}) {
        for (int x : {0, 7, 15}) EXPECT_EQ(paint->ReadPixel(x, y), glm::vec4(1, 1, 1, 0));
    }
    // Read before the second copy below. Clearing and switching targets do not count as copies.
    EXPECT_EQ(device().Counters().copies, 1);

    auto source = Texture::Solid(16, 16, glm::vec4(0, 0, 1, 1));
    ASSERT_TRUE(Graphics::CopyTexture(*source, *paint));
    EXPECT_EQ(paint->ReadPixels(), source->Pixels());
}

TEST_F(NullRenderTexture, ScaledCopyPicksNearestTexels) {
    std::vector<std::uint8_t> px(2 * 2 * 4, 0);
    // Each of the 2x2 texels covers a 4x4 block of the 8x8 target. So (1, 1) reads the bottom
    // left, (6, 6) the top right, and (6, 1) the bottom right, which was left at zero. Blending
    // between texels would give in-between values.
    px[0] = 255;          // bottom left red
    px[3 * 4 + 1] = 255;  // top right green
    auto source = Texture::FromPixels(2, 2, px);
    auto big = RenderTexture::Make(8, 8);
    ASSERT_TRUE(Graphics::CopyTexture(*source, *big));
    EXPECT_EQ(big->ReadPixel(1, 1).r, 1.0f);
    EXPECT_EQ(big->ReadPixel(6, 6).g, 1.0f);
    EXPECT_EQ(big->ReadPixel(6, 1), glm::vec4(0.0f));
}

TEST_F(NullRenderTexture, ReleasedTexturesAreRefusedAndOwnNothing) {
    auto rt = RenderTexture::Make(8, 8, true);
    // Filled with white so that the zero read after Create proves the old contents were not
    // brought back.
    Graphics::Clear(*rt, glm::vec4(1));
    ASSERT_TRUE(Graphics::SetRenderTarget(rt.get()));
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(Graphics::ActiveRenderTarget(), nullptr) << "releasing the active target falls back to the frame";
    EXPECT_TRUE(rt->ReadPixels().empty());
    EXPECT_TRUE(rt->ColorTexture()->Pixels().empty());
    rt->Release();  // twice is harmless

    // Capture starts here so that only the three refused calls below are counted. A released
    // texture is refused as target, as copy destination and as copy source, with one error each.
    LogCapture log;
    auto other = RenderTexture::Make(8, 8);
    EXPECT_FALSE(Graphics::SetRenderTarget(rt.get()));
    EXPECT_FALSE(Graphics::CopyTexture(*other, *rt));
    EXPECT_FALSE(Graphics::CopyTexture(*rt, *other));
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 3);

    // The size outlives Release, so Create needs no arguments to make the 8x8 storage again.
    ASSERT_TRUE(rt->Create());
    EXPECT_EQ(rt->Width(), 8);
    EXPECT_EQ(rt->ReadPixel(0, 0), glm::vec4(0.0f)) << "made again empty";
}

TEST_F(NullRenderTexture, OneMegatexelPaintTextureHasItsFullSize) {
    auto copy = RenderTexture::Make(1024, 1024);
    EXPECT_EQ(copy->Width(), 1024);
    EXPECT_EQ(copy->ReadPixels().size(), 1024u * 1024u * 4u);
}

TEST(GraphicsWithoutRenderer, EveryCallFailsWithAnErrorLine) {
    SetLogToStderr(false);
    // A plain test with no fixture, so it must first be sure that no renderer is alive; with one,
    // the calls below could succeed.
    ASSERT_EQ(Renderer::Current(), nullptr);
    auto rt = RenderTexture::Make(4, 4);
    EXPECT_TRUE(rt->IsCreated()) << "made before any renderer; its GPU side follows on first use";
    LogCapture log;
    EXPECT_FALSE(Graphics::SetRenderTarget(rt.get()));
    EXPECT_FALSE(Graphics::Clear(*rt, glm::vec4(1)));
    EXPECT_FALSE(Graphics::CopyTexture(*rt, *rt));
    EXPECT_EQ(log.CountContaining("no renderer exists"), 3);
    SetLogToStderr(true);
}

}  // namespace
}  // namespace ww::test
