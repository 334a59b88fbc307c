#include "content/assets/SpriteCanvas.h"

#include "engine/core/Utf8.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>

namespace ww {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

float SignedArea(std::span<const glm::vec2> polygon) {
    float area = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5f * area;
}

// The glyph font for pictures: its own instance, so that big glyphs do not crowd the UI atlas
// and pictures can be painted on any thread while the UI lays out its texts on the main one.
// Kept to the end of the process: a worker may still be painting while statics are destroyed.
std::shared_ptr<Font> PictureFont() {
    static const auto* font = new std::shared_ptr<Font>([] {
        for (const char* pattern : {"DejaVu Sans:bold", "sans-serif:bold", "sans-serif"}) {
            const std::string path = Font::FindFile(pattern);
            if (path.empty()) continue;
            if (auto f = Font::Load(path)) return f;
        }
        const std::shared_ptr<Font> ui = Font::Default();
        return ui ? Font::Load(ui->Name()) : ui;
    }());
    return *font;
}

// Guards the picture font (its glyph index cache), which every painting thread shares.
std::mutex& PictureFontMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// One edge of a convex polygon with what the distance needs of it.
struct ConvexEdge {
    glm::vec2 a, e;  // start, start to end
    float len2;
    glm::vec2 outward;  // unit normal
};

// The polygon's edge i, or nothing for an edge too short to have a direction.
std::optional<ConvexEdge> EdgeOf(std::span<const glm::vec2> polygon, std::size_t i, float orientation) {
    const glm::vec2& a = polygon[i];
    const glm::vec2& b = polygon[(i + 1) % polygon.size()];
    const glm::vec2 e = b - a;
    const float len2 = glm::dot(e, e);
    if (len2 < 1e-12f) return std::nullopt;
    // Outward normal of a counter-clockwise edge is (e.y, -e.x).
    return ConvexEdge{a, e, len2, orientation * glm::vec2(e.y, -e.x) / std::sqrt(len2)};
}

// Inside: the nearest edge line (exact for a convex polygon). Outside: the nearest point of the
// outline, so that a grown polygon gets round corners instead of long mitred spikes. `plane`
// and `nearest` start at the lowest and the largest float.
void AddEdgeDistance(glm::vec2 p, const ConvexEdge& edge, float& plane, float& nearest) {
    plane = std::max(plane, glm::dot(p - edge.a, edge.outward));
    const float t = std::clamp(glm::dot(p - edge.a, edge.e) / edge.len2, 0.0f, 1.0f);
    nearest = std::min(nearest, glm::length(p - (edge.a + edge.e * t)));
}

float PolygonOrientation(std::span<const glm::vec2> polygon) {
    return SignedArea(polygon) >= 0.0f ? 1.0f : -1.0f;
}

// A convex polygon's edges worked out once, for a shape asked about at every pixel: the same
// numbers, in the same order, as SpriteCanvas::ConvexDistance works out at each call.
class ConvexEdges {
public:
    explicit ConvexEdges(std::span<const glm::vec2> polygon) {
        const float orientation = PolygonOrientation(polygon);
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            if (auto edge = EdgeOf(polygon, i, orientation)) edges_.push_back(*edge);
        }
    }

    [[nodiscard]] float Distance(glm::vec2 p) const {
        float plane = std::numeric_limits<float>::lowest();
        float nearest = std::numeric_limits<float>::max();
        for (const ConvexEdge& edge : edges_) AddEdgeDistance(p, edge, plane, nearest);
        return plane <= 0.0f ? plane : nearest;
    }

private:
    std::vector<ConvexEdge> edges_;
};

}  // namespace

void WarmPictureFont() {
    PictureFont();
}

SpriteCanvas::SpriteCanvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), glm::vec4(0.0f)) {}

void SpriteCanvas::Blend(int x, int y, const glm::vec4& straight, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(straight.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    glm::vec4& dst =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    const glm::vec4 src(glm::vec3(straight) * a, a);
    dst = src + dst * (1.0f - a);
}

void SpriteCanvas::FillShape(glm::vec2 lo, glm::vec2 hi, const DistanceFn& distance, const PaintFn& paint,
                             float feather) {
    feather = std::max(feather, 0.01f);
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x - feather)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y - feather)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(hi.x + feather)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(hi.y + feather)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float d = distance(p);
            const float coverage = std::clamp(0.5f - d / feather, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            Blend(x, y, paint(p), coverage);
        }
    }
}

