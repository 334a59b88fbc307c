/*
 * Paints flat pictures on the CPU: each function lays shapes on its own SpriteCanvas from back to
 * front, and since later fills blend over earlier ones, the order of the calls decides what is
 * seen. Canvas y points up, and most measures are fractions of the side, so a picture keeps its
 * proportions at other sizes. The tool picture starts from ToolShape outlines in tool space, which
 * PictureFrame fits to the canvas, and its paints map pixels back to tool space to choose a
 * colour. DrawToolPicture and DrawTierBadge first try to take a prepared result and paint on the
 * spot only when there is none.
 */
#include "content/assets/Pictures.h"

#include "content/assets/ArtJobs.h"

#include "content/assets/Palette.h"
#include "content/assets/SpriteCanvas.h"
#include "content/assets/ToolShapes.h"
#include "engine/render/Texture.h"

#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace ww {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const glm::vec4 kWhite{1.0f};

glm::vec4 WithAlpha(glm::vec4 c, float a) {
    c.a = a;
    return c;
}

// The white end of the mix carries the alpha of `c`, so a translucent colour is mixed between two
// equal alphas.
glm::vec4 Lighten(const glm::vec4& c, float t) {
    return palette::Mix(c, glm::vec4(1.0f, 1.0f, 1.0f, c.a), t);
}

// Maps tool space to picture pixels: a turn, a uniform scale and a shift.
struct PictureFrame {
    glm::mat2 rotation{1.0f};
    float scale = 1.0f;
    glm::vec2 offset{0.0f};

    [[nodiscard]] glm::vec2 ToPixels(glm::vec2 p) const { return rotation * p * scale + offset; }
    // Undoes ToPixels in reverse order: shift, scale, then turn. The transpose is the inverse only
    // while `rotation` is a pure rotation, so a shear or mirror must not be put in it, and `scale`
    // must not be zero.
    [[nodiscard]] glm::vec2 ToTool(glm::vec2 px) const { return glm::transpose(rotation) * ((px - offset) / scale); }
    [[nodiscard]] std::vector<glm::vec2> ToPixels(const std::vector<glm::vec2>& poly) const {
        std::vector<glm::vec2> out;
        for (const glm::vec2& p : poly) out.push_back(ToPixels(p));
        return out;
    }
};

// A band of a turned part seen from the side: a trapezoid between two profile points.
struct Band {
    std::vector<glm::vec2> poly;  // tool space
    // The radii and heights of the two profile points themselves. `poly` reaches further up and
    // down by the overlap, so shading must measure from y0 and y1, not from the polygon.
    float r0, r1, y0, y1;
    glm::vec4 color;
};

// Expects the profile ordered by rising y. `overlap` is in tool units and lengthens the polygon at
// both ends, so that neighbouring bands cover each other's soft edges instead of leaving a seam.
// The colour comes from the lower point of the pair.
std::vector<Band> Bands(const std::vector<ProfilePoint>& profile, float overlap) {
    std::vector<Band> bands;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty profile; with fewer
    // than two points there are no bands.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& a = profile[i];
        const ProfilePoint& b = profile[i + 1];
        // A step with no height, such as a flat shoulder where only the radius changes, has no
        // area from the side.
        if (b.y - a.y <= 1e-5f) continue;
        // Both ends on the axis give a sliver without width. One zero radius is kept: it makes a
        // pointed end.
        if (a.radius <= 1e-5f && b.radius <= 1e-5f) continue;
        const float y0 = a.y - overlap;
        const float y1 = b.y + overlap;
        bands.push_back({{{-a.radius, y0}, {a.radius, y0}, {b.radius, y1}, {-b.radius, y1}},
                         a.radius,
                         b.radius,
                         a.y,
                         b.y,
                         a.color});
    }
    return bands;
}

// Shading of a turned surface: light from the upper left, a bright streak, dark towards the right.
glm::vec4 CylinderShade(const glm::vec4& base, float s) {
    s = std::clamp(s, -1.0f, 1.0f);
    const float body = 0.8f + 0.3f * std::cos((s + 0.3f) * 0.5f * kPi);
    const float streak = 0.32f * std::exp(-std::pow((s + 0.42f) / 0.14f, 2.0f));
    return Lighten(palette::Shade(base, body), streak);
}

