/*
 * Paints the icon in code, back to front: each shape covers what was drawn before it, so the order
 * of the calls is the stacking order. Lengths are fractions of the side, which keeps the
 * proportions the same at different sizes.
 */
#include "content/AppIcon.h"

#include "content/assets/Palette.h"
#include "content/assets/SpriteCanvas.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

std::vector<std::uint8_t> DrawAppIcon(int size) {
    // Sizes below 16 are raised to 16, so a request for 8 returns 16 x 16 pixels.
    size = std::max(size, 16);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs);
    SpriteCanvas canvas(size, size);
    // The end grain of a log: bark ring, honey wood, a few growth rings.
    canvas.FillCircle(c, 0.47f * fs, SpriteCanvas::Solid(palette::Hex(0x6B4226)));
    canvas.FillCircle(c, 0.41f * fs,
                      SpriteCanvas::Radial(c, 0.41f * fs, palette::Hex(0xF2C98E), palette::Hex(0xC98E55)));
    // Each ring is a full turn and 0.024 of the side wide: at 100 pixels, r = 0.22 runs from 20.8
    // to 23.2.
    for (float r : {0.12f, 0.22f, 0.32f}) {
        canvas.FillArc(c, r * fs - 0.012f * fs, r * fs + 0.012f * fs, 0.0f, 6.2832f,
                       SpriteCanvas::Solid(palette::Hex(0xB07A45, 0.7f)));
    }
    // A chisel across it, blade to the upper right: steel, a brass ferrule, a wooden handle.
    const glm::vec2 dir = glm::normalize(glm::vec2(1.0f, 1.0f));
    const glm::vec2 tail = c - dir * (0.36f * fs), ferrule = c - dir * (0.02f * fs), tip = c + dir * (0.36f * fs);
    // The wider ink shape goes first, so the narrower brown one leaves a dark rim.
    canvas.FillCapsule(tail, ferrule, 0.14f * fs, SpriteCanvas::Solid(palette::kInk));
    canvas.FillCapsule(tail, ferrule, 0.10f * fs, SpriteCanvas::Solid(palette::Hex(0xA0522D)));
    canvas.FillCapsule(ferrule - dir * (0.03f * fs), ferrule + dir * (0.03f * fs), 0.12f * fs,
                       SpriteCanvas::Solid(palette::kBrass));
    const glm::vec2 side(-dir.y, dir.x);
    // Corners in order around the blade, which widens from 0.07 of the side at the ferrule to 0.12
    // at the tip.
    const glm::vec2 blade[] = {ferrule + dir * (0.03f * fs) - side * (0.035f * fs), tip - side * (0.06f * fs),
                               tip + side * (0.06f * fs), ferrule + dir * (0.03f * fs) + side * (0.035f * fs)};
    canvas.FillConvex(blade, SpriteCanvas::Solid(palette::kInk), 0.02f * fs);
    canvas.FillConvex(blade, SpriteCanvas::Solid(palette::Hex(0xD8DEE6)));
    return canvas.ToRGBA8();
}

}  // namespace ww
