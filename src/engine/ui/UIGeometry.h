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

// Where a widget draws: its rectangle's transform to screen pixels and size, the tint of the
// buttons above it, the clip rectangle of its ancestors, and the canvas's scale.
struct UIPlacement {
    glm::mat3 toScreen{1.0f};
    glm::vec2 size{0.0f};
    UITint tint;
    glm::vec4 clip = kNoClip;
    float canvasScale = 1.0f;
};

// Exact comparison: a placement that moved by any amount draws anew.
[[nodiscard]] bool SamePlacement(const UIPlacement& a, const UIPlacement& b);

// Screen triangles of one widget that share a texture (the clip is the widget's).
struct UIRun {
    std::shared_ptr<Texture> texture;
    std::vector<ScreenVertex> vertices;
};

// A widget's runs in draw order. Cleared for a rebuild without giving back the runs' memory.
class UIRuns {
public:
    void Clear();
    [[nodiscard]] bool Empty() const { return used_ == 0; }
    // The run that takes triangles of this texture next: the last one when it matches.
    std::vector<ScreenVertex>& Target(const std::shared_ptr<Texture>& texture);
    [[nodiscard]] const UIRun* begin() const { return runs_.data(); }
    [[nodiscard]] const UIRun* end() const { return runs_.data() + used_; }

private:
    std::vector<UIRun> runs_;
    std::size_t used_ = 0;
};

// The batches of one frame: widgets' runs in draw order, consecutive runs that share texture
// and clip merged into one batch. Runs are read when the batches are taken, so they must stay
// as they are until then.
class UIDrawList {
public:
    void Append(const UIRuns& runs, const glm::vec4& clip);
    [[nodiscard]] std::vector<ScreenBatch> TakeBatches();

private:
    struct Piece {
        const UIRun* run;
        glm::vec4 clip;
    };
    std::vector<Piece> pieces_;
};

class UIPainter {
public:
    UIPainter(UIRuns& out, const UIPlacement& placement) : out_(out), placement_(placement) {}

    [[nodiscard]] glm::vec2 Size() const { return placement_.size; }
    [[nodiscard]] const glm::mat3& ToScreen() const { return placement_.toScreen; }
    // Screen pixels per reference pixel of the canvas (without the objects' own scales).
    [[nodiscard]] float CanvasScale() const { return placement_.canvasScale; }
    // Screen pixels per unit of this rectangle's space, objects' scales included.
    [[nodiscard]] float PixelsPerUnit() const;
    [[nodiscard]] glm::vec2 ToPixels(glm::vec2 local) const;
    [[nodiscard]] bool AxisAligned() const;

    // A triangle list in rectangle space.
    void Triangles(const std::shared_ptr<Texture>& texture, const std::vector<UIVertex>& vertices);

private:
    UIRuns& out_;
    const UIPlacement& placement_;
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
