/*
 * Turns rectangle-space triangles into screen batches. The Append builders and ClipTrianglesRight
 * only produce UIVertex lists; UIPainter::Triangles maps them to pixels, tints them and writes
 * them into the widget's UIRuns, which starts a new run when the texture changes. UIDrawList keeps
 * pointers to those runs, each with a clip, until TakeBatches copies their vertices into batches.
 * Merging joins neighbours only, so draw order is kept.
 */
#include "engine/ui/UIGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

// Saturation moves the colour between its grey and itself, and brightness scales the result before
// the clamp to 0..1. Pure red with saturation 0 and brightness 0.5 gives 0.299 * 0.5 = 0.1495 in
// each channel. Alpha is multiplied without a clamp.
glm::vec4 UITint::Apply(const glm::vec4& c) const {
    if (IsIdentity()) return c;
    const float grey = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
    glm::vec3 rgb = glm::vec3(grey) + (glm::vec3(c) - glm::vec3(grey)) * saturation;
    rgb = glm::clamp(rgb * brightness, glm::vec3(0.0f), glm::vec3(1.0f));
    return {rgb, c.a * alpha};
}

// Rectangles that don't meet give a size of 0, not a negative one, because a negative width would
// read as no clip. For (0, 0, 100, 100) and (150, 0, 50, 50) x0 is 150 and x1 is 100, so the width
// becomes 0.
glm::vec4 IntersectClip(const glm::vec4& a, const glm::vec4& b) {
    if (a.z < 0.0f) return b;
    if (b.z < 0.0f) return a;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool InsideClip(const glm::vec4& clip, glm::vec2 p) {
    if (clip.z < 0.0f) return true;
    return p.x >= clip.x && p.y >= clip.y && p.x <= clip.x + clip.z && p.y <= clip.y + clip.w;
}

bool SamePlacement(const UIPlacement& a, const UIPlacement& b) {
    return a.toScreen == b.toScreen && a.size == b.size && a.tint.brightness == b.tint.brightness &&
           a.tint.saturation == b.tint.saturation && a.tint.alpha == b.tint.alpha && a.clip == b.clip &&
           a.canvasScale == b.canvasScale;
}

void UIRuns::Clear() {
    for (UIRun& run : runs_) run.texture.reset();  // nothing kept alive for runs not drawn again
    used_ = 0;
}

// The reference lasts only until a call that adds a run, since growing runs_ moves the runs. A
// reused run keeps its vertex capacity from earlier rebuilds.
std::vector<ScreenVertex>& UIRuns::Target(const std::shared_ptr<Texture>& texture) {
    if (used_ > 0 && runs_[used_ - 1].texture == texture) return runs_[used_ - 1].vertices;
    if (used_ == runs_.size()) runs_.emplace_back();
    UIRun& run = runs_[used_++];
    run.texture = texture;
    run.vertices.clear();
    return run.vertices;
}

void UIDrawList::Append(const UIRuns& runs, const glm::vec4& clip) {
    for (const UIRun& run : runs) {
        if (!run.vertices.empty()) pieces_.push_back({&run, clip});
    }
}

std::vector<ScreenBatch> UIDrawList::TakeBatches() {
    // Sized first, so that every batch is allocated once.
    std::vector<ScreenBatch> batches;
    std::vector<std::size_t> sizes;
    batches.reserve(pieces_.size());
    sizes.reserve(pieces_.size());
    // Two runs of 6 and 12 vertices with the same texture and clip, then one of 6 with another
    // texture, give sizes 18 and 6.
    for (const Piece& p : pieces_) {
        if (batches.empty() || batches.back().texture != p.run->texture || batches.back().clipRect != p.clip) {
            ScreenBatch batch;
            batch.texture = p.run->texture;
            batch.clipRect = p.clip;
            batches.push_back(std::move(batch));
            sizes.push_back(0);
        }
        sizes.back() += p.run->vertices.size();
    }
    for (std::size_t i = 0; i < batches.size(); ++i) batches[i].vertices.reserve(sizes[i]);
    std::size_t batch = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        // Must split exactly where the first pass did, or batch would point at the wrong entry or
        // past the end.
        if (i > 0 && (pieces_[i - 1].run->texture != p.run->texture || pieces_[i - 1].clip != p.clip)) ++batch;
        std::vector<ScreenVertex>& out = batches[batch].vertices;
        out.insert(out.end(), p.run->vertices.begin(), p.run->vertices.end());
    }
    pieces_.clear();
    return batches;
}