// The front face of the box, with z dropped, as corners in order round the outline, which the
// convex fill needs.
std::vector<glm::vec2> BoxPoly(const ToolBox& b) {
    const glm::vec2 c(b.center);
    const glm::vec2 h(b.halfExtents);
    return {c + glm::vec2(-h.x, -h.y), c + glm::vec2(h.x, -h.y), c + glm::vec2(h.x, h.y), c + glm::vec2(-h.x, h.y)};
}

}  // namespace

// Works in four passes: measure the turned tool, fit it to the square, lay shadow and ink under
// the whole silhouette, then paint the parts over them. It returns bytes and creates no Texture.
std::vector<std::uint8_t> ToolPicturePixels(int tier, int size) {
    size = std::max(size, 8);
    const ToolShape& shape = ToolShapeForTier(tier);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);

    // Lay the tool on the diagonal (blade to the upper right) and fit it with a margin.
    const float angle = -kPi / 4.0f;
    PictureFrame frame;
    // glm takes the matrix by columns, so the second column is where tool "up" goes: at -45
    // degrees (0, 1) becomes about (0.71, 0.71), the upper right.
    frame.rotation = glm::mat2(std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle));
    std::vector<glm::vec2> extent;
    for (const ProfilePoint& p : shape.handle) {
        extent.emplace_back(-p.radius, p.y);
        extent.emplace_back(p.radius, p.y);
    }
    for (const glm::vec2& p : shape.blade) extent.push_back(p);
    for (const ToolBox& b : shape.boxes) {
        for (const glm::vec2& p : BoxPoly(b)) extent.push_back(p);
    }
    // The bounds are taken after the turn, since a long tool on the diagonal has quite another box
    // than an upright one. Starting from the extreme floats lets the first point set both corners.
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : extent) {
        const glm::vec2 q = frame.rotation * p;
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    // The margin has to hold the ink and the shadow, which lie outside the measured points. At
    // size 100 it is 9 texels; below the tool the shadow needs 3.5 of shift, 3 of ink and 2 of
    // half feather, 8.5 in all.
    const float margin = 0.09f * fs;
    // The longer side of the box sets the scale, so the tool fits both ways without being
    // stretched; the offset then puts the middle of the box on the middle of the canvas.
    frame.scale = (fs - 2.0f * margin) / std::max(hi.x - lo.x, hi.y - lo.y);
    frame.offset = glm::vec2(0.5f * fs) - 0.5f * (lo + hi) * frame.scale;

    const float ink = std::max(1.5f, 0.03f * fs);
    // One pixel expressed in tool units, so the bands overlap by the same amount on screen
    // whatever the scale.
    const float overlap = 1.0f / frame.scale;
    const std::vector<Band> handle = Bands(shape.handle, overlap);
    const std::vector<Band> ferrule = Bands(shape.ferrule, overlap);
    const std::vector<glm::vec2> blade = frame.ToPixels(shape.blade);

    // Convex pieces only, because FillConvex measures distance for convex outlines; together they
    // make up the tool's shape without its gems.
    std::vector<std::vector<glm::vec2>> silhouette;
    for (const Band& b : handle) silhouette.push_back(frame.ToPixels(b.poly));
    for (const Band& b : ferrule) silhouette.push_back(frame.ToPixels(b.poly));
    silhouette.push_back(blade);
    for (const ToolBox& b : shape.boxes) silhouette.push_back(frame.ToPixels(BoxPoly(b)));

    // A soft shadow down and to the right, then the dark outline, then the parts.
    const glm::vec2 shadowShift(0.025f * fs, -0.035f * fs);
    // Takes each polygon by copy, as the shift must not reach the outlines that the ink pass uses
    // next.
    for (auto poly : silhouette) {
        for (glm::vec2& p : poly) p += shadowShift;
        canvas.FillConvex(poly, SpriteCanvas::Solid(palette::kShadow), ink, 0.04f * fs);
    }
    // All the ink goes down before any part is painted. Inking part by part would draw dark lines
    // across neighbours already finished; this way the ink shows only round the outside.
    for (const auto& poly : silhouette) canvas.FillConvex(poly, SpriteCanvas::Solid(palette::kInk), ink);
    for (const ToolGem& g : shape.gems) {
        canvas.FillCircle(frame.ToPixels(glm::vec2(g.center)), g.radius * frame.scale * 1.15f + ink,
                          SpriteCanvas::Solid(palette::kInk));
    }

    auto drawTurned = [&](const std::vector<Band>& bands) {
        for (const Band& b : bands) {
            // For each pixel, finds the radius at its height by interpolating between the band's
            // ends, then gives the shade its place across that width. With radii 0.2 and 0.1,
            // halfway up the radius is 0.15, so x = 0.075 gives s = 0.5. The clamp on t covers the
            // overlap strips, and the floor on r avoids dividing by zero at a point.
            const PaintFn paint = [&frame, b](glm::vec2 px) {
                const glm::vec2 q = frame.ToTool(px);
                const float t = std::clamp((q.y - b.y0) / std::max(b.y1 - b.y0, 1e-5f), 0.0f, 1.0f);
                const float r = std::max(b.r0 + (b.r1 - b.r0) * t, 1e-4f);
                return CylinderShade(b.color, q.x / r);
            };
            canvas.FillConvex(frame.ToPixels(b.poly), paint);
        }
    };
    drawTurned(handle);
    drawTurned(ferrule);

    // The blade: the honed bevel all round, the flat inside it with a diagonal sheen.
    const PlateOptions& plate = shape.bladePlate;
    const float tip = shape.BladeTipY();
    // The first blade point is taken as the height of the root. For an empty blade the 0 goes
    // unused, since FillConvex returns before painting an outline of fewer than three points.
    const float root = shape.blade.empty() ? 0.0f : shape.blade.front().y;
    // Paints the whole blade in the bevel colour, up to 0.1 lighter at the tip. The flat painted
    // next covers the middle and leaves this as a border.
    canvas.FillConvex(blade, [&frame, &plate, tip, root](glm::vec2 px) {
        const glm::vec2 q = frame.ToTool(px);
        const float t = std::clamp((q.y - root) / std::max(tip - root, 1e-4f), 0.0f, 1.0f);
        return Lighten(plate.bevelColor, 0.1f * t);
    });
    const std::vector<glm::vec2> flat = frame.ToPixels(meshes::InsetConvex(shape.blade, plate.bevel));
    canvas.FillConvex(flat, [&frame, &plate](glm::vec2 px) {
        const glm::vec2 q = frame.ToTool(px);
        // The sheen is strongest along the slanting line x + 0.35y = 0.9 in tool space: at y = 2
        // that is x = 0.2. An offset of 0.22 from that sum cuts it from 0.22 to about 0.08.
        const float sheen = 0.22f * std::exp(-std::pow((q.x + 0.35f * q.y - 0.9f) / 0.22f, 2.0f));
        // The face darkens from left to right: full colour up to x = -0.4, down to 0.84 of it from
        // x = 0.6 on.
        return Lighten(palette::Shade(plate.faceColor, 1.0f - 0.16f * std::clamp(q.x + 0.4f, 0.0f, 1.0f)), sheen);
    });
    if (!shape.fuller.empty()) canvas.FillConvex(frame.ToPixels(shape.fuller), SpriteCanvas::Solid(shape.fullerColor));
    for (const ToolBox& b : shape.boxes) {
        const std::vector<glm::vec2> poly = frame.ToPixels(BoxPoly(b));
        canvas.FillConvex(poly, [&frame, b](glm::vec2 px) {
            const glm::vec2 q = frame.ToTool(px);
            // Shaded like a turned part lying crosswise, so height takes the place of width: the
            // top edge gives s = -0.8, on the lit side, and the bottom edge 0.8, in the dark.
            return CylinderShade(b.color, -(q.y - b.center.y) / std::max(b.halfExtents.y, 1e-4f) * 0.8f);
        });
    }
    for (const ToolGem& g : shape.gems) {
        const glm::vec2 c = frame.ToPixels(glm::vec2(g.center));
        // The factor 1.15 must match the one in the gems' ink pass above, or the dark ring is no
        // longer `ink` wide.
        const float r = g.radius * frame.scale * 1.15f;
        canvas.FillCircle(c, r,
                          SpriteCanvas::Radial(c + glm::vec2(-0.35f, 0.35f) * r, 1.6f * r, Lighten(g.color, 0.45f),
                                               palette::Shade(g.color, 0.75f)));
        canvas.FillCircle(c + glm::vec2(-0.32f, 0.32f) * r, 0.28f * r, SpriteCanvas::Solid(WithAlpha(kWhite, 0.85f)));
    }
    return canvas.ToRGBA8();
}

