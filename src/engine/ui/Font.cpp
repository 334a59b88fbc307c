/*
 * Reads a TrueType face through stb_truetype, answers layout metrics scaled from a one-unit em,
 * and rasterises glyphs on demand into shared pages. Loading goes through Create and Init, which
 * must succeed first because the glyph calls use info_ unchecked. Glyph looks in its cache, gets
 * room from Place, writes coverage into the CPU copy of a page and marks it dirty; FlushAtlas
 * later uploads it. When the page limit is reached the atlas is emptied and its generation grows,
 * so glyph images taken earlier are stale.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <stb_truetype.h>  // implementation comes from the system's libstb

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace ww {
namespace {

constexpr int kGlyphPadding = 2;  // keeps bilinear sampling from bleeding into neighbours

// Pixel size in the upper 32 bits, glyph index in the lower, so one glyph at two sizes gets two
// entries. Codepoints that map to the same glyph share an entry, as the missing ones do with glyph
// 0.
std::uint64_t GlyphKey(int glyphIndex, int pixelSize) {
    return (static_cast<std::uint64_t>(pixelSize) << 32) | static_cast<std::uint32_t>(glyphIndex);
}

// The whole file, or nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Defined here because info_ is a unique_ptr to a type the header only forward-declares, and
// deleting it needs the full definition.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
    if (!bytes) {
        LogError("Font: cannot read \"" + path + "\"");
        return nullptr;
    }
    return FromMemory(std::move(*bytes), path);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> ttf, const std::string& name) {
    std::shared_ptr<Font> font = Create(std::move(ttf), name);
    if (!font) LogError("Font: \"" + name + "\" is not a TrueType font stb_truetype can read");
    return font;
}

std::shared_ptr<Font> Font::Create(std::vector<std::uint8_t> ttf, std::string name) {
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    font->data_ = std::move(ttf);
    if (!font->Init()) return nullptr;
    return font;
}

// stb_truetype keeps a pointer to the font bytes instead of copying them, so data_ must be filled
// before this runs and stay unchanged while info_ is in use.
bool Font::Init() {
    if (data_.empty()) return false;
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0) return false;
    info_ = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(info_.get(), data_.data(), offset)) return false;
    // The scale for a one-pixel em turns font units into fractions of an em: with 2048 units per
    // em, an ascent of 1536 becomes 0.75, which is 30 at size 40.
    emScale_ = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * emScale_;
    descent_ = static_cast<float>(descent) * emScale_;
    lineGap_ = static_cast<float>(gap) * emScale_;
    return emScale_ > 0.0f && ascent_ > descent_;
}

#ifdef __EMSCRIPTEN__
std::string Font::FindFile(const std::string&) {
    // No fontconfig in a browser: the page packs the one face every text is drawn in (the bold
    // one; see scripts/web-build.sh), and it answers every pattern.
    return "/fonts/DejaVuSans-Bold.ttf";
}
#else
std::string Font::FindFile(const std::string& pattern) {
    // A private configuration, destroyed again: a font is looked up once or twice per run, and
    // nothing of fontconfig stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string path;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        // Both substitutions have to come before FcFontMatch, which expects a pattern already
        // completed by the configuration's rules and the defaults.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                // The string belongs to the matched pattern, so it is copied before that pattern
                // is destroyed.
                path = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return path;
}
#endif

std::shared_ptr<Font> Font::Default() {
    // Found once (a thread-safe static); every text without a font of its own asks each frame.
    static const std::shared_ptr<Font> font = [] {
        // A match only yields a path; the file may still be unreadable or in a format stb_truetype
        // rejects. Each such failure moves on silently to the next, looser pattern, and only the
        // failure of the whole list is logged.
        for (const char* pattern : {"DejaVu Sans:bold", "sans-serif:bold", "sans-serif", ""}) {
            const std::string path = FindFile(pattern);
            if (path.empty()) continue;
            std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path);
            if (!bytes) continue;
            if (std::shared_ptr<Font> f = Create(std::move(*bytes), path)) return f;
        }
        LogError("Font: no usable font found through fontconfig (install fonts-dejavu-core); texts stay empty");
        return std::shared_ptr<Font>();
    }();
    return font;
}

int Font::GlyphIndex(char32_t codepoint) const {
    auto it = glyphIndex_.find(codepoint);
    if (it != glyphIndex_.end()) return it->second;
    // Returns 0 for a codepoint the face lacks. That answer is cached like any other, and HasGlyph
    // tests for it.
    const int index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
    glyphIndex_.emplace(codepoint, index);
    return index;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

float Font::Advance(char32_t codepoint, float size) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), GlyphIndex(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * emScale_ * size;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), GlyphIndex(left), GlyphIndex(right))) * emScale_ *
           size;
}

// Packs glyphs in shelves: left to right along a row as tall as its tallest glyph, then a new row
// after it. A 20 x 30 glyph on an empty page takes a 22 x 32 cell, gets x = 1 and y = 1, and
// leaves the next cell starting at 22.
bool Font::Place(int w, int h, int& page, int& x, int& y) {
    // Refuses what would not fit even an empty page, meaning a side above 1022 pixels. Without
    // this, such a glyph would use up a new page and still fail.
    if (w + kGlyphPadding > kPageSize || h + kGlyphPadding > kPageSize) return false;
    auto tryPage = [&](std::size_t p) {
        Page& pg = pages_[p];
        if (pg.shelfX + w + kGlyphPadding > kPageSize) {
            pg.shelfY += pg.shelfH;
            pg.shelfX = 0;
            pg.shelfH = 0;
        }
        if (pg.shelfY + h + kGlyphPadding > kPageSize) return false;
        x = pg.shelfX + kGlyphPadding / 2;
        y = pg.shelfY + kGlyphPadding / 2;
        pg.shelfX += w + kGlyphPadding;
        pg.shelfH = std::max(pg.shelfH, h + kGlyphPadding);
        page = static_cast<int>(p);
        return true;
    };
    // Only the newest page is tried, so space left on older pages stays unused until the atlas
    // starts over.
    if (!pages_.empty() && tryPage(pages_.size() - 1)) return true;
    if (pages_.size() >= static_cast<std::size_t>(kMaxPages)) {
        // Too many sizes or scripts at once: start over; what is on screen is rebuilt on demand.
        // Quads laid out before this point still sample the old pages, so they get their pixels.
        LogInfo("Font: glyph atlas of \"" + name_ + "\" is full; starting it over");
        FlushAtlas();
        ClearAtlas();
    }
    Page fresh;
    fresh.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize * 4, 0);
    for (std::size_t i = 0; i < fresh.pixels.size(); i += 4) {
        fresh.pixels[i] = fresh.pixels[i + 1] = fresh.pixels[i + 2] = 255;  // white, coverage in alpha
    }
    // The texture is made before the move below empties the pixels. Both vectors grow together
    // because one page index serves both.
    pageTextures_.push_back(Texture::FromPixels(kPageSize, kPageSize, fresh.pixels, true));
    pages_.push_back(std::move(fresh));
    return tryPage(pages_.size() - 1);
}

GlyphImage Font::Glyph(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    const int index = GlyphIndex(codepoint);
    const std::uint64_t key = GlyphKey(index, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    GlyphImage image;
    // The box from stb has y growing downwards, so y1 is the lower edge: a glyph reaching 3 pixels
    // below the baseline has y1 = 3 and gets an offset of -3.
    image.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
    image.size = {static_cast<float>(w), static_cast<float>(h)};
    int page = 0, px = 0, py = 0;
    // A glyph without pixels, or one too large for a page, skips this block and is cached with a
    // null page, so it is not tried again until the atlas is cleared.
    if (w > 0 && h > 0 && Place(w, h, page, px, py)) {
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info_.get(), bitmap.data(), w, h, w, scale, scale, index);
        Page& pg = pages_[static_cast<std::size_t>(page)];
        for (int row = 0; row < h; ++row) {
            // stb rows run top-down, the page's bottom-up.
            const int ty = py + (h - 1 - row);
            for (int col = 0; col < w; ++col) {
                pg.pixels[(static_cast<std::size_t>(ty) * kPageSize + px + col) * 4 + 3] =
                    bitmap[static_cast<std::size_t>(row) * w + col];
            }
        }
        pg.dirty = true;
        const float inv = 1.0f / static_cast<float>(kPageSize);
        image.page = pageTextures_[static_cast<std::size_t>(page)];
        image.uv = {px * inv, py * inv, (px + w) * inv, (py + h) * inv};
    }
    // Has to follow Place, which may clear glyphs_ when the atlas starts over; an entry added
    // earlier would be lost.
    glyphs_.emplace(key, image);
    return image;
}

// Uses the same clamp, scale, box and row flip as Glyph; change them together or the two stop
// giving the same pixels. A glyph without pixels returns its offset, zero width and height, and no
// coverage.
GlyphBitmap Font::RasteriseGlyph(char32_t codepoint, int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 4, 512);
    const int index = GlyphIndex(codepoint);
    const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), index, scale, scale, &x0, &y0, &x1, &y1);
    GlyphBitmap glyph;
    glyph.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
    if (x1 <= x0 || y1 <= y0) return glyph;
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    const auto w = static_cast<std::size_t>(glyph.width);
    const auto h = static_cast<std::size_t>(glyph.height);
    std::vector<std::uint8_t> topDown(w * h);
    stbtt_MakeGlyphBitmap(info_.get(), topDown.data(), glyph.width, glyph.height, glyph.width, scale, scale, index);
    glyph.coverage.resize(w * h);
    for (std::size_t row = 0; row < h; ++row) {
        std::copy_n(topDown.begin() + static_cast<std::ptrdiff_t>(row * w), w,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>((h - 1 - row) * w));
    }
    return glyph;
}

void Font::FlushAtlas() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (!pages_[i].dirty) continue;
        pages_[i].dirty = false;
        pageTextures_[i]->SetPixels(pages_[i].pixels);
    }
}

// Does not upload dirty pages, so quads still to be drawn from them need FlushAtlas first, as
// Place does. A texture lives on while a GlyphImage still holds it.
void Font::ClearAtlas() {
    ++atlasGeneration_;
    glyphs_.clear();
    pages_.clear();
    pageTextures_.clear();
}

}  // namespace ww
