/*
 * Turns an image's settings into triangles: a nine-slice, a rounded rectangle or a plain quad, cut
 * to the fill amount and handed to the painter with the sprite's texture. Fully transparent,
 * unfilled or zero-sized images add nothing. LookChanged compares the current settings with those
 * it last recorded.
 */
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

void Image::Populate(UIPainter& painter) {
    if (color.a <= 0.0f) return;
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    glm::vec2 min{0.0f};
    glm::vec2 max = painter.Size();
    if (max.x <= 0.0f || max.y <= 0.0f) return;

    const glm::vec4 uv = sprite.UvRect();
    std::vector<UIVertex> verts;
    if (type == Type::Sliced && sprite && sprite.border != glm::vec4(0.0f)) {
        const glm::vec2 texSize{static_cast<float>(sprite.texture->Width()),
                                static_cast<float>(sprite.texture->Height())};
        // Borders count in texture pixels: 16 on a 64-pixel side is 0.25 in uv, whatever size
        // pixelsPerUnitMultiplier gives it on screen.
        const glm::vec4 uvIn{sprite.border.x / texSize.x, sprite.border.y / texSize.y, sprite.border.z / texSize.x,
                             sprite.border.w / texSize.y};
        AppendNineSlice(verts, min, max, sprite.border * pixelsPerUnitMultiplier, uv, uvIn, color);
    } else {
        if (preserveAspect && sprite) {
            const glm::vec2 size = max - min;
            const float aspect = sprite.Aspect();
            glm::vec2 fit = size;
            // A 200 x 100 rectangle with aspect 1 is too wide: the fit becomes 100 x 100, centred
            // from x = 50 to 150.
            if (size.x / size.y > aspect) {
                fit.x = size.y * aspect;
            } else {
                fit.y = size.x / aspect;
            }
            min = (size - fit) * 0.5f;
            max = min + fit;
        }
        if (cornerRadius > 0.0f) {
            const float ppu = painter.PixelsPerUnit();
            const float radiusPx = cornerRadius * ppu;
            // One segment per 3 screen pixels of radius, within 2..16: a radius of 20 pixels gives
            // 7.
            const int segments = std::clamp(static_cast<int>(std::ceil(radiusPx / 3.0f)), 2, 16);
            AppendRoundedRect(verts, min, max, cornerRadius, uv, color, 1.0f / ppu, segments);
        } else {
            AppendQuad(verts, min, max, uv, color);
        }
    }
    // Measured on the fitted rectangle, so half of a picture spanning 50..150 ends at 100.
    if (fill < 1.0f) verts = ClipTrianglesRight(verts, min.x + (max.x - min.x) * fill);
    painter.Triangles(sprite.texture, verts);
}

bool Image::LookChanged() {
    const Texture* t = sprite.texture.get();
    // A setting that Populate reads must be listed here too, or changing it alone would keep the
    // old triangles.
    const Look now{.color = color,
                   .texture = t,
                   .textureWidth = t ? t->Width() : 0,
                   .textureHeight = t ? t->Height() : 0,
                   .rect = sprite.rect,
                   .border = sprite.border,
                   .type = type,
                   .fillAmount = fillAmount,
                   .cornerRadius = cornerRadius,
                   .pixelsPerUnitMultiplier = pixelsPerUnitMultiplier,
                   .preserveAspect = preserveAspect};
    if (now == look_) return false;
    look_ = now;
    return true;
}

void Image::Report(nlohmann::json& out) const {
    out["color"] = {color.r, color.g, color.b, color.a};
    if (fillAmount < 1.0f) out["fillAmount"] = fillAmount;
}

}  // namespace ww
