#pragma once
// Geometry of UI widgets. Widgets build triangles in their own rectangle's space (reference
// pixels, origin at the rectangle's bottom left); the painter maps them to screen pixels,
// applies the tint of the buttons above them, and merges consecutive draws that share a
// texture and clip rectangle into one screen batch.

#include "engine/render/Overlay2D.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace ww {

struct UIVertex {
    glm::vec2 position{0.0f};  // rectangle space
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// A colour change over a whole subtree (a disabled or pressed button and everything on it).
struct UITint {
    float brightness = 1.0f;
    float saturation = 1.0f;
    float alpha = 1.0f;

    [[nodiscard]] glm::vec4 Apply(const glm::vec4& color) const;
    [[nodiscard]] UITint Then(const UITint& inner) const {
        return {brightness * inner.brightness, saturation * inner.saturation, alpha * inner.alpha};
    }
    [[nodiscard]] bool IsIdentity() const { return brightness == 1.0f && saturation == 1.0f && alpha == 1.0f; }
};

inline constexpr glm::vec4 kNoClip{0.0f, 0.0f, -1.0f, -1.0f};

// Intersection of two clip rectangles (x, y, w, h; w < 0 means none).
[[nodiscard]] glm::vec4 IntersectClip(const glm::vec4& a, const glm::vec4& b);
[[nodiscard]] bool InsideClip(const glm::vec4& clip, glm::vec2 pixel);

class UIDrawList {
public:
    // The vertex list that draws with this texture and clip next: the last batch's when it
    // matches, else a new batch's. Append whole triangles to it.
    std::vector<ScreenVertex>& Target(const std::shared_ptr<Texture>& texture, const glm::vec4& clip);
    [[nodiscard]] std::vector<ScreenBatch>& Batches() { return batches_; }

private:
    std::vector<ScreenBatch> batches_;
};

class UIPainter {
public:
    UIPainter(UIDrawList& list, const glm::mat3& toScreen, glm::vec2 size, UITint tint, glm::vec4 clip,
              float canvasScale)
        : list_(list), toScreen_(toScreen), size_(size), tint_(tint), clip_(clip), canvasScale_(canvasScale) {}

    [[nodiscard]] glm::vec2 Size() const { return size_; }
    [[nodiscard]] const glm::mat3& ToScreen() const { return toScreen_; }
    // Screen pixels per reference pixel of the canvas (without the objects' own scales).
    [[nodiscard]] float CanvasScale() const { return canvasScale_; }
    // Screen pixels per unit of this rectangle's space, objects' scales included.
    [[nodiscard]] float PixelsPerUnit() const;
    [[nodiscard]] glm::vec2 ToPixels(glm::vec2 local) const;
    [[nodiscard]] bool AxisAligned() const;

    // A triangle list in rectangle space.
    void Triangles(const std::shared_ptr<Texture>& texture, const std::vector<UIVertex>& vertices);

private:
    UIDrawList& list_;
    glm::mat3 toScreen_;
    glm::vec2 size_;
    UITint tint_;
    glm::vec4 clip_;
    float canvasScale_;
};

// --- shape builders (append triangle lists) -----------------------------------------------
void AppendQuad(std::vector<UIVertex>& out, glm::vec2 min, glm::vec2 max, const glm::vec4& uv, const glm::vec4& color);
// A rectangle with round corners (radius clamped to half the shorter side); texture coordinates
// follow the position. `feather` widens the edge into a soft ramp of that width (anti-aliasing).
void AppendRoundedRect(std::vector<UIVertex>& out, glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& uv,
                       const glm::vec4& color, float feather, int segmentsPerCorner);
// Nine-slice: corners keep their size, edges stretch one way, the centre both. Insets are
// left, bottom, right, top in rectangle units (position) and in uv units (texture).
void AppendNineSlice(std::vector<UIVertex>& out, glm::vec2 min, glm::vec2 max, const glm::vec4& insets,
                     const glm::vec4& uv, const glm::vec4& uvInsets, const glm::vec4& color);
// Keeps only what lies left of x = maxX, cutting triangles on the line (fill bars).
[[nodiscard]] std::vector<UIVertex> ClipTrianglesRight(const std::vector<UIVertex>& in, float maxX);

}  // namespace ww
