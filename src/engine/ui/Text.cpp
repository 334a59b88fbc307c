/*
 * Draws a marked-up string as textured quads and saves work between frames with two caches, one
 * built on the other. SetText parses the string into spans; CachedFit lays them out, shrinking the
 * font if bestFit asks for it, and keeps the result under a FitKey. Populate turns that layout
 * into quads under a QuadKey, which contains the FitKey, and sends them out as shadow, outline,
 * fill and sprites. The settings are plain public fields that can change unannounced, so edits are
 * found by comparing keys, in LookChanged as well.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

Text::Text() {
    raycastTarget = false;
}

void Text::SetText(std::string text) {
    // Setting the same string again leaves the version alone, so the cached layout and quads
    // survive.
    if (text == text_) return;
    text_ = std::move(text);
    spans_ = ParseRichText(text_);
    // The version stands for the string in FitKey; changing spans_ without raising it would leave
    // the old layout in use.
    ++textVersion_;
    hasSprites_ =
        std::any_of(spans_.begin(), spans_.end(), [](const RichSpan& s) { return s.kind == RichSpan::Kind::Sprite; });
}

// The pointer owns nothing and may be null, so callers check it before use.
Font* Text::ResolvedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

TextLayoutResult Text::LayoutAt(const Font& f, glm::vec2 rectSize, float size) const {
    TextLayoutSettings s;
    s.fontSize = size;
    s.horizontal = horizontalAlign;
    s.vertical = verticalAlign;
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.color = color;
    // A negative aspect makes LayoutText leave the sprite out. warnedSprites_ remembers the index,
    // so a missing sprite is logged once and not at each layout.
    return LayoutText(f, spans_, s, rectSize, [this](int index) {
        if (const Sprite* sprite = spriteAtlas.Get(index)) return sprite->Aspect();
        if (warnedSprites_.insert(index).second) {
            LogWarning("Text: no sprite " + std::to_string(index) + " in the sprite atlas of \"" +
                       (text_.size() > 40 ? text_.substr(0, 40) + "..." : text_) + "\"");
        }
        return -1.0f;
    });
}

// Each step takes 8% off and lays the text out again, because line breaks move with the size. From
// 36 the sizes run 36, 33.12, 30.47 and on, until the block fits or the floor is reached; at the
// floor the text may still overflow.
Text::FittedLayout Text::Fit(const Font& f, glm::vec2 rectSize) const {
    FittedLayout out{fontSize, LayoutAt(f, rectSize, fontSize)};
    if (!bestFit || fontSize <= 0.0f) return out;
    // With minFontSize at or above fontSize the floor is fontSize itself, and the loop stops in
    // its first round.
    const float floor = std::min(minFontSize, fontSize);
    // The step limit ends the loop even for a minFontSize of 0, which scaling by 0.92 would not
    // reach in these steps.
    for (int step = 0; step < 64; ++step) {
        // The tolerance equals the one LayoutText breaks lines with, so a line it accepted as just
        // fitting is not called too wide here.
        const bool fits = out.layout.blockSize.x <= rectSize.x + 1e-3f && out.layout.blockSize.y <= rectSize.y + 1e-3f;
        if (fits || out.size <= floor) break;
        out.size = std::max(floor, out.size * 0.92f);
        out.layout = LayoutAt(f, rectSize, out.size);
    }
    return out;
}

Text::FitKey Text::KeyFor(const Font& f, glm::vec2 rectSize) const {
    // Whatever LayoutAt or Fit reads must be part of this key; a setting left out would keep the
    // old layout after it changes.
    return FitKey{.font = &f,
                  .textVersion = textVersion_,
                  .spriteVersion = SpriteVersion(),
                  .rectSize = rectSize,
                  .fontSize = fontSize,
                  .minFontSize = minFontSize,
                  .lineSpacing = lineSpacing,
                  .color = color,
                  .horizontal = horizontalAlign,
                  .vertical = verticalAlign,
                  .wordWrap = wordWrap,
                  .bestFit = bestFit};
}

// There is a single entry, so a call with another rectangle size overwrites what an earlier
// returned reference points to. Finish with one result before asking for the next.
const Text::FittedLayout& Text::CachedFit(const Font& f, glm::vec2 rectSize) const {
    const FitKey key = KeyFor(f, rectSize);
    if (!(key == fitKey_)) {
        fitted_ = Fit(f, rectSize);
        fitKey_ = key;
    }
    return fitted_;
}

float Text::FittedFontSize(glm::vec2 rectSize) const {
    const Font* f = ResolvedFont();
    if (!bestFit || !f || fontSize <= 0.0f) return fontSize;
    return CachedFit(*f, rectSize).size;
}

TextLayoutResult Text::Layout(glm::vec2 rectSize) const {
    const Font* f = ResolvedFont();
    if (!f) return {};
    return CachedFit(*f, rectSize).layout;
}

void Text::Populate(UIPainter& painter) {
    Font* f = ResolvedFont();
    // An alpha of zero hides tagged runs, sprites, shadow and outline too, since it is multiplied
    // into theirs.
    if (!f || spans_.empty() || color.a <= 0.0f || fontSize <= 0.0f) return;
    const FittedLayout& fitted = CachedFit(*f, painter.Size());
    const float size = fitted.size;
    const TextLayoutResult& layout = fitted.layout;
    if (layout.items.empty()) return;

    // Rasterise at the size the text has on screen without animated scales, so that a pulsing
    // button does not fill the atlas with one copy per frame.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(size * painter.CanvasScale())), 4, 512);
    // Leads from raster pixels back to reference units: size 36 at canvas scale 1.5 gives 54
    // pixels and 36 / 54 = 0.667. Rounding and clamping of pixelSize thus change the sharpness,
    // not the size of the text.
    const float unitsPerPixel = size / static_cast<float>(pixelSize);

    // With an unrotated transform at the raster scale, glyph pens snap to whole pixels.
    const float ppu = painter.PixelsPerUnit();
    // With 0.667 units per pixel a ppu of 1.5 gives 1 and snaps, while 1.65 gives 1.1 and does
    // not.
    const bool snap = painter.AxisAligned() && std::abs(ppu * unitsPerPixel - 1.0f) < 0.02f;
    const glm::vec2 origin = painter.ToPixels(glm::vec2(0.0f));

    // fitKey_ must be read after CachedFit, which has just confirmed or replaced it. Without
    // snapping the quads do not depend on origin or ppu, so leaving both at zero lets moving text
    // reuse them.
    const QuadKey key{.fit = fitKey_,
                      .atlas = f->AtlasGeneration(),
                      .pixelSize = pixelSize,
                      .snap = snap,
                      .origin = snap ? origin : glm::vec2(0.0f),
                      .ppu = snap ? ppu : 0.0f};
    if (!quadsValid_ || !(key == quadKey_)) {
        std::vector<Quad>& glyphs = glyphQuads_;
        std::vector<Quad>& sprites = spriteQuads_;
        glyphs.clear();
        sprites.clear();
        for (const LaidOutItem& item : layout.items) {
            if (item.kind == LaidOutItem::Kind::Sprite) {
                const Sprite* sprite = spriteAtlas.Get(item.sprite);
                if (!sprite) continue;
                // The pen is on the baseline; adding the negative descent puts the sprite's lower
                // edge at the bottom of the line.
                const glm::vec2 min = item.pen + glm::vec2(0.0f, layout.descent);
                sprites.push_back({sprite->texture, min, min + item.size, sprite->UvRect(), item.color});
                continue;
            }
            const GlyphImage g = f->Glyph(item.codepoint, pixelSize);
            if (!g.page) continue;
            glm::vec2 pen = item.pen;
            // Example on one axis: origin 10.3, pen 4 and ppu 1.5 give 16.3, rounded to 16, so the
            // pen becomes (16 - 10.3) / 1.5 = 3.8.
            if (snap) pen = (glm::round(origin + pen * ppu) - origin) / ppu;  // on whole screen pixels
            const glm::vec2 min = pen + g.offset * unitsPerPixel;
            glyphs.push_back({g.page, min, min + g.size * unitsPerPixel, g.uv, item.color});
        }
        // Kept only when nothing above could have started the atlas over meanwhile.
        quadsValid_ = f->AtlasGeneration() == key.atlas;
        // The key holds the generation read before the glyphs were fetched. If fetching changed
        // it, quadsValid_ is false and the next call builds the quads again.
        quadKey_ = key;
    }
    const std::vector<Quad>& glyphs = glyphQuads_;
    const std::vector<Quad>& sprites = spriteQuads_;

    std::vector<UIVertex> verts;
    // Draws one pass shifted by offset. An override colour still takes on the quad's alpha: a
    // shadow at 0.5 under a glyph at 0.4 comes out at 0.2.
    auto emit = [&](const std::vector<Quad>& quads, glm::vec2 offset, const glm::vec4* overrideColor) {
        // Quads of one page go out together, as one run: the draw list would merge them anyway.
        for (std::size_t i = 0; i < quads.size();) {
            verts.clear();
            const std::shared_ptr<Texture>& page = quads[i].texture;
            for (; i < quads.size() && quads[i].texture == page; ++i) {
                const Quad& q = quads[i];
                glm::vec4 c = q.color;
                if (overrideColor)
                    c = {overrideColor->r, overrideColor->g, overrideColor->b, overrideColor->a * q.color.a};
                AppendQuad(verts, q.min + offset, q.max + offset, q.uv, c);
            }
            painter.Triangles(page, verts);
        }
    };
    if (shadowOffset != glm::vec2(0.0f) && shadowColor.a > 0.0f) {
        // Moves the shadow out by the outline's width so that the outline does not swallow it: (3,
        // -4) with outlineWidth 2 becomes (4.2, -5.6). The test for a non-zero offset also keeps
        // normalize from dividing by zero.
        const glm::vec2 off = shadowOffset + glm::normalize(shadowOffset) * std::max(outlineWidth, 0.0f);
        emit(glyphs, off, &shadowColor);
    }
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        // Eight offset copies make a cheap outline that reads well up to a few pixels wide.
        static const glm::vec2 dirs[8] = {{1, 0},
                                          {-1, 0},
                                          {0, 1},
                                          {0, -1},
                                          {0.7071f, 0.7071f},
                                          {-0.7071f, 0.7071f},
                                          {0.7071f, -0.7071f},
                                          {-0.7071f, -0.7071f}};
        for (const glm::vec2& d : dirs) emit(glyphs, d * outlineWidth, &outlineColor);
    }
    // The fill follows shadow and outline so that it lies on top of them. Sprites get neither of
    // the two.
    emit(glyphs, glm::vec2(0.0f), nullptr);
    emit(sprites, glm::vec2(0.0f), nullptr);
}

// Compares every atlas slot, used by the text or not, with the copy from the last call, and raises
// the counter once if anything differs.
std::uint64_t Text::SpriteVersion() const {
    if (!hasSprites_) return 0;
    const std::vector<Sprite>& sprites = spriteAtlas.sprites;
    // Must be taken before the resize, which would hide a change in the number of slots.
    bool same = spriteLooks_.size() == sprites.size();
    spriteLooks_.resize(sprites.size());
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Texture* t = sprites[i].texture.get();
        const SpriteLook sprite{t, t ? t->Width() : 0, t ? t->Height() : 0, sprites[i].rect};
        if (!(sprite == spriteLooks_[i])) {
            spriteLooks_[i] = sprite;
            same = false;
        }
    }
    if (!same) ++spriteVersion_;
    return spriteVersion_;
}

// Stores the new look whenever it reports a change, so each change is reported once.
bool Text::LookChanged() {
    const std::shared_ptr<Font> f = font ? font : Font::Default();
    Look now;
    if (f) {
        now.fit = KeyFor(*f, glm::vec2(0.0f));
        now.atlas = f->AtlasGeneration();
    }
    now.outlineWidth = outlineWidth;
    now.outlineColor = outlineColor;
    now.shadowOffset = shadowOffset;
    now.shadowColor = shadowColor;
    // An expired weak pointer never equals a live font, so a new font at a freed one's address
    // still counts as a change.
    const bool sameFont = f ? lookFont_.lock() == f : lookFont_.expired();
    if (sameFont && now == look_) return false;
    look_ = now;
    lookFont_ = f;
    return true;
}

void Text::Report(nlohmann::json& out) const {
    out["text"] = text_;
}

}  // namespace ww