std::shared_ptr<Texture> DrawToolPicture(int tier, int size) {
    std::optional<std::vector<std::uint8_t>> pixels = TakePreparedToolPicture(tier, size);
    if (!pixels) pixels = ToolPicturePixels(tier, size);
    // Repeats the lower limit used in ToolPicturePixels, because the side must agree with the
    // number of bytes: a request for 5 gives 8 x 8 pixels, 256 bytes. Change both together.
    const int side = std::max(size, 8);
    return Texture::FromPixels(side, side, std::move(*pixels), true);
}

std::shared_ptr<Texture> DrawTierBadge(int tier, int size) {
    std::optional<std::shared_ptr<Texture>> prepared = TakePreparedTierBadge(tier, size);
    // The test is on the optional, not on the pointer inside it: a prepared result is handed over
    // as it is, and only an empty optional leads to painting here.
    return prepared ? std::move(*prepared) : TierBadgeTexture(tier, size);
}

std::shared_ptr<Texture> TierBadgeTexture(int tier, int size) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs);
    const ToolShape& shape = ToolShapeForTier(tier);
    SpriteCanvas canvas(size, size);
    const float r = 0.46f * fs;
    // At size 100 the shadow's centre is at height 47.5 and its radius is 46; with 1.5 of half
    // feather it ends exactly at the lower edge. A larger shift or feather would be cut off.
    canvas.FillCircle(c + glm::vec2(0.0f, -0.025f * fs), r, SpriteCanvas::Solid(palette::kShadow), 0.03f * fs);
    canvas.FillCircle(c, r, SpriteCanvas::Solid(palette::kInk));
    // The face is smaller than the ink disc under it by 0.06 of the side, and that difference is
    // the dark rim.
    canvas.FillCircle(c, r - 0.06f * fs,
                      SpriteCanvas::Linear(c + glm::vec2(0.0f, r), Lighten(shape.labelColor, 0.35f),
                                           c - glm::vec2(0.0f, r), palette::Shade(shape.labelColor, 0.85f)));
    // The number shown is clamped to the known tiers, and two digits get smaller type to stay
    // inside the face. The outline is at least 1 wide because DrawText stamps it at radii from 1
    // up: at size 16, 0.045 of the side is 0.72 and would leave no outline.
    canvas.DrawText(std::to_string(std::clamp(tier, kMinToolTier, kMaxToolTier)), c, (tier >= 10 ? 0.52f : 0.62f) * fs,
                    palette::kCream, std::max(1.0f, 0.045f * fs), palette::kInk);
    return canvas.ToTexture();
}