// The geometric mean of the two axis scales, so scales of 2 and 8 give 4. The floor keeps the
// result near 1e-6 or above, even for an element scaled to nothing.
float UIPainter::PixelsPerUnit() const {
    const glm::mat3& m = placement_.toScreen;
    const float sx = glm::length(glm::vec2(m[0]));
    const float sy = glm::length(glm::vec2(m[1]));
    return std::sqrt(std::max(sx * sy, 1e-12f));
}

glm::vec2 UIPainter::ToPixels(glm::vec2 local) const {
    return glm::vec2(placement_.toScreen * glm::vec3(local, 1.0f));
}

bool UIPainter::AxisAligned() const {
    const glm::mat3& m = placement_.toScreen;
    return std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
}

void UIPainter::Triangles(const std::shared_ptr<Texture>& texture, const std::vector<UIVertex>& vertices) {
    if (vertices.empty()) return;
    const glm::vec4& clip = placement_.clip;
    if (clip.z >= 0.0f && (clip.z <= 0.0f || clip.w <= 0.0f)) return;  // clipped away entirely
    std::vector<ScreenVertex>& out = out_.Target(texture);
    const glm::mat3& m = placement_.toScreen;
    const glm::vec2 cx(m[0]), cy(m[1]), t(m[2]);
    const UITint& tint = placement_.tint;
    const bool plain = tint.IsIdentity();
    // Growth at least doubles, because reserving the exact size on each call would reallocate and
    // copy on each call.
    if (out.capacity() < out.size() + vertices.size())
        out.reserve(std::max(2 * out.capacity(), out.size() + vertices.size()));
    for (const UIVertex& v : vertices) {
        out.push_back({cx * v.position.x + cy * v.position.y + t, v.uv, plain ? v.color : tint.Apply(v.color)});
    }
}

