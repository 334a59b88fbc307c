#pragma once
// A TrueType font for UI texts: metrics for layout (no GPU needed) and a glyph atlas that
// rasterises glyphs on first use into RGBA8 pages (white, coverage in alpha) that texts sample.
//
// Sizes are em sizes: a font size of 40 means the em square is 40 units tall. Layout works in
// the caller's units; rasterising happens at a whole pixel size the caller picks.

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace ww {

// One rasterised glyph in the atlas.
struct GlyphImage {
    std::shared_ptr<Texture> page;  // nullptr for glyphs without pixels (spaces)
    glm::vec4 uv{0.0f};             // u0, v0, u1, v1 (v up)
    glm::vec2 offset{0.0f};         // bottom left of the bitmap relative to the pen on the baseline, pixels, y up
    glm::vec2 size{0.0f};           // bitmap size in pixels
};

// One glyph rasterised on its own, outside the atlas.
struct GlyphBitmap {
    std::vector<std::uint8_t> coverage;  // width * height bytes, rows bottom-up
    int width = 0;
    int height = 0;
    glm::vec2 offset{0.0f};  // as GlyphImage::offset
};

class Font {
public:
    // nullptr and one error line when the file cannot be read or is no TrueType font.
    static std::shared_ptr<Font> Load(const std::string& path);
    static std::shared_ptr<Font> FromMemory(std::vector<std::uint8_t> ttf, const std::string& name);
    // The path fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty if none.
    [[nodiscard]] static std::string FindFile(const std::string& pattern);
    // The UI's font: a bold sans-serif from the system's font packages, else any sans, else any
    // font at all. Loaded once; nullptr (logged once) when the system has no usable font.
    [[nodiscard]] static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;  // the glyph tables point into the owned file bytes
    Font& operator=(const Font&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }

    // Vertical metrics for an em size; descent is negative (below the baseline).
    [[nodiscard]] float Ascent(float size) const { return ascent_ * size; }
    [[nodiscard]] float Descent(float size) const { return descent_ * size; }
    [[nodiscard]] float LineGap(float size) const { return lineGap_ * size; }
    // Baseline-to-baseline distance.
    [[nodiscard]] float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }

    [[nodiscard]] bool HasGlyph(char32_t codepoint) const;
    [[nodiscard]] float Advance(char32_t codepoint, float size) const;
    [[nodiscard]] float Kerning(char32_t left, char32_t right, float size) const;

    // The glyph rasterised at a whole pixel em size (clamped to 4..512). A missing codepoint
    // uses the font's "missing" glyph. Pixels reach the page texture at the next FlushAtlas().
    // Returned by value: a later call may start the atlas over.
    GlyphImage Glyph(char32_t codepoint, int pixelSize);
    // The same pixels as Glyph() puts into the atlas, for painting on the CPU: the atlas, its
    // pages and their textures stay as they are.
    [[nodiscard]] GlyphBitmap RasteriseGlyph(char32_t codepoint, int pixelSize) const;
    // Copies newly rasterised glyphs into the page textures (one upload per changed page).
    void FlushAtlas();
    [[nodiscard]] const std::vector<std::shared_ptr<Texture>>& AtlasPages() const { return pageTextures_; }
    // Drops every rasterised glyph (the pages are made anew on demand).
    void ClearAtlas();
    // Grows each time the atlas starts over: glyph images taken before are stale.
    [[nodiscard]] std::uint64_t AtlasGeneration() const { return atlasGeneration_; }

    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;  // beyond this the atlas starts over

private:
    std::uint64_t atlasGeneration_ = 0;
    Font() = default;
    // nullptr, silently, when stb_truetype cannot read the bytes: the callers say why.
    static std::shared_ptr<Font> Create(std::vector<std::uint8_t> ttf, std::string name);
    bool Init();
    int GlyphIndex(char32_t codepoint) const;
    bool Place(int w, int h, int& page, int& x, int& y);

    struct Page {
        std::vector<std::uint8_t> pixels;  // RGBA8 rows bottom-up
        int shelfX = 0, shelfY = 0, shelfH = 0;
        bool dirty = false;
    };

    std::string name_;
    std::vector<std::uint8_t> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float emScale_ = 0.0f;                                   // font units -> em
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // in em
    mutable std::unordered_map<char32_t, int> glyphIndex_;
    std::unordered_map<std::uint64_t, GlyphImage> glyphs_;
    std::vector<Page> pages_;
    std::vector<std::shared_ptr<Texture>> pageTextures_;
};

}  // namespace ww
