#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ww {
namespace {

// Its own font, so that the shared default font's atlas stays as other tests expect it.
class FontAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = Font::FindFile("DejaVu Sans:bold");
        if (path.empty()) GTEST_SKIP() << "no system font";
        font = Font::Load(path);
        ASSERT_TRUE(font);
    }

    // Summed coverage of the glyph's rectangle as its page texture holds it now.
    static long Coverage(const GlyphImage& g) {
        const std::vector<std::uint8_t>& px = g.page->Pixels();
        const int w = g.page->Width();
        const int x0 = static_cast<int>(std::lround(g.uv.x * w)), y0 = static_cast<int>(std::lround(g.uv.y * w));
        long sum = 0;
        for (int y = y0; y < y0 + static_cast<int>(g.size.y); ++y) {
            for (int x = x0; x < x0 + static_cast<int>(g.size.x); ++x) {
                sum += px[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
            }
        }
        return sum;
    }

    std::shared_ptr<Font> font;
};

TEST_F(FontAtlas, GlyphsReachTheirPageAtTheFlush) {
    const GlyphImage a = font->Glyph(U'A', 48);
    ASSERT_TRUE(a.page);
    EXPECT_EQ(Coverage(a), 0) << "pixels wait for the flush";
    font->FlushAtlas();
    EXPECT_GT(Coverage(a), 0);
    EXPECT_FALSE(font->Glyph(U' ', 48).page) << "a space has no pixels";
}

// Pictures painted on the CPU take their glyphs past the atlas: the same pixels, rows the same
// way up, and the atlas left alone.
TEST_F(FontAtlas, AGlyphRasterisedOnItsOwnHasTheAtlasPixelsAndLeavesTheAtlasAlone) {
    const struct {
        char32_t codepoint;
        int pixelSize;
    } cases[] = {{U'7', 60}, {U'g', 33}, {U'W', 512}, {U'Q', 900}, {0x1F600, 40}, {U' ', 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.codepoint));
        const GlyphBitmap own = font->RasteriseGlyph(c.codepoint, c.pixelSize);
        EXPECT_TRUE(font->AtlasPages().empty());
        std::shared_ptr<Font> other = Font::Load(font->Name());
        const GlyphImage placed = other->Glyph(c.codepoint, c.pixelSize);
        other->FlushAtlas();
        ASSERT_EQ(own.width, static_cast<int>(placed.size.x));
        ASSERT_EQ(own.height, static_cast<int>(placed.size.y));
        EXPECT_EQ(own.offset, placed.offset);
        if (!placed.page) {
            EXPECT_TRUE(own.coverage.empty());
            continue;
        }
        const int pw = placed.page->Width();
        const int x0 = static_cast<int>(std::lround(placed.uv.x * pw)),
                  y0 = static_cast<int>(std::lround(placed.uv.y * pw));
        int differing = 0;
        for (int y = 0; y < own.height; ++y) {
            for (int x = 0; x < own.width; ++x) {
                const std::uint8_t atlas =
                    placed.page->Pixels()[(static_cast<std::size_t>(y0 + y) * pw + x0 + x) * 4 + 3];
                differing += own.coverage[static_cast<std::size_t>(y * own.width + x)] == atlas ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(FontAtlas, GlyphsTakenBeforeTheAtlasStartsOverStillDraw) {
    // A text may be half laid out when the atlas fills; the quads it already holds point at
    // the old pages, which must still get their pixels.
    const GlyphImage first = font->Glyph(U'A', 512);
    ASSERT_TRUE(first.page);
    const std::shared_ptr<Texture> firstPage = font->AtlasPages().front();
    bool startedOver = false;
    for (char32_t c = U'B'; c <= U'z' && !startedOver; ++c) {
        (void)font->Glyph(c, 512);
        startedOver = font->AtlasPages().front() != firstPage;
    }
    ASSERT_TRUE(startedOver) << "the letters at 512 pixels should overflow " << Font::kMaxPages << " pages";
    font->FlushAtlas();
    EXPECT_GT(Coverage(first), 0);
}

}  // namespace
}  // namespace ww