// Corners run counter-clockwise from the bottom left, and both triangles share the diagonal a-c.
// uv holds the coordinates at min, then those at max.
void AppendQuad(std::vector<UIVertex>& out, glm::vec2 min, glm::vec2 max, const glm::vec4& uv, const glm::vec4& color) {
    const UIVertex a{{min.x, min.y}, {uv.x, uv.y}, color};
    const UIVertex b{{max.x, min.y}, {uv.z, uv.y}, color};
    const UIVertex c{{max.x, max.y}, {uv.z, uv.w}, color};
    const UIVertex d{{min.x, max.y}, {uv.x, uv.w}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// A fan from the centre fills the solid part, then a ring of quads fades to alpha 0. The ramp
// straddles the true edge: radius 10 and feather 2 put the rim at 9 and the outer edge at 11, so
// geometry and texture coordinates reach half a feather beyond min and max.
void AppendRoundedRect(std::vector<UIVertex>& out, glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& uv,
                       const glm::vec4& color, float feather, int segments) {
    const glm::vec2 size = max - min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    radius = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    // Bounded by the radius, so a rectangle with square corners gets no soft edge.
    feather = std::clamp(feather, 0.0f, radius);
    segments = std::max(segments, 1);
    auto uvAt = [&](glm::vec2 p) {
        const glm::vec2 t = (p - min) / size;
        return glm::vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
    };
    // Corner centres counter-clockwise from the bottom right, each with its quarter arc.
    const glm::vec2 centres[4] = {{max.x - radius, min.y + radius},
                                  {max.x - radius, max.y - radius},
                                  {min.x + radius, max.y - radius},
                                  {min.x + radius, min.y + radius}};
    const float start[4] = {-0.5f * 3.14159265f, 0.0f, 0.5f * 3.14159265f, 3.14159265f};
    std::vector<glm::vec2> rim;
    std::vector<glm::vec2> normals;
    for (int c = 0; c < 4; ++c) {
        // Both ends of the arc are included, so the step from one corner's last point to the next
        // corner's first forms the straight side.
        for (int s = 0; s <= segments; ++s) {
            const float a = start[c] + 0.5f * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec2 n{std::cos(a), std::sin(a)};
            rim.push_back(centres[c] + n * (radius - feather * 0.5f));
            normals.push_back(n);
        }
    }
    const glm::vec2 centre = (min + max) * 0.5f;
    const UIVertex mid{centre, uvAt(centre), color};
    const std::size_t n = rim.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 p0 = rim[i], p1 = rim[(i + 1) % n];
        out.push_back(mid);
        out.push_back({p0, uvAt(p0), color});
        out.push_back({p1, uvAt(p1), color});
    }
    if (feather <= 0.0f) return;
    const glm::vec4 clear{color.r, color.g, color.b, 0.0f};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec2 p0 = rim[i], p1 = rim[j];
        const glm::vec2 q0 = p0 + normals[i] * feather, q1 = p1 + normals[j] * feather;
        const UIVertex a{p0, uvAt(p0), color}, b{p1, uvAt(p1), color};
        const UIVertex c{q1, uvAt(q1), clear}, d{q0, uvAt(q0), clear};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

void AppendNineSlice(std::vector<UIVertex>& out, glm::vec2 min, glm::vec2 max, const glm::vec4& insets,
                     const glm::vec4& uv, const glm::vec4& uvInsets, const glm::vec4& color) {
    const glm::vec2 size = max - min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    glm::vec4 in = insets;
    // Borders wider than the rectangle shrink together so the corners never overlap.
    if (in.x + in.z > size.x) {
        // With a width of 30 and borders of 20 and 40, k is 0.5 and they become 10 and 20. Only
        // the positions shrink; uvInsets stay, so each corner still shows its whole part of the
        // texture.
        const float k = size.x / (in.x + in.z);
        in.x *= k;
        in.z *= k;
    }
    if (in.y + in.w > size.y) {
        const float k = size.y / (in.y + in.w);
        in.y *= k;
        in.w *= k;
    }
    const float xs[4] = {min.x, min.x + in.x, max.x - in.z, max.x};
    const float ys[4] = {min.y, min.y + in.y, max.y - in.w, max.y};
    const float us[4] = {uv.x, uv.x + uvInsets.x, uv.z - uvInsets.z, uv.z};
    const float vs[4] = {uv.y, uv.y + uvInsets.y, uv.w - uvInsets.w, uv.w};
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            if (xs[xi + 1] - xs[xi] <= 0.0f || ys[yi + 1] - ys[yi] <= 0.0f) continue;
            AppendQuad(out, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi], us[xi + 1], vs[yi + 1]},
                       color);
        }
    }
}

// Each triangle is handled alone: kept whole, cut into one or two, or dropped. Vertices left over
// after the last full triple are ignored.
std::vector<UIVertex> ClipTrianglesRight(const std::vector<UIVertex>& in, float maxX) {
    std::vector<UIVertex> out;
    out.reserve(in.size());
    auto lerp = [](const UIVertex& a, const UIVertex& b, float t) {
        return UIVertex{a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                        a.color + (b.color - a.color) * t};
    };
    for (std::size_t i = 0; i + 2 < in.size(); i += 3) {
        const UIVertex tri[3] = {in[i], in[i + 1], in[i + 2]};
        if (tri[0].position.x <= maxX && tri[1].position.x <= maxX && tri[2].position.x <= maxX) {
            out.insert(out.end(), tri, tri + 3);
            continue;
        }
        // Sutherland-Hodgman against one half-plane: at most four corners remain.
        UIVertex poly[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const UIVertex& a = tri[k];
            const UIVertex& b = tri[(k + 1) % 3];
            const bool aIn = a.position.x <= maxX;
            const bool bIn = b.position.x <= maxX;
            if (aIn) poly[count++] = a;
            // aIn and bIn differ, so the divisor is not 0. From x = 0 to x = 10 with maxX = 4, t
            // is 0.4, and uv and colour are taken at the same point.
            if (aIn != bIn) poly[count++] = lerp(a, b, (maxX - a.position.x) / (b.position.x - a.position.x));
        }
        for (int k = 1; k + 1 < count; ++k) out.insert(out.end(), {poly[0], poly[k], poly[k + 1]});
    }
    return out;
}

}  // namespace ww