Sprite DrawButtonSprite(glm::ivec2 size, float radius, const glm::vec4& color, const glm::vec4& lipColor) {
    size = glm::max(size, glm::ivec2(8));
    const glm::vec2 s(size);
    // The boxes are inset by one texel, so this is half their shorter side: 64 x 64 allows 31 at
    // most. The limit is applied here, and not just in the fill, because the borders below are
    // worked out from the same radius.
    radius = std::min(radius, 0.5f * std::min(s.x, s.y) - 1.0f);
    const float lip = std::max(2.0f, 0.1f * s.y);
    SpriteCanvas canvas(size.x, size.y);
    canvas.FillRoundedRect({1.0f, 1.0f}, s - glm::vec2(1.0f), radius, SpriteCanvas::Solid(lipColor));
    // The body starts higher than the lip's box by `lip` and ends at the same top, so the lip
    // colour stays visible only along the bottom.
    canvas.FillRoundedRect(
        {1.0f, 1.0f + lip}, s - glm::vec2(1.0f), radius,
        SpriteCanvas::Linear({0.0f, s.y}, Lighten(color, 0.12f), {0.0f, lip}, palette::Shade(color, 0.96f)));
    // Gloss across the upper part.
    const float inset = 0.35f * radius;
    canvas.FillRoundedRect(
        {inset + 2.0f, 0.56f * s.y}, {s.x - inset - 2.0f, s.y - 0.12f * s.y}, 0.6f * radius,
        SpriteCanvas::Linear({0.0f, s.y}, WithAlpha(kWhite, 0.32f), {0.0f, 0.56f * s.y}, WithAlpha(kWhite, 0.04f)));
    Sprite sprite = Sprite::Whole(canvas.ToTexture());
    // The fixed borders must contain the whole corners. The second one is deeper by the lip, which
    // raises the body's lower corners: with height 60 and radius 20 the lip is 6, giving 21, 27,
    // 21, 21.
    sprite.border = glm::vec4(radius + 1.0f, radius + lip + 1.0f, radius + 1.0f, radius + 1.0f);
    return sprite;
}

