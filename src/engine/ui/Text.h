#pragma once
// A UI text with inline markup (see RichText.h): colour runs and sprites from `spriteAtlas`,
// each sprite as tall as a line. Drawn from the font's glyph atlas at the canvas's pixel size,
// so it stays sharp on every screen; an optional outline and drop shadow keep it readable over
// busy backgrounds.

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace ww {

class Text : public Graphic {
public:
    Text();

    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize = 36.0f;      // reference pixels (em)
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool wordWrap = true;
    float lineSpacing = 1.0f;
    // Shrinks the size (down to minFontSize) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 10.0f;
    float outlineWidth = 0.0f;  // reference pixels; 0: none
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 shadowOffset{0.0f};  // reference pixels (y up); zero: no shadow
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    SpriteAtlas spriteAtlas;

    void SetText(std::string text);
    [[nodiscard]] const std::string& GetText() const { return text_; }
    [[nodiscard]] const std::vector<RichSpan>& Spans() const { return spans_; }
    // The text as it reads, tags removed.
    [[nodiscard]] std::string PlainText() const { return StripRichText(text_); }

    // Layout in the given rectangle size with the size bestFit would choose.
    [[nodiscard]] TextLayoutResult Layout(glm::vec2 rectSize) const;
    // The size bestFit settles on for that rectangle (fontSize when it is off or already fits).
    [[nodiscard]] float FittedFontSize(glm::vec2 rectSize) const;
    [[nodiscard]] Font* ResolvedFont() const;

    void Populate(UIPainter& painter) override;

    std::string TypeName() const override { return "Text"; }
    void Report(nlohmann::json& out) const override;

protected:
    bool LookChanged() override;

private:
    [[nodiscard]] TextLayoutResult LayoutAt(const Font& font, glm::vec2 rectSize, float size) const;
    // The size bestFit settles on together with the layout at that size, so that a caller
    // needing both lays the text out once more at most.
    struct FittedLayout {
        float size;
        TextLayoutResult layout;
    };
    [[nodiscard]] FittedLayout Fit(const Font& font, glm::vec2 rectSize) const;

    // Fit's answer for the settings it was made with: most texts do not change from frame to
    // frame, and laying one out is most of what drawing it costs.
    struct FitKey {
        const Font* font = nullptr;
        std::uint64_t textVersion = 0;
        std::uint64_t spriteVersion = 0;
        glm::vec2 rectSize{-1.0f};
        float fontSize = 0.0f, minFontSize = 0.0f, lineSpacing = 0.0f;
        glm::vec4 color{0.0f};
        HorizontalAlign horizontal{};
        VerticalAlign vertical{};
        bool wordWrap = false, bestFit = false;
        friend bool operator==(const FitKey&, const FitKey&) = default;
    };
    [[nodiscard]] FitKey KeyFor(const Font& font, glm::vec2 rectSize) const;
    // Grows whenever a sprite of the atlas that the text shows changed (sizes and pictures of
    // inline sprites come from it); 0 for texts without sprites.
    [[nodiscard]] std::uint64_t SpriteVersion() const;
    [[nodiscard]] const FittedLayout& CachedFit(const Font& font, glm::vec2 rectSize) const;

    // The quads of the last Populate, kept while the layout, the raster size, the pixel grid
    // they were snapped to and the font's atlas stay as they were.
    struct Quad {
        std::shared_ptr<Texture> texture;
        glm::vec2 min, max;
        glm::vec4 uv;
        glm::vec4 color;
    };
    struct QuadKey {
        FitKey fit;
        std::uint64_t atlas = 0;
        int pixelSize = 0;
        bool snap = false;
        glm::vec2 origin{0.0f};  // only while snapping
        float ppu = 0.0f;        // only while snapping
        friend bool operator==(const QuadKey&, const QuadKey&) = default;
    };
    bool quadsValid_ = false;
    QuadKey quadKey_;
    std::vector<Quad> glyphQuads_;
    std::vector<Quad> spriteQuads_;

    std::string text_;
    std::vector<RichSpan> spans_;
    std::uint64_t textVersion_ = 0;  // bumped by SetText
    bool hasSprites_ = false;
    mutable std::unordered_set<int> warnedSprites_;
    mutable FitKey fitKey_;
    mutable FittedLayout fitted_{0.0f, {}};

    // What Populate reads besides the painter (the rest of the layout's inputs are in FitKey).
    struct Look {
        FitKey fit;  // with no rectangle size: the placement has it
        std::uint64_t atlas = 0;
        float outlineWidth = 0.0f;
        glm::vec4 outlineColor{0.0f};
        glm::vec2 shadowOffset{0.0f};
        glm::vec4 shadowColor{0.0f};
        friend bool operator==(const Look&, const Look&) = default;
    };
    // An inline sprite as the layout and the quads see it.
    struct SpriteLook {
        const Texture* texture = nullptr;
        int width = 0, height = 0;
        glm::vec4 rect{0.0f};
        friend bool operator==(const SpriteLook&, const SpriteLook&) = default;
    };
    Look look_;
    mutable std::vector<SpriteLook> spriteLooks_;  // spriteAtlas as SpriteVersion last saw it
    mutable std::uint64_t spriteVersion_ = 0;
    std::weak_ptr<Font> lookFont_;  // a font freed since can share the old one's address
};

}  // namespace ww