void SpriteCanvas::FillCircle(glm::vec2 center, float radius, const PaintFn& paint, float feather) {
    FillShape(
        center - glm::vec2(radius), center + glm::vec2(radius),
        [=](glm::vec2 p) { return CircleDistance(p, center, radius); }, paint, feather);
}

void SpriteCanvas::FillRoundedRect(glm::vec2 lo, glm::vec2 hi, float radius, const PaintFn& paint, float feather) {
    FillShape(
        lo, hi, [=](glm::vec2 p) { return RoundedRectDistance(p, lo, hi, radius); }, paint, feather);
}

void SpriteCanvas::FillConvex(std::span<const glm::vec2> polygon, const PaintFn& paint, float grow, float feather) {
    if (polygon.size() < 3) return;
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : polygon) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const auto shape = std::make_shared<const ConvexEdges>(polygon);
    FillShape(
        lo - glm::vec2(std::max(grow, 0.0f)), hi + glm::vec2(std::max(grow, 0.0f)),
        [shape, grow](glm::vec2 p) { return shape->Distance(p) - grow; }, paint, feather);
}

void SpriteCanvas::FillCapsule(glm::vec2 a, glm::vec2 b, float width, const PaintFn& paint, float feather) {
    const float r = 0.5f * width;
    FillShape(
        glm::min(a, b) - glm::vec2(r), glm::max(a, b) + glm::vec2(r),
        [=](glm::vec2 p) { return CapsuleDistance(p, a, b, r); }, paint, feather);
}

void SpriteCanvas::FillArc(glm::vec2 center, float innerRadius, float outerRadius, float fromAngle, float toAngle,
                           const PaintFn& paint) {
    const float mid = 0.5f * (innerRadius + outerRadius);
    const float half = 0.5f * (outerRadius - innerRadius);
    const float span = toAngle - fromAngle;
    // The centres of the two round ends.
    const glm::vec2 e0 = center + mid * glm::vec2(std::cos(fromAngle), std::sin(fromAngle));
    const glm::vec2 e1 = center + mid * glm::vec2(std::cos(toAngle), std::sin(toAngle));
    FillShape(
        center - glm::vec2(outerRadius), center + glm::vec2(outerRadius),
        [=](glm::vec2 p) {
            const glm::vec2 d = p - center;
            float a = std::atan2(d.y, d.x) - fromAngle;
            a -= kTau * std::floor(a / kTau);
            const float ring = std::abs(glm::length(d) - mid) - half;
            if (a <= span) return ring;
            // Outside the sweep: distance to the nearer round end.
            return std::min(glm::length(p - e0), glm::length(p - e1)) - half;
        },
        paint);
}

