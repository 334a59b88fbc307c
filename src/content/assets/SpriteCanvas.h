#pragma once
// A small CPU painter for the game's pictures: anti-aliased shapes given by signed distance
// functions, composited "over" in premultiplied colour, read out as straight-alpha RGBA8 rows
// bottom-up (the texture layout). Coordinates are pixels from the bottom left, y up; pixel
// (x, y) covers [x, x + 1) x [y, y + 1).

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace ww {

class Font;
class Texture;

// Colour of a shape at a point (pixels); sRGB-encoded, straight alpha.
using PaintFn = std::function<glm::vec4(glm::vec2)>;
// Signed distance in pixels: negative inside, positive outside.
using DistanceFn = std::function<float(glm::vec2)>;

// Finds and reads the pictures' font now; otherwise the first text painted does. Canvases may be
// painted on several threads at once: they share only that font, and DrawText guards it.
void WarmPictureFont();

class SpriteCanvas {
public:
    SpriteCanvas(int width, int height);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

    // Paints every pixel of the box [lo, hi] by the shape's coverage; `feather` widens the soft
    // edge (1: crisp anti-aliasing; larger: a blurred edge for shadows and glows).
    void FillShape(glm::vec2 lo, glm::vec2 hi, const DistanceFn& distance, const PaintFn& paint, float feather = 1.0f);

    void FillCircle(glm::vec2 center, float radius, const PaintFn& paint, float feather = 1.0f);
    void FillRoundedRect(glm::vec2 lo, glm::vec2 hi, float radius, const PaintFn& paint, float feather = 1.0f);
    // A convex polygon (either winding), grown by `grow` pixels (negative: shrunk).
    void FillConvex(std::span<const glm::vec2> polygon, const PaintFn& paint, float grow = 0.0f, float feather = 1.0f);
    // A line from a to b with round ends, `width` across.
    void FillCapsule(glm::vec2 a, glm::vec2 b, float width, const PaintFn& paint, float feather = 1.0f);
    // A ring between radii inner and outer, only between the two angles (radians, counter-clockwise).
    void FillArc(glm::vec2 center, float innerRadius, float outerRadius, float fromAngle, float toAngle,
                 const PaintFn& paint);

    // Draws a line of text centred at `center` (glyphs from `font`, or the UI font); an outline
    // of `outlineWidth` pixels is drawn behind in `outlineColor`. Does nothing without a font.
    void DrawText(std::string_view text, glm::vec2 center, float pixelSize, const glm::vec4& color,
                  float outlineWidth = 0.0f, const glm::vec4& outlineColor = glm::vec4(0, 0, 0, 1),
                  std::shared_ptr<Font> font = nullptr);

    // Straight-alpha colour of a pixel (transparent outside).
    [[nodiscard]] glm::vec4 Pixel(int x, int y) const;
    // Straight-alpha RGBA8, rows bottom-up.
    [[nodiscard]] std::vector<std::uint8_t> ToRGBA8() const;
    [[nodiscard]] std::shared_ptr<Texture> ToTexture() const;

    // --- paints ---------------------------------------------------------------------------------
    [[nodiscard]] static PaintFn Solid(const glm::vec4& color);
    // From `a` at point p0 to `b` at p1, constant across.
    [[nodiscard]] static PaintFn Linear(glm::vec2 p0, const glm::vec4& a, glm::vec2 p1, const glm::vec4& b);
    // From `inner` at the centre to `outer` at the radius.
    [[nodiscard]] static PaintFn Radial(glm::vec2 center, float radius, const glm::vec4& inner, const glm::vec4& outer);

    // --- distances ------------------------------------------------------------------------------
    [[nodiscard]] static float CircleDistance(glm::vec2 p, glm::vec2 center, float radius);
    [[nodiscard]] static float RoundedRectDistance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float radius);
    [[nodiscard]] static float ConvexDistance(glm::vec2 p, std::span<const glm::vec2> polygon);
    [[nodiscard]] static float CapsuleDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);

private:
    void Blend(int x, int y, const glm::vec4& straight, float coverage);

    int width_;
    int height_;
    std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace ww