Sprite DrawRoundedBoxSprite(glm::ivec2 size, float radius, const glm::vec4& fill, const glm::vec4& edge,
                            float edgeWidth) {
    size = glm::max(size, glm::ivec2(8));
    const glm::vec2 s(size);
    radius = std::min(radius, 0.5f * std::min(s.x, s.y) - 1.0f);
    SpriteCanvas canvas(size.x, size.y);
    // The edge is a full box lying under the fill, not a ring, so a translucent fill lets the edge
    // colour through over its whole area.
    if (edgeWidth > 0.0f) canvas.FillRoundedRect({1.0f, 1.0f}, s - glm::vec2(1.0f), radius, SpriteCanvas::Solid(edge));
    // Taking the edge width off the radius keeps both curves about the same centre, so the line is
    // equally wide round the corners: radius 12 and edge 3 give an inner radius of 9. Under 1 the
    // inner corner is held at 1.
    canvas.FillRoundedRect(glm::vec2(1.0f + edgeWidth), s - glm::vec2(1.0f + edgeWidth),
                           std::max(radius - edgeWidth, 1.0f), SpriteCanvas::Solid(fill));
    Sprite sprite = Sprite::Whole(canvas.ToTexture());
    sprite.border = glm::vec4(radius + 1.0f);
    return sprite;
}

