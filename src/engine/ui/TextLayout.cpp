/*
 * Places the glyphs and sprites of a text inside a rectangle. Flatten turns the coloured spans
 * into one list of items with advances and kerning; LayoutText breaks that list into lines,
 * measures them, and then walks each line with a pen to position what is visible. Lines are index
 * ranges into the list, so the items stay put while breaking. The origin is the rectangle's bottom
 * left with y up, so later lines have lower baselines.
 */
#include "engine/ui/TextLayout.h"

#include "engine/core/Utf8.h"

#include <algorithm>

namespace ww {
namespace {

// One step of the pen. Spaces and line breaks take part in breaking and measuring but are not
// passed on to the result.
struct Item {
    LaidOutItem::Kind kind = LaidOutItem::Kind::Glyph;
    char32_t codepoint = 0;
    int sprite = -1;
    float advance = 0.0f;
    float kern = 0.0f;  // to the previous glyph, dropped at a line start
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};
    bool space = false;
    bool lineBreak = false;
};

std::vector<Item> Flatten(const Font& font, const std::vector<RichSpan>& spans, const TextLayoutSettings& s,
                          const SpriteAspectFn& spriteAspect) {
    std::vector<Item> items;
    const float size = s.fontSize;
    // Descent is negative below the baseline, so subtracting adds the two parts: ascent 28 and
    // descent -8 give sprites 36 high.
    const float spriteHeight = font.Ascent(size) - font.Descent(size);
    // Last glyph, for kerning; 0 means none. It carries over from span to span, so a colour change
    // inside a word does not disturb its spacing.
    char32_t previous = 0;
    for (const RichSpan& span : spans) {
        glm::vec4 color = s.color;
        // A tag replaces the colour but not the fading: tag alpha 0.8 in a text at 0.5 gives 0.4.
        if (span.color) color = {span.color->r, span.color->g, span.color->b, span.color->a * s.color.a};
        if (span.kind == RichSpan::Kind::Sprite) {
            const float aspect = spriteAspect ? spriteAspect(span.sprite) : -1.0f;
            // Reset before the check below, so glyphs around a sprite are not kerned to each other
            // even if it is left out.
            previous = 0;
            if (aspect < 0.0f) continue;
            Item it;
            it.kind = LaidOutItem::Kind::Sprite;
            it.sprite = span.sprite;
            it.size = {spriteHeight * aspect, spriteHeight};
            // The added 8% of the font size is a gap after the sprite. It is kept out of size, so
            // the picture is not stretched.
            it.advance = it.size.x + 0.08f * size;
            // Sprites keep their own colours; only the text's transparency reaches them.
            it.color = {1.0f, 1.0f, 1.0f, s.color.a};
            items.push_back(it);
            continue;
        }
        for (char32_t cp : DecodeUtf8(span.text)) {
            Item it;
            it.color = color;
            if (cp == U'\r') continue;
            if (cp == U'\n') {
                it.lineBreak = true;
                items.push_back(it);
                previous = 0;
                continue;
            }
            if (cp == U'\t') cp = U' ';
            it.codepoint = cp;
            // Only these two characters allow a break. A no-break space is treated as an ordinary
            // glyph and holds its neighbours together.
            it.space = cp == U' ' || cp == 0x3000;
            it.advance = font.Advance(cp, size);
            if (previous != 0) it.kern = font.Kerning(previous, cp, size);
            previous = cp;
            items.push_back(it);
        }
    }
    return items;
}

}  // namespace

