#pragma once
// Lays out rich text in a rectangle: line breaks at '\n', word wrapping at spaces (a word longer
// than the line breaks between letters), horizontal and vertical alignment. Needs only the
// font's metrics, so it runs headless; the Text widget turns the result into glyph quads.

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

#include <functional>
#include <vector>

namespace ww {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextLayoutSettings {
    float fontSize = 36.0f;  // em size, in the rectangle's units
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wordWrap = true;
    float lineSpacing = 1.0f;  // times the font's line height
    glm::vec4 color{1.0f};     // of text outside colour tags
};

struct LaidOutItem {
    enum class Kind { Glyph, Sprite };
    Kind kind = Kind::Glyph;
    char32_t codepoint = 0;
    int sprite = -1;
    glm::vec2 pen{0.0f};   // on the baseline, from the rectangle's bottom left
    glm::vec2 size{0.0f};  // glyphs: advance x 0; sprites: drawn size (bottom at pen.y + descent)
    glm::vec4 color{1.0f};
    int line = 0;
};

struct TextLayoutResult {
    std::vector<LaidOutItem> items;  // visible items only (no spaces, no line breaks)
    std::vector<float> lineWidths;
    glm::vec2 blockSize{0.0f};  // widest line x height from the first ascent to the last descent
    float descent = 0.0f;       // of the font at this size (negative)
    [[nodiscard]] int LineCount() const { return static_cast<int>(lineWidths.size()); }
};

// Width over height of sprite N, or a negative value when the text has no such sprite (the tag
// then takes no room).
using SpriteAspectFn = std::function<float(int sprite)>;

[[nodiscard]] TextLayoutResult LayoutText(const Font& font, const std::vector<RichSpan>& spans,
                                          const TextLayoutSettings& settings, glm::vec2 rectSize,
                                          const SpriteAspectFn& spriteAspect);

}  // namespace ww