Sprite DrawRoundButtonSprite(int size, const glm::vec4& color, const glm::vec4& lipColor) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    const float lip = 0.07f * fs;
    SpriteCanvas canvas(size, size);
    // Makes room for two discs set apart by the lip. At size 100 the lip is 7 and r is 45.5: the
    // face, centred at 53.5, ends at 99, and the lip disc, centred at 46.5, ends at 1, leaving one
    // texel free at both ends.
    const float r = 0.5f * fs - 1.0f - 0.5f * lip;
    const glm::vec2 c(0.5f * fs, 0.5f * fs + 0.5f * lip);
    canvas.FillCircle(c - glm::vec2(0.0f, lip), r, SpriteCanvas::Solid(lipColor));
    canvas.FillCircle(c, r,
                      SpriteCanvas::Linear(c + glm::vec2(0, r), Lighten(color, 0.15f), c - glm::vec2(0, r), color));
    // The gloss disc reaches below the button's centre, but its gradient has already faded to
    // nothing there, so no lower edge shows.
    canvas.FillCircle(
        c + glm::vec2(0.0f, 0.38f * r), 0.55f * r,
        SpriteCanvas::Linear(c + glm::vec2(0, 0.95f * r), WithAlpha(kWhite, 0.3f), c, WithAlpha(kWhite, 0.0f)));
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawCoinSprite(int size) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs);
    SpriteCanvas canvas(size, size);
    const float r = 0.47f * fs;
    // The dark disc sits low to give the coin thickness. At size 100 it spans heights 0 to 94 and
    // the gold disc over it 6 to 96, so it shows at the bottom and not at the top.
    canvas.FillCircle(c + glm::vec2(0.0f, -0.03f * fs), r,
                      SpriteCanvas::Solid(palette::Shade(palette::kGoldDeep, 0.75f)));
    canvas.FillCircle(c + glm::vec2(0.0f, 0.01f * fs), r - 0.02f * fs,
                      SpriteCanvas::Linear(c + glm::vec2(0, r), Lighten(palette::kGold, 0.3f), c - glm::vec2(0, r),
                                           palette::kGoldDeep));
    // Only a ring of this disc remains once the face covers it. The face is centred slightly
    // lower, so at size 100 the ring is about 3.8 texels wide at the top and 1.8 at the bottom.
    canvas.FillCircle(c + glm::vec2(0.0f, 0.01f * fs), 0.72f * r, SpriteCanvas::Solid(palette::kGoldDeep));
    canvas.FillCircle(
        c + glm::vec2(0.0f, 0.0f), 0.66f * r,
        SpriteCanvas::Linear(c + glm::vec2(0, r), Lighten(palette::kGold, 0.2f), c - glm::vec2(0, r), palette::kGold));
    // A five-pointed star, as five convex kites around the centre.
    const float outer = 0.42f * r;
    const float inner = 0.18f * r;
    for (int k = 0; k < 5; ++k) {
        // Starting at a quarter turn points one tip straight up. Tips are 72 degrees apart, and
        // the inner points lie 36 degrees to either side, so neighbouring kites share them. A
        // whole star has notches and could not go through FillConvex.
        const float a = kPi / 2.0f + static_cast<float>(k) * 2.0f * kPi / 5.0f;
        const float aL = a - kPi / 5.0f;
        const float aR = a + kPi / 5.0f;
        const std::vector<glm::vec2> kite = {c, c + inner * glm::vec2(std::cos(aL), std::sin(aL)),
                                             c + outer * glm::vec2(std::cos(a), std::sin(a)),
                                             c + inner * glm::vec2(std::cos(aR), std::sin(aR))};
        canvas.FillConvex(kite, SpriteCanvas::Solid(palette::kGoldDeep));
    }
    canvas.FillCircle(c + glm::vec2(-0.45f, 0.45f) * r, 0.12f * r, SpriteCanvas::Solid(WithAlpha(kWhite, 0.9f)));
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawSoundIcon(int size, bool on) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    const PaintFn paint = SpriteCanvas::Solid(palette::kCream);
    auto P = [fs](float x, float y) { return glm::vec2(x * fs, y * fs); };
    const std::vector<glm::vec2> body = {P(0.16f, 0.38f), P(0.34f, 0.38f), P(0.34f, 0.62f), P(0.16f, 0.62f)};
    // The cone starts at 0.3, inside the body that ends at 0.34, so the two fills overlap and read
    // as one speaker.
    const std::vector<glm::vec2> cone = {P(0.3f, 0.38f), P(0.52f, 0.2f), P(0.52f, 0.8f), P(0.3f, 0.62f)};
    canvas.FillConvex(body, paint, 0.02f * fs);
    canvas.FillConvex(cone, paint, 0.02f * fs);
    if (on) {
        // Both waves share a centre and sweep about 50 degrees above and below the rightward
        // direction.
        canvas.FillArc(P(0.5f, 0.5f), 0.13f * fs, 0.2f * fs, -0.28f * kPi, 0.28f * kPi, paint);
        canvas.FillArc(P(0.5f, 0.5f), 0.27f * fs, 0.34f * fs, -0.28f * kPi, 0.28f * kPi, paint);
    } else {
        canvas.FillCapsule(P(0.62f, 0.36f), P(0.86f, 0.64f), 0.08f * fs, SpriteCanvas::Solid(palette::kCoral));
        canvas.FillCapsule(P(0.62f, 0.64f), P(0.86f, 0.36f), 0.08f * fs, SpriteCanvas::Solid(palette::kCoral));
    }
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawVibrationIcon(int size, bool on) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    const PaintFn paint = SpriteCanvas::Solid(palette::kCream);
    auto P = [fs](float x, float y) { return glm::vec2(x * fs, y * fs); };
    const glm::vec2 lo = P(0.36f, 0.18f);
    const glm::vec2 hi = P(0.64f, 0.82f);
    const float wall = 0.06f * fs;
    canvas.FillShape(
        lo, hi,
        [=](glm::vec2 p) {
            // Turns the solid box into a frame: only distances between -wall and 0 come out
            // negative. At size 100 the wall is 6, so a point 3 inside the edge gives -3 and is
            // painted, while one 10 inside gives 4 and stays empty.
            return std::abs(SpriteCanvas::RoundedRectDistance(p, lo, hi, 0.07f * fs) + 0.5f * wall) - 0.5f * wall;
        },
        paint);
    canvas.FillCircle(P(0.5f, 0.27f), 0.03f * fs, paint);
    const float w = 0.05f * fs;
    // The same zigzag on both sides, mirrored by the sign of `side`. Each stroke starts where the
    // last one ended, and the round capsule ends close the corners.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = 0.5f + side * 0.22f;
        const float x1 = 0.5f + side * 0.3f;
        canvas.FillCapsule(P(x0, 0.34f), P(x1, 0.42f), w, paint);
        canvas.FillCapsule(P(x1, 0.42f), P(x0, 0.5f), w, paint);
        canvas.FillCapsule(P(x0, 0.5f), P(x1, 0.58f), w, paint);
        canvas.FillCapsule(P(x1, 0.58f), P(x0, 0.66f), w, paint);
    }
    if (!on) canvas.FillCapsule(P(0.2f, 0.2f), P(0.8f, 0.8f), 0.08f * fs, SpriteCanvas::Solid(palette::kCoral));
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawGearIcon(int size) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    const glm::vec2 c(0.5f * fs);
    SpriteCanvas canvas(size, size);
    const float body = 0.27f * fs;
    const float hole = 0.11f * fs;
    const int teeth = 8;
    std::vector<std::vector<glm::vec2>> toothPolys;
    for (int k = 0; k < teeth; ++k) {
        const float a = static_cast<float>(k) * 2.0f * kPi / static_cast<float>(teeth);
        const glm::vec2 dir(std::cos(a), std::sin(a));
        const glm::vec2 side(-dir.y, dir.x);
        // A tooth begins at 0.2 of the side, well inside the body's radius of 0.27, so it joins
        // without a gap, and beyond the hole's 0.11, so it cannot reach into the hole.
        toothPolys.push_back(
            {c + dir * (0.2f * fs) - side * (0.075f * fs), c + dir * (0.4f * fs) - side * (0.055f * fs),
             c + dir * (0.4f * fs) + side * (0.055f * fs), c + dir * (0.2f * fs) + side * (0.075f * fs)});
    }
    // The gear is one distance function: the smaller distance joins body and teeth, and the larger
    // one against the negated hole cuts it out. The hole has to be cut here because later fills
    // can only add paint, not make pixels transparent again.
    canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs),
        [=](glm::vec2 p) {
            float d = SpriteCanvas::CircleDistance(p, c, body);
            for (const auto& t : toothPolys) d = std::min(d, SpriteCanvas::ConvexDistance(p, t) - 0.01f * fs);
            return std::max(d, -(SpriteCanvas::CircleDistance(p, c, hole)));
        },
        SpriteCanvas::Solid(palette::kCream));
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawArrowIcon(int size) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    auto P = [fs](float x, float y) { return glm::vec2(x * fs, y * fs); };
    const PaintFn paint = SpriteCanvas::Solid(palette::kCream);
    canvas.FillConvex(std::vector<glm::vec2>{P(0.16f, 0.4f), P(0.56f, 0.4f), P(0.56f, 0.6f), P(0.16f, 0.6f)}, paint,
                      0.03f * fs);
    // The head starts at 0.5 while the shaft runs to 0.56, so they overlap and no seam shows
    // between them.
    canvas.FillConvex(std::vector<glm::vec2>{P(0.5f, 0.2f), P(0.84f, 0.5f), P(0.5f, 0.8f)}, paint, 0.03f * fs);
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawStarSprite(int size) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    // The centre lies a little below the middle because the star reaches less far down than up:
    // the lower tips stand 36 degrees off the vertical and go down only about 0.81 of the outer
    // radius.
    const glm::vec2 c(0.5f * fs, 0.48f * fs);
    SpriteCanvas canvas(size, size);
    const float outer = 0.46f * fs;
    const float inner = 0.22f * fs;
    std::vector<std::vector<glm::vec2>> kites;
    for (int k = 0; k < 5; ++k) {
        const float a = kPi / 2.0f + static_cast<float>(k) * 2.0f * kPi / 5.0f;
        const float aL = a - kPi / 5.0f;
        const float aR = a + kPi / 5.0f;
        kites.push_back({c, c + inner * glm::vec2(std::cos(aL), std::sin(aL)),
                         c + outer * glm::vec2(std::cos(a), std::sin(a)),
                         c + inner * glm::vec2(std::cos(aR), std::sin(aR))});
    }
    // Rounded tips: the union of the kites, softened by a small radius.
    const float round = 0.035f * fs;
    // Taking `round` off the distance grows the shape with rounded tips. It also closes the
    // joints: on an edge shared by two kites the distance is 0, which becomes -2.24 at size 64 and
    // so lies inside. The kites are copied into the lambda, so it does not depend on the local
    // list.
    auto star = [kites, round](glm::vec2 p) {
        float d = std::numeric_limits<float>::max();
        for (const auto& k : kites) d = std::min(d, SpriteCanvas::ConvexDistance(p, k));
        return d - round;
    };
    const float ink = 0.035f * fs;
    // The dark outline is the same star grown by `ink`, and must be painted first, since the gold
    // star then covers all but its border.
    canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs), [star, ink](glm::vec2 p) { return star(p) - ink; },
        SpriteCanvas::Solid(palette::Shade(palette::kGoldDeep, 0.7f)));
    canvas.FillShape(glm::vec2(0.0f), glm::vec2(fs), star,
                     SpriteCanvas::Linear(c + glm::vec2(0, outer), Lighten(palette::kGold, 0.35f),
                                          c - glm::vec2(0, outer), palette::kGoldDeep));
    canvas.FillCircle(c + glm::vec2(-0.12f, 0.14f) * fs, 0.05f * fs, SpriteCanvas::Solid(WithAlpha(kWhite, 0.8f)));
    return Sprite::Whole(canvas.ToTexture());
}