TextLayoutResult LayoutText(const Font& font, const std::vector<RichSpan>& spans, const TextLayoutSettings& s,
                            glm::vec2 rectSize, const SpriteAspectFn& spriteAspect) {
    const std::vector<Item> items = Flatten(font, spans, s, spriteAspect);
    // A rectangle without width turns wrapping off, since no glyph could fit into it.
    const bool wrap = s.wordWrap && rectSize.x > 0.0f;
    const float maxWidth = rectSize.x + 1e-3f;

    // Greedy line breaking over [begin, end) ranges of items.
    struct Line {
        std::size_t begin = 0, end = 0;
    };
    std::vector<Line> lines;
    std::size_t lineStart = 0;
    float x = 0.0f;
    std::size_t lastSpace = SIZE_MAX;  // index of the last space in the current line
    // An item's width depends on whether it starts the line, so widths have to be summed again
    // after a break.
    auto width = [&](std::size_t i, bool first) { return items[i].advance + (first ? 0.0f : items[i].kern); };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.lineBreak) {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float w = width(i, i == lineStart);
        // Spaces cause no break and may run past the edge. Requiring i > lineStart lets an item
        // wider than the rectangle stay on its line instead of leaving an empty one before it.
        if (wrap && !it.space && i > lineStart && x + w > maxWidth) {
            // A space at the very start of the line is no use as a break, as the line would end up
            // empty; the word is split at i instead.
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                // Break at the last space: the word moves down, the space stays at the line end.
                lines.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            } else {
                lines.push_back({lineStart, i});
                lineStart = i;
            }
            lastSpace = SIZE_MAX;
            x = 0.0f;
            // Sums up what moved down with the break. For "ab cd" with every item 10 wide and a
            // width of 40, d would reach 50; the line ends at the space, the next starts at c, and
            // x becomes 10 + 10 = 20.
            for (std::size_t k = lineStart; k < i; ++k) x += width(k, k == lineStart);
            x += width(i, i == lineStart);
            continue;
        }
        if (it.space) lastSpace = i;
        x += w;
    }
    // Runs even without items, so an empty text has one line of width 0, and a final line break
    // adds an empty last line.
    lines.push_back({lineStart, items.size()});

    TextLayoutResult result;
    const float size = s.fontSize;
    const float ascent = font.Ascent(size);
    const float descent = font.Descent(size);
    const float lineHeight = font.LineHeight(size) * s.lineSpacing;
    result.descent = descent;

    for (const Line& line : lines) {
        // Trailing spaces hang past the edge and do not count for alignment.
        std::size_t end = line.end;
        while (end > line.begin && items[end - 1].space) --end;
        float w = 0.0f;
        for (std::size_t k = line.begin; k < end; ++k) w += width(k, k == line.begin);
        result.lineWidths.push_back(w);
    }
    const int n = result.LineCount();
    // The first line counts from ascent to descent, each further one adds lineHeight: 28, -8 and
    // 40 with three lines give 36 + 2 * 40 = 116.
    const float blockHeight = (ascent - descent) + static_cast<float>(n - 1) * lineHeight;
    float widest = 0.0f;
    for (float w : result.lineWidths) widest = std::max(widest, w);
    result.blockSize = {widest, blockHeight};

    float firstBaseline = 0.0f;
    switch (s.vertical) {
        case VerticalAlign::Top:
            firstBaseline = rectSize.y - ascent;
            break;
        case VerticalAlign::Middle:
            // In a rectangle 200 high that block has its top at (200 + 116) / 2 = 158 and its
            // first baseline at 130. The last line then ends at 130 - 80 - 8 = 42, the same margin
            // as above.
            firstBaseline = (rectSize.y + blockHeight) * 0.5f - ascent;
            break;
        case VerticalAlign::Bottom:
            // Counted up from the last baseline, which sits just high enough for descenders to
            // touch the bottom edge.
            firstBaseline = -descent + static_cast<float>(n - 1) * lineHeight;
            break;
    }

    for (int li = 0; li < n; ++li) {
        const Line& line = lines[static_cast<std::size_t>(li)];
        const float w = result.lineWidths[static_cast<std::size_t>(li)];
        float pen = 0.0f;
        switch (s.horizontal) {
            case HorizontalAlign::Left:
                break;
            case HorizontalAlign::Center:
                // Negative for a line wider than the rectangle, which then sticks out equally on
                // both sides.
                pen = (rectSize.x - w) * 0.5f;
                break;
            case HorizontalAlign::Right:
                pen = rectSize.x - w;
                break;
        }
        const float baseline = firstBaseline - static_cast<float>(li) * lineHeight;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Item& it = items[k];
            if (k != line.begin) pen += it.kern;
            if (!it.space && !it.lineBreak) {
                LaidOutItem out;
                out.kind = it.kind;
                out.codepoint = it.codepoint;
                out.sprite = it.sprite;
                out.pen = {pen, baseline};
                // Glyphs carry only their advance and no height; Text::Populate takes their drawn
                // size from the glyph image.
                out.size = it.kind == LaidOutItem::Kind::Sprite ? it.size : glm::vec2(it.advance, 0.0f);
                out.color = it.color;
                out.line = li;
                result.items.push_back(out);
            }
            pen += it.advance;
        }
    }
    return result;
}

}  // namespace ww
