/*
 * Lays out parsed markup in a rectangle and checks where glyphs and sprites land: alignment, line
 * breaks, wrapping, sprite size and colour. Lay feeds ParseRichText into LayoutText with the
 * fixture's font and size, and the tests compare item pens and line widths with values worked out
 * from the font's own metrics, so they hold for whichever system font is found. The last test goes
 * through the Text component instead, which adds the missing sprite warning and the fitting of the
 * font size.
 */
#include "engine/ui/TextLayout.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace ww {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Skipping here also keeps the test body from running, so the tests can use the font without
    // checking it for null.
    void SetUp() override {
        font = Font::Default();
        if (!font) GTEST_SKIP() << "no system font";
    }

    // The callback gives a sprite's width over its height: sprite 0 is twice as wide as tall, and
    // a negative value marks other indices as missing.
    TextLayoutResult Lay(const std::string& markup, glm::vec2 rect, HorizontalAlign h = HorizontalAlign::Left,
                         VerticalAlign v = VerticalAlign::Top, bool wrap = true) {
        TextLayoutSettings s;
        s.fontSize = size;
        s.horizontal = h;
        s.vertical = v;
        s.wordWrap = wrap;
        return LayoutText(*font, ParseRichText(markup), s, rect, [](int i) { return i == 0 ? 2.0f : -1.0f; });
    }

    // Spaces produce no item, so the words of a line come back joined. The cast to char suits
    // ASCII text alone.
    static std::string LineText(const TextLayoutResult& r, int line) {
        std::string out;
        for (const LaidOutItem& it : r.items) {
            if (it.line == line && it.kind == LaidOutItem::Kind::Glyph) out += static_cast<char>(it.codepoint);
        }
        return out;
    }

    std::shared_ptr<Font> font;
    float size = 40.0f;
};

TEST_F(TextLayoutTest, DefaultFontIsABoldSans) {
    EXPECT_NE(font->Name().find("Bold"), std::string::npos) << font->Name();
    EXPECT_GT(font->Ascent(size), 0.0f);
    EXPECT_LT(font->Descent(size), 0.0f);
}

TEST_F(TextLayoutTest, HorizontalAlignment) {
    const glm::vec2 rect{600, 100};
    const float width = Lay("Gold 120", rect).lineWidths[0];
    ASSERT_GT(width, 0.0f);
    struct Case {
        HorizontalAlign align;
        float firstPen;
    };
    // The expected pen is the free room left of the line: none, half or all of 600 - width.
    for (const Case& c : {Case{HorizontalAlign::Left, 0.0f}, Case{HorizontalAlign::Center, (600 - width) / 2},
                          Case{HorizontalAlign::Right, 600 - width}}) {
        const TextLayoutResult r = Lay("Gold 120", rect, c.align);
        ASSERT_EQ(r.items.size(), 7u) << "the space takes room but draws nothing";
        EXPECT_NEAR(r.items.front().pen.x, c.firstPen, 1e-3f);
        // The end of the last glyph's box must meet the end of the measured line, so drawn items
        // and lineWidths agree.
        const LaidOutItem& last = r.items.back();
        EXPECT_NEAR(last.pen.x + last.size.x, c.firstPen + width, 1e-3f);
    }
}

TEST_F(TextLayoutTest, VerticalAlignmentAndLineBreaks) {
    const glm::vec2 rect{600, 400};
    const float ascent = font->Ascent(size), descent = font->Descent(size), lh = font->LineHeight(size);
    const TextLayoutResult top = Lay("A\nB", rect, HorizontalAlign::Left, VerticalAlign::Top);
    ASSERT_EQ(top.LineCount(), 2);
    // Pens sit on the baseline and y grows upwards, so the first baseline lies one ascent below
    // the top edge at 400.
    EXPECT_NEAR(top.items[0].pen.y, 400 - ascent, 1e-3f);
    EXPECT_NEAR(top.items[0].pen.y - top.items[1].pen.y, lh, 1e-3f);
    EXPECT_EQ(top.items[1].pen.x, 0.0f) << "a new line starts at the left edge";

    const TextLayoutResult bottom = Lay("A\nB", rect, HorizontalAlign::Left, VerticalAlign::Bottom);
    // Descent is negative, so the last baseline sits above 0 by just enough for the letters' tails
    // to touch the bottom edge.
    EXPECT_NEAR(bottom.items[1].pen.y, -descent, 1e-3f);

    const TextLayoutResult middle = Lay("A\nB", rect, HorizontalAlign::Left, VerticalAlign::Middle);
    const float blockTop = middle.items[0].pen.y + ascent;
    const float blockBottom = middle.items[1].pen.y + descent;
    // Top and bottom adding up to 400 puts the middle of the block at 200, half the height.
    EXPECT_NEAR(blockTop + blockBottom, 400.0f, 1e-3f) << "centred";
    EXPECT_NEAR(blockTop - blockBottom, middle.blockSize.y, 1e-3f);

    EXPECT_EQ(Lay("A\n\nB", rect).LineCount(), 3) << "an empty line keeps its room";
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndSplitsLongWords) {
    const float wordWidth = Lay("aaaa", {1000, 100}).lineWidths[0];
    // Room for 2.2 words holds two words and the space between them, but not a third word.
    const TextLayoutResult r = Lay("aaaa bbbb cccc", {wordWidth * 2.2f, 300});
    ASSERT_EQ(r.LineCount(), 2);
    EXPECT_EQ(LineText(r, 0), "aaaabbbb");
    EXPECT_EQ(LineText(r, 1), "cccc");
    EXPECT_LE(r.lineWidths[0], wordWidth * 2.2f);

    // About 2.4 letters fit, so two go on a line and eight letters need some four lines; asking
    // for three leaves slack for the font.
    const TextLayoutResult split = Lay("aaaaaaaa", {wordWidth * 0.6f, 300});
    ASSERT_GE(split.LineCount(), 3);
    for (float w : split.lineWidths) EXPECT_LE(w, wordWidth * 0.6f + 1e-3f);
    EXPECT_EQ(split.items.size(), 8u) << "no letter lost";

    EXPECT_EQ(
        Lay("aaaa bbbb cccc", {wordWidth * 2.2f, 300}, HorizontalAlign::Left, VerticalAlign::Top, false).LineCount(),
        1);
}