Sprite DrawHandSprite(int size) {
    size = std::max(size, 8);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    auto P = [fs](float x, float y) { return glm::vec2(x * fs, y * fs); };
    const glm::vec2 palmLo = P(0.3f, 0.08f), palmHi = P(0.74f, 0.5f);
    const float finger = 0.13f * fs;
    // Joins palm, fingers and thumb by the smallest distance. As one shape, the hand gets a single
    // outline round the whole; inking each finger separately would leave lines between them.
    auto hand = [=](glm::vec2 p) {
        float d = SpriteCanvas::RoundedRectDistance(p, palmLo, palmHi, 0.12f * fs);
        d = std::min(d, SpriteCanvas::CapsuleDistance(p, P(0.4f, 0.42f), P(0.4f, 0.9f), 0.5f * finger));     // index
        d = std::min(d, SpriteCanvas::CapsuleDistance(p, P(0.53f, 0.46f), P(0.53f, 0.55f), 0.5f * finger));  // folded
        d = std::min(d, SpriteCanvas::CapsuleDistance(p, P(0.65f, 0.44f), P(0.65f, 0.52f), 0.48f * finger));
        d = std::min(d, SpriteCanvas::CapsuleDistance(p, P(0.32f, 0.3f), P(0.18f, 0.42f), 0.5f * finger));  // thumb
        return d;
    };
    const float ink = 0.035f * fs;
    // Sampling the hand at p + (-2, 3) moves the picture the opposite way, 2 right and 3 down.
    // These are plain texels, as is the feather, so unlike the ink the shadow does not grow with
    // the size.
    canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs), [hand](glm::vec2 p) { return hand(p + glm::vec2(-2.0f, 3.0f)); },
        SpriteCanvas::Solid(palette::kShadow), 3.0f);
    canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs), [hand, ink](glm::vec2 p) { return hand(p) - ink; },
        SpriteCanvas::Solid(palette::kInk));
    canvas.FillShape(glm::vec2(0.0f), glm::vec2(fs), hand,
                     SpriteCanvas::Linear(P(0.2f, 0.9f), kWhite, P(0.7f, 0.1f), palette::Hex(0xE6E0F0)));
    // Knuckle creases.
    canvas.FillCapsule(P(0.47f, 0.4f), P(0.7f, 0.4f), 0.018f * fs,
                       SpriteCanvas::Solid(WithAlpha(palette::kInk, 0.35f)));
    return Sprite::Whole(canvas.ToTexture());
}