void SpriteCanvas::DrawText(std::string_view text, glm::vec2 center, float pixelSize, const glm::vec4& color,
                            float outlineWidth, const glm::vec4& outlineColor, std::shared_ptr<Font> font) {
    std::unique_lock<std::mutex> fontLock(PictureFontMutex(), std::defer_lock);
    if (!font) {
        font = PictureFont();
        fontLock.lock();
    }
    if (!font || text.empty()) return;
    const int size = std::max(4, static_cast<int>(std::lround(pixelSize)));

    struct Placed {
        std::vector<float> coverage;  // rows bottom-up
        int w = 0, h = 0;
        glm::vec2 origin{0.0f};  // bottom left relative to the line start on the baseline
    };
    // Glyphs straight from the font, past its atlas: painting reads them on the CPU only.
    std::vector<Placed> glyphs;
    glm::vec2 inkLo(std::numeric_limits<float>::max());
    glm::vec2 inkHi(std::numeric_limits<float>::lowest());
    float pen = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8Codepoint(text, i);
        if (previous) pen += font->Kerning(previous, cp, static_cast<float>(size));
        previous = cp;
        const GlyphBitmap g = font->RasteriseGlyph(cp, size);
        if (g.width > 0 && g.height > 0) {
            Placed placed;
            placed.w = g.width;
            placed.h = g.height;
            placed.origin = glm::vec2(std::round(pen), 0.0f) + g.offset;
            placed.coverage.reserve(g.coverage.size());
            for (const std::uint8_t c : g.coverage) placed.coverage.push_back(static_cast<float>(c) / 255.0f);
            inkLo = glm::min(inkLo, placed.origin);
            inkHi =
                glm::max(inkHi, placed.origin + glm::vec2(static_cast<float>(placed.w), static_cast<float>(placed.h)));
            glyphs.push_back(std::move(placed));
        }
        pen += font->Advance(cp, static_cast<float>(size));
    }
    if (fontLock.owns_lock()) fontLock.unlock();  // the coverage is copied out: the rest is this canvas's own
    if (glyphs.empty()) return;
    const glm::vec2 shift = glm::round(center - 0.5f * (inkLo + inkHi));

    auto stamp = [&](glm::vec2 offset, const glm::vec4& c) {
        for (const Placed& g : glyphs) {
            const int ox = static_cast<int>(shift.x + g.origin.x + offset.x);
            const int oy = static_cast<int>(shift.y + g.origin.y + offset.y);
            for (int y = 0; y < g.h; ++y) {
                for (int x = 0; x < g.w; ++x) {
                    const float cov = g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.w) +
                                                 static_cast<std::size_t>(x)];
                    if (cov > 0.0f) Blend(ox + x, oy + y, c, cov);
                }
            }
        }
    };
    if (outlineWidth > 0.0f) {
        // Stamps around a circle build an outline even where glyph strokes are thin.
        const int steps = 16;
        for (float r = 1.0f; r <= outlineWidth + 0.01f; r += 1.0f) {
            for (int k = 0; k < steps; ++k) {
                const float a = kTau * static_cast<float>(k) / static_cast<float>(steps);
                stamp(glm::round(r * glm::vec2(std::cos(a), std::sin(a))), outlineColor);
            }
        }
    }
    stamp(glm::vec2(0.0f), color);
}

glm::vec4 SpriteCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
    const glm::vec4& p =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    if (p.a <= 0.0f) return glm::vec4(0.0f);
    return {glm::vec3(p) / p.a, p.a};
}

std::vector<std::uint8_t> SpriteCanvas::ToRGBA8() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const glm::vec4 c = glm::clamp(Pixel(x, y), 0.0f, 1.0f);
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
            for (int k = 0; k < 4; ++k)
                out[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
        }
    }
    return out;
}

std::shared_ptr<Texture> SpriteCanvas::ToTexture() const {
    return Texture::FromPixels(width_, height_, ToRGBA8(), true);
}

PaintFn SpriteCanvas::Solid(const glm::vec4& color) {
    return [color](glm::vec2) { return color; };
}

PaintFn SpriteCanvas::Linear(glm::vec2 p0, const glm::vec4& a, glm::vec2 p1, const glm::vec4& b) {
    const glm::vec2 d = p1 - p0;
    const float len2 = std::max(glm::dot(d, d), 1e-6f);
    return [=](glm::vec2 p) {
        const float t = std::clamp(glm::dot(p - p0, d) / len2, 0.0f, 1.0f);
        return a + (b - a) * t;
    };
}

PaintFn SpriteCanvas::Radial(glm::vec2 center, float radius, const glm::vec4& inner, const glm::vec4& outer) {
    return [=](glm::vec2 p) {
        const float t = std::clamp(glm::length(p - center) / std::max(radius, 1e-3f), 0.0f, 1.0f);
        return inner + (outer - inner) * t;
    };
}

float SpriteCanvas::CircleDistance(glm::vec2 p, glm::vec2 center, float radius) {
    return glm::length(p - center) - radius;
}

float SpriteCanvas::RoundedRectDistance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float radius) {
    const glm::vec2 c = 0.5f * (lo + hi);
    const glm::vec2 half = 0.5f * (hi - lo);
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SpriteCanvas::ConvexDistance(glm::vec2 p, std::span<const glm::vec2> polygon) {
    // Nothing kept between calls: callers ask about many polygons at each pixel.
    const float orientation = PolygonOrientation(polygon);
    float plane = std::numeric_limits<float>::lowest();
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        if (auto edge = EdgeOf(polygon, i, orientation)) AddEdgeDistance(p, *edge, plane, nearest);
    }
    return plane <= 0.0f ? plane : nearest;
}

float SpriteCanvas::CapsuleDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - radius;
}

}  // namespace ww