TEST_F(TextLayoutTest, TrailingSpacesDoNotShiftCentredLines) {
    // Centring leaves out trailing spaces; counting them would push the second text to the left.
    const TextLayoutResult a = Lay("ab", {600, 100}, HorizontalAlign::Center);
    const TextLayoutResult b = Lay("ab   ", {600, 100}, HorizontalAlign::Center);
    EXPECT_NEAR(a.items[0].pen.x, b.items[0].pen.x, 1e-3f);
}

TEST_F(TextLayoutTest, InlineSpritesAreLineHighAndTakeRoom) {
    const TextLayoutResult r = Lay("<sprite=0>110", {600, 100});
    ASSERT_EQ(r.items.size(), 4u);
    const LaidOutItem& sprite = r.items[0];
    EXPECT_EQ(sprite.kind, LaidOutItem::Kind::Sprite);
    const float h = font->Ascent(size) - font->Descent(size);
    EXPECT_NEAR(sprite.size.y, h, 1e-3f);
    EXPECT_NEAR(sprite.size.x, 2.0f * h, 1e-3f) << "keeps the sprite's aspect";
    EXPECT_GE(r.items[1].pen.x, sprite.size.x) << "the number follows the sprite";

    // The callback answers -1 for index 3, so the sprite yields no item and the digits start at 0.
    const TextLayoutResult missing = Lay("<sprite=3>110", {600, 100});
    ASSERT_EQ(missing.items.size(), 3u);
    EXPECT_EQ(missing.items[0].pen.x, 0.0f) << "a missing sprite takes no room";
}

TEST_F(TextLayoutTest, ColoursComeFromTagsAndKeepTheTextsAlpha) {
    TextLayoutSettings s;
    // The tag replaces red, green and blue, while the 0.5 here still applies, so that fading a
    // text fades its tagged runs too.
    s.color = {1, 1, 1, 0.5f};
    const TextLayoutResult r = LayoutText(*font, ParseRichText("a<color=#FF0000>b</color>"), s, {600, 100}, nullptr);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].color, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(r.items[1].color, glm::vec4(1, 0, 0, 0.5f));
}

TEST_F(TextLayoutTest, TextWarnsOnceAboutAMissingSpriteAndFitsWhenAsked) {
    Text text;
    text.fontSize = 40;
    text.SetText("<sprite=0>100");
    // The capture has to exist before the first Layout, since the second one is expected to stay
    // silent.
    LogCapture log;
    (void)text.Layout({600, 100});
    (void)text.Layout({600, 100});
    EXPECT_EQ(log.CountContaining("no sprite 0"), 1);

    text.SetText("A rather long caption");
    // Without wrapping the caption must fit on one line, so its width forces the size down. The
    // result stays between minFontSize and fontSize, here 12 and 40.
    text.wordWrap = false;
    text.bestFit = true;
    text.minFontSize = 12;
    const float fitted = text.FittedFontSize({200, 100});
    EXPECT_LT(fitted, 40.0f);
    EXPECT_GE(fitted, 12.0f);
    EXPECT_LE(text.Layout({200, 100}).blockSize.x, 200.0f + 1e-3f);
    EXPECT_EQ(text.FittedFontSize({5000, 100}), 40.0f) << "no shrinking when it fits";
}

}  // namespace
}  // namespace ww