std::shared_ptr<Texture> DrawSoftDot(int size) {
    size = std::max(size, 4);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    const glm::vec2 c(0.5f * fs);
    canvas.FillShape(
        glm::vec2(0.0f), glm::vec2(fs), [=](glm::vec2 p) { return glm::length(p - c) - 0.5f * fs; },
        [=](glm::vec2 p) {
            // Alpha falls from 1 at the centre to 0 at the rim, so the circle has no visible edge.
            // The power 1.6 draws the light towards the middle: halfway out, alpha is about 0.33
            // rather than 0.5.
            const float t = std::clamp(glm::length(p - c) / (0.5f * fs), 0.0f, 1.0f);
            return glm::vec4(1.0f, 1.0f, 1.0f, std::pow(1.0f - t, 1.6f));
        });
    return canvas.ToTexture();
}

std::shared_ptr<Texture> DrawSparkle(int size) {
    size = std::max(size, 4);
    const float fs = static_cast<float>(size);
    SpriteCanvas canvas(size, size);
    const glm::vec2 c(0.5f * fs);
    canvas.FillCircle(c, 0.18f * fs, SpriteCanvas::Radial(c, 0.18f * fs, kWhite, glm::vec4(1, 1, 1, 0.0f)), 0.12f * fs);
    // Four thin triangles a quarter turn apart. Each has its base across the centre, 0.14 of the
    // side wide, so they overlap there and the rays grow out of the soft glow painted first.
    for (int k = 0; k < 4; ++k) {
        const float a = static_cast<float>(k) * kPi / 2.0f;
        const glm::vec2 dir(std::cos(a), std::sin(a));
        const glm::vec2 side(-dir.y, dir.x);
        canvas.FillConvex(
            std::vector<glm::vec2>{c - side * (0.07f * fs), c + dir * (0.48f * fs), c + side * (0.07f * fs)},
            SpriteCanvas::Solid(kWhite));
    }
    return canvas.ToTexture();
}

}  // namespace ww
