#include "game/Lathe/Play/PaintFootprint.h"

#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace ww {
namespace {

// A corner of a clipped triangle: where it is on screen and its weights on the triangle's
// corners in screen space.
struct Corner {
    glm::vec2 screen;
    glm::vec3 weights;
};

// Which sides of the brush square a vertex lies beyond, or that it is behind the eye (the
// codes, one per vertex).
constexpr std::uint32_t kLeft = 1u, kRight = 2u, kBelow = 4u, kAbove = 8u, kBehindEye = 16u;
constexpr std::uint32_t kSides = kLeft | kRight | kBelow | kAbove | kBehindEye;
// Whether a vertex faces away, worked out when a triangle near the brush first asks.
constexpr std::uint32_t kFacingKnown = 32u, kTurnedAway = 64u;
constexpr float kNearW = 1e-5f;
// Triangles are culled a run of this many consecutive ones at a time before one by one.
constexpr std::size_t kRunLength = 64;

// At most 3 + 4 corners survive clipping a triangle against four half-planes, and padding cuts
// the sharp ones square into two (a convex polygon has at most two corners under 41 degrees).
using Polygon = std::array<Corner, 8>;
constexpr std::size_t kPaddedCorners = 10;
// A padded piece cut to a band across the wrap gains at most one corner per side of the band.
constexpr std::size_t kMaxCorners = kPaddedCorners + 2;
// Corners whose edges turn by more than this (the cosine of the angle between their outward
// normals; corners sharper than about 41 degrees) are cut square when padded, where one miter
// corner would reach over four paddings out; blunter ones take the miter.
constexpr float kSquareCutBelow = -0.75f;

// Keeps the part of `in` where coordinate `axis` is >= bound (sign +1) or <= bound (sign -1).
int ClipAgainst(const Polygon& in, int n, int axis, float bound, float sign, Polygon& out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[static_cast<std::size_t>(i)];
        const Corner& b = in[static_cast<std::size_t>((i + 1) % n)];
        const float da = sign * (a.screen[axis] - bound);
        const float db = sign * (b.screen[axis] - bound);
        if (da >= 0.0f) out[static_cast<std::size_t>(m++)] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            out[static_cast<std::size_t>(m++)] = {a.screen + (b.screen - a.screen) * t,
                                                  a.weights + (b.weights - a.weights) * t};
        }
    }
    return m;
}

// One pass: the brush square on screen, the mesh's arrays and where the pieces go.
class FootprintPass {
public:
    FootprintPass(const Mesh& mesh, const glm::mat4& modelView, const glm::mat4& projection, glm::vec2 lo, glm::vec2 hi,
                  Mesh& out, PaintFootprintScratch& scratch, float uvPadding, PaintUvWrap wrap)
        : p_(mesh.Positions()),
          n_(mesh.Normals()),
          t_(mesh.UV0()),
          tri_(mesh.Triangles()),
          hasNormals_(n_.size() == p_.size()),
          lo_(lo),
          hi_(hi),
          modelView_(modelView),
          mvp_(projection * modelView),
          normalToView_(glm::transpose(glm::inverse(glm::mat3(modelView)))),
          scratch_(scratch),
          uvPadding_(uvPadding),
          wrap_(wrap),
          positions_(out.EditPositions()),
          normals_(out.EditNormals()),
          uv_(out.EditUV0()),
          triangles_(out.EditTriangles()) {}

    // The runs' bounds, measured again when the mesh has changed.
    void MeasureRuns(const Mesh& mesh);
    void StartCodes();
    // Each triangle in turn: classified against the square, clipped to it, emitted padded.
    void EmitTriangles();

private:
    std::uint32_t CodeOf(std::uint32_t v);
    bool TurnedAway(std::uint32_t v);
    [[nodiscard]] bool RunIsOff(const PaintFootprintScratch::Bounds& run) const;
    float ToScreen(const glm::vec3& at, glm::vec2& s) const;
    int ClipToBrush(const std::uint32_t (&v)[3], std::array<glm::vec3, kMaxCorners>& weights) const;
    void EmitPiece(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::array<glm::vec3, kMaxCorners>& w, int count);
    int PadInTextureSpace(glm::vec2 ta, glm::vec2 tb, glm::vec2 tc, std::array<glm::vec2, kMaxCorners>& at,
                          std::array<glm::vec3, kMaxCorners>& w, int count) const;
    void PadOverTheWrap(const std::array<glm::vec3, kMaxCorners>& positions,
                        const std::array<glm::vec3, kMaxCorners>& normals, const std::array<glm::vec2, kMaxCorners>& at,
                        int count, glm::vec2 base);
    void CopyAcrossTheWrap(const std::array<glm::vec3, kMaxCorners>& positions,
                           const std::array<glm::vec3, kMaxCorners>& normals,
                           const std::array<glm::vec2, kMaxCorners>& at, int count);
    void Append(const std::array<glm::vec3, kMaxCorners>& positions, const std::array<glm::vec3, kMaxCorners>& normals,
                const std::array<glm::vec2, kMaxCorners>& at, int count, glm::vec2 shift);

    const std::vector<glm::vec3>& p_;
    const std::vector<glm::vec3>& n_;
    const std::vector<glm::vec2>& t_;
    const std::vector<std::uint32_t>& tri_;
    const bool hasNormals_;
    const glm::vec2 lo_, hi_;
    const glm::mat4 modelView_, mvp_;
    const glm::mat3 normalToView_;
    PaintFootprintScratch& scratch_;
    const float uvPadding_;
    const PaintUvWrap wrap_;
    std::vector<glm::vec3>& positions_;
    std::vector<glm::vec3>& normals_;
    std::vector<glm::vec2>& uv_;
    std::vector<std::uint32_t>& triangles_;
    std::uint32_t pass_ = 0;
};

// The bounds of each run of triangles, in the mesh's space, while the mesh stays as it is (the
// painting steps never change it).
void FootprintPass::MeasureRuns(const Mesh& mesh) {
    PaintFootprintScratch& s = scratch_;
    if (s.mesh == &mesh && s.version == mesh.Version() && s.vertexCount == p_.size() && s.indexCount == tri_.size())
        return;
    const std::size_t runCount = (tri_.size() / 3 + kRunLength - 1) / kRunLength;
    s.runs.resize(runCount);
    const glm::vec3* positions = p_.data();
    const std::uint32_t* indices = tri_.data();
    const std::size_t vertexCount = p_.size(), indexCount = tri_.size() - tri_.size() % 3;
    for (std::size_t r = 0; r < runCount; ++r) {
        // In locals: the bounds live in the scratch, which the compiler cannot tell apart from
        // the mesh's arrays.
        glm::vec3 lo(1e30f), hi(-1e30f);
        const std::size_t end = std::min(indexCount, (r + 1) * 3 * kRunLength);
        for (std::size_t k = r * 3 * kRunLength; k < end; ++k) {
            if (indices[k] >= vertexCount) continue;
            lo = glm::min(lo, positions[indices[k]]);
            hi = glm::max(hi, positions[indices[k]]);
        }
        s.runs[r] = {lo, hi};
    }
    s.mesh = &mesh;
    s.version = mesh.Version();
    s.vertexCount = p_.size();
    s.indexCount = tri_.size();
}

// Vertices are coded lazily, when a triangle near the brush first asks; a stamp per vertex
// says whether this pass did it already.
void FootprintPass::StartCodes() {
    PaintFootprintScratch& s = scratch_;
    s.vertices.resize(p_.size());
    s.stamps.resize(p_.size(), 0u);
    if (++s.pass == 0u) {
        std::fill(s.stamps.begin(), s.stamps.end(), 0u);
        s.pass = 1u;
    }
    pass_ = s.pass;
}

[[gnu::always_inline]] inline float FootprintPass::ToScreen(const glm::vec3& at, glm::vec2& s) const {
    const glm::vec4 c = mvp_ * glm::vec4(at, 1.0f);
    if (c.w > kNearW) s = glm::vec2(c) / c.w * 0.5f + 0.5f;
    return c.w;
}

// A vertex, when a triangle near the brush first asks: where it lands on screen, its depth, and
// which sides of the square it lies beyond. Three of these codes sharing a side drop a triangle
// without touching its corners again.
[[gnu::always_inline]] inline std::uint32_t FootprintPass::CodeOf(std::uint32_t v) {
    if (scratch_.stamps[v] != pass_) {
        glm::vec2 s(0.0f);
        const float w = ToScreen(p_[v], s);
        std::uint32_t code = kBehindEye;
        if (w > kNearW) {
            code = (s.x < lo_.x ? kLeft : 0u) | (s.x > hi_.x ? kRight : 0u) | (s.y < lo_.y ? kBelow : 0u) |
                   (s.y > hi_.y ? kAbove : 0u);
        }
        scratch_.vertices[v] = {glm::vec3(s, w), code};
        scratch_.stamps[v] = pass_;
    }
    return scratch_.vertices[v].code;
}

// Seen from the eye: a corner whose normal points clearly away (the shader decides exactly).
// A vertex is shared by several triangles near the brush: its answer is kept in its code.
[[gnu::always_inline]] inline bool FootprintPass::TurnedAway(std::uint32_t v) {
    if (!hasNormals_) return false;
    (void)CodeOf(v);
    std::uint32_t& code = scratch_.vertices[v].code;
    if ((code & kFacingKnown) == 0u) {
        const glm::vec3 at = glm::vec3(modelView_ * glm::vec4(p_[v], 1.0f));
        const glm::vec3 normal = normalToView_ * n_[v];
        // dot(normal, -at) < -0.2 |normal| |at|, without the roots.
        const float d = glm::dot(normal, at);
        const bool away = d > 0.0f && d * d > 0.04f * glm::dot(normal, normal) * glm::dot(at, at);
        code |= kFacingKnown | (away ? kTurnedAway : 0u);
    }
    return (code & kTurnedAway) != 0u;
}

// Whether every triangle of a run is surely off the square: the screen image of its box lies
// beside it (all corners in front of the eye, so the image of the box holds the triangles'), or
// the whole box is behind the eye.
bool FootprintPass::RunIsOff(const PaintFootprintScratch::Bounds& run) const {
    if (run.lo.x > run.hi.x) return true;  // no valid triangle
    glm::vec2 smin(1e30f), smax(-1e30f);
    int behind = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 at((corner & 1) ? run.hi.x : run.lo.x, (corner & 2) ? run.hi.y : run.lo.y,
                           (corner & 4) ? run.hi.z : run.lo.z);
        glm::vec2 s(0.0f);
        if (ToScreen(at, s) <= kNearW) {
            ++behind;
            continue;
        }
        smin = glm::min(smin, s);
        smax = glm::max(smax, s);
    }
    if (behind == 8) return true;
    if (behind > 0) return false;
    return smax.x < lo_.x || smin.x > hi_.x || smax.y < lo_.y || smin.y > hi_.y;
}

// The part of the triangle inside the square, as weights on its corners (perspective undone);
// fewer than three corners when nothing is left.
[[gnu::always_inline]] inline int FootprintPass::ClipToBrush(const std::uint32_t (&v)[3],
                                                             std::array<glm::vec3, kMaxCorners>& weights) const {
    const auto& vertices = scratch_.vertices;
    Polygon poly{};
    for (std::size_t i = 0; i < 3; ++i) poly[i] = {glm::vec2(vertices[v[i]].screen), glm::vec3(i == 0, i == 1, i == 2)};
    Polygon tmp{};
    int count = ClipAgainst(poly, 3, 0, lo_.x, 1.0f, tmp);
    count = ClipAgainst(tmp, count, 0, hi_.x, -1.0f, poly);
    count = ClipAgainst(poly, count, 1, lo_.y, 1.0f, tmp);
    count = ClipAgainst(tmp, count, 1, hi_.y, -1.0f, poly);
    if (count < 3) return count;
    const glm::vec3 depth(vertices[v[0]].screen.z, vertices[v[1]].screen.z, vertices[v[2]].screen.z);
    for (int i = 0; i < count; ++i) {
        // Screen-space weights to weights on the surface: divide by each corner's depth (w).
        const glm::vec3 w = poly[static_cast<std::size_t>(i)].weights / depth;
        const float sum = w.x + w.y + w.z;
        weights[static_cast<std::size_t>(i)] = sum > 0.0f ? w / sum : glm::vec3(1.0f / 3.0f);
    }
    return count;
}

void FootprintPass::EmitTriangles() {
    const std::size_t vertexCount = p_.size();
    for (std::size_t k = 0; k + 2 < tri_.size(); k += 3) {
        if (k % (3 * kRunLength) == 0 && RunIsOff(scratch_.runs[k / 3 / kRunLength])) {
            k += 3 * kRunLength - 3;
            continue;
        }
        const std::uint32_t v[3] = {tri_[k], tri_[k + 1], tri_[k + 2]};
        if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount) continue;
        const std::uint32_t codes[3] = {CodeOf(v[0]) & kSides, CodeOf(v[1]) & kSides, CodeOf(v[2]) & kSides};
        // All three beyond one side (or all behind the eye): nothing of it is under the brush.
        if ((codes[0] & codes[1] & codes[2]) != 0u) continue;
        const std::uint32_t any = codes[0] | codes[1] | codes[2];
        std::array<glm::vec3, kMaxCorners> weights{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
        if ((any & kBehindEye) != 0u) {
            // Reaching behind the eye: no screen image to clip; the shader sorts it out.
            EmitPiece(v[0], v[1], v[2], weights, 3);
            continue;
        }
        if (TurnedAway(v[0]) && TurnedAway(v[1]) && TurnedAway(v[2])) continue;
        const int count = any == 0u ? 3 : ClipToBrush(v, weights);  // wholly under the brush, or clipped
        if (count >= 3) EmitPiece(v[0], v[1], v[2], weights, count);
    }
}

// With padding, the piece grows by `uvPadding` in texture space, its attributes carried on by the
// triangle's own affine map, so the texels just outside an edge of the layout (which filtering
// reads) take the same paint as the surface beside them. Every edge moves out by the whole
// padding: a sharp corner (a long thin triangle's tip) is cut square by two corners instead of
// one far-reaching miter. The corners' weights follow their new places.
[[gnu::always_inline]] inline int FootprintPass::PadInTextureSpace(glm::vec2 ta, glm::vec2 tb, glm::vec2 tc,
                                                                   std::array<glm::vec2, kMaxCorners>& at,
                                                                   std::array<glm::vec3, kMaxCorners>& w,
                                                                   int count) const {
    const auto n8 = static_cast<std::size_t>(count);
    const glm::vec2 e1 = tb - ta, e2 = tc - ta;
    const float det = e1.x * e2.y - e2.x * e1.y;
    if (uvPadding_ <= 0.0f || std::abs(det) <= 1e-12f) return count;
    float area = 0.0f;
    for (std::size_t i = 0; i < n8; ++i) {
        const glm::vec2 p0 = at[i], p1 = at[(i + 1) % n8];
        area += p0.x * p1.y - p1.x * p0.y;
    }
    if (std::abs(area) <= 1e-14f) return count;
    const float turn = area > 0.0f ? 1.0f : -1.0f;  // outward is to the right of a counter-clockwise edge
    // Edge i runs from corner i to corner i + 1.
    std::array<glm::vec2, kMaxCorners> outward;
    for (std::size_t i = 0; i < n8; ++i) {
        const glm::vec2 d = at[(i + 1) % n8] - at[i];
        const float len = glm::length(d);
        outward[i] = len > 1e-12f ? glm::vec2(d.y, -d.x) * (turn / len) : glm::vec2(0.0f);
    }
    std::array<glm::vec2, kMaxCorners> grown;
    std::size_t m = 0;
    for (std::size_t i = 0; i < n8; ++i) {
        const glm::vec2 n1 = outward[(i + n8 - 1) % n8], n2 = outward[i];
        const float cosine = glm::dot(n1, n2);
        if (cosine >= kSquareCutBelow || m + 2 + (n8 - 1 - i) > kPaddedCorners) {
            const float miter = std::min(1.0f / std::max(1.0f + cosine, 1e-3f), 4.0f);
            grown[m++] = at[i] + (n1 + n2) * (uvPadding_ * miter);
        } else {
            grown[m++] = at[i] + n1 * uvPadding_;
            grown[m++] = at[i] + n2 * uvPadding_;
        }
    }
    const float invDet = 1.0f / det;
    for (std::size_t i = 0; i < m; ++i) {
        at[i] = grown[i];
        const glm::vec2 q = at[i] - ta;
        const float l1 = (q.x * e2.y - e2.x * q.y) * invDet;
        const float l2 = (e1.x * q.y - q.x * e1.y) * invDet;
        w[i] = {1.0f - l1 - l2, l1, l2};
    }
    return static_cast<int>(m);
}

// Emits one convex piece of triangle (a, b, c), its corners given as weights on the corners,
// padded in texture space and copied over the texture's edges.
[[gnu::always_inline]] inline void FootprintPass::EmitPiece(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                                            std::array<glm::vec3, kMaxCorners>& w, int count) {
    // The corners' data in locals: the output arrays below could alias the mesh's as far as the
    // compiler knows, and would make it read them again for every corner.
    const glm::vec2 ta = t_[a], tb = t_[b], tc = t_[c];
    std::array<glm::vec2, kMaxCorners> at;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) at[i] = ta * w[i].x + tb * w[i].y + tc * w[i].z;
    count = PadInTextureSpace(ta, tb, tc, at, w, count);
    const auto n8 = static_cast<std::size_t>(count);
    const glm::vec3 pa = p_[a], pb = p_[b], pc = p_[c];
    const glm::vec3 na = hasNormals_ ? n_[a] : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 nb = hasNormals_ ? n_[b] : na, nc = hasNormals_ ? n_[c] : na;
    std::array<glm::vec3, kMaxCorners> piecePositions{}, pieceNormals{};
    for (std::size_t i = 0; i < n8; ++i) {
        const glm::vec3& k = w[i];
        piecePositions[i] = pa * k.x + pb * k.y + pc * k.z;
        pieceNormals[i] = na * k.x + nb * k.y + nc * k.z;
    }
    Append(piecePositions, pieceNormals, at, count, glm::vec2(0.0f));
    if (wrap_.period > 0.0f && wrap_.band > 0.0f) CopyAcrossTheWrap(piecePositions, pieceNormals, at, count);
    if (uvPadding_ <= 0.0f) return;
    PadOverTheWrap(piecePositions, pieceNormals, at, count, glm::vec2(0.0f));
}

// A convex piece in texture space with its surface attributes, cut along lines of constant v.
struct UvPiece {
    std::array<glm::vec3, kMaxCorners> positions{}, normals{};
    std::array<glm::vec2, kMaxCorners> at{};
    int count = 0;

    // Keeps the part where v >= bound (sign +1) or v <= bound (sign -1). Position and normal are
    // affine in texture space over the piece (it lies in one triangle), so they follow the cut.
    void Keep(float bound, float sign) {
        UvPiece in = *this;
        count = 0;
        for (int i = 0; i < in.count; ++i) {
            const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % in.count);
            const float da = sign * (in.at[a].y - bound), db = sign * (in.at[b].y - bound);
            if (da >= 0.0f) Put(in.positions[a], in.normals[a], in.at[a]);
            if ((da >= 0.0f) != (db >= 0.0f)) {
                const float t = da / (da - db);
                Put(glm::mix(in.positions[a], in.positions[b], t), glm::mix(in.normals[a], in.normals[b], t),
                    glm::mix(in.at[a], in.at[b], t));
            }
        }
    }
    void Put(const glm::vec3& p, const glm::vec3& n, glm::vec2 t) {
        if (count >= static_cast<int>(kMaxCorners)) return;  // a convex piece cut twice stays within the room
        const auto i = static_cast<std::size_t>(count++);
        positions[i] = p;
        normals[i] = n;
        at[i] = t;
    }
};

// Where the side's piece comes within the band of one edge of the wrap, its copy moved by the
// period lands past the other edge, cut to the band; the copy moved below v = 0 also repeats at
// the texture's top edge. Pieces outside the side (the caps, above it) are left alone.
void FootprintPass::CopyAcrossTheWrap(const std::array<glm::vec3, kMaxCorners>& positions,
                                      const std::array<glm::vec3, kMaxCorners>& normals,
                                      const std::array<glm::vec2, kMaxCorners>& at, int count) {
    float lo = 1e30f, hi = -1e30f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        lo = std::min(lo, at[i].y);
        hi = std::max(hi, at[i].y);
    }
    const float period = wrap_.period, band = wrap_.band;
    if (lo >= period || hi <= 0.0f) return;
    for (const float shift : {period, -period}) {
        // Moved up, the piece near v = 0 fills [period, period + band]; moved down, the piece
        // near v = period fills [-band, 0].
        if (shift > 0.0f ? lo >= band : hi <= period - band) continue;
        UvPiece copy;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            copy.Put(positions[i], normals[i], at[i] + glm::vec2(0.0f, shift));
        copy.Keep(shift > 0.0f ? period : -band, 1.0f);
        copy.Keep(shift > 0.0f ? period + band : 0.0f, -1.0f);
        if (copy.count < 3) continue;
        Append(copy.positions, copy.normals, copy.at, copy.count, glm::vec2(0.0f));
        PadOverTheWrap(copy.positions, copy.normals, copy.at, copy.count, glm::vec2(0.0f));
    }
}

// Where a piece (moved by `base`) reaches over an edge of the texture, a copy shifted by a whole
// texture covers what repeat wrapping reads there.
void FootprintPass::PadOverTheWrap(const std::array<glm::vec3, kMaxCorners>& positions,
                                   const std::array<glm::vec3, kMaxCorners>& normals,
                                   const std::array<glm::vec2, kMaxCorners>& at, int count, glm::vec2 base) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        lo = glm::min(lo, at[i] + base);
        hi = glm::max(hi, at[i] + base);
    }
    if (lo.x >= 0.0f && lo.y >= 0.0f && hi.x <= 1.0f && hi.y <= 1.0f) return;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            // A shift of +1 serves a piece that reaches below 0, -1 one that reaches above 1.
            const bool xOk = dx == 0 || (dx > 0 ? lo.x < 0.0f : hi.x > 1.0f);
            const bool yOk = dy == 0 || (dy > 0 ? lo.y < 0.0f : hi.y > 1.0f);
            if (xOk && yOk)
                Append(positions, normals, at, count, base + glm::vec2(static_cast<float>(dx), static_cast<float>(dy)));
        }
    }
}

[[gnu::always_inline]] inline void FootprintPass::Append(const std::array<glm::vec3, kMaxCorners>& positions,
                                                         const std::array<glm::vec3, kMaxCorners>& normals,
                                                         const std::array<glm::vec2, kMaxCorners>& at, int count,
                                                         glm::vec2 shift) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    positions_.insert(positions_.end(), positions.begin(), positions.begin() + count);
    normals_.insert(normals_.end(), normals.begin(), normals.begin() + count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) uv_.push_back(at[i] + shift);
    for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(count); ++i)
        triangles_.insert(triangles_.end(), {base, base + i, base + i + 1});
}

}  // namespace

bool BuildPaintFootprint(const Mesh& mesh, const glm::mat4& modelView, const glm::mat4& projection,
                         const glm::vec4& rect, glm::vec2 margin, Mesh& out, PaintFootprintScratch& scratch,
                         float uvPadding, PaintUvWrap wrap) {
    out.EditPositions().clear();
    out.EditNormals().clear();
    out.EditUV0().clear();
    out.EditTriangles().clear();
    if (mesh.Positions().empty() || mesh.UV0().size() != mesh.Positions().size()) return false;
    const glm::vec2 lo = glm::vec2(rect.x, rect.y) - margin;
    const glm::vec2 hi = glm::vec2(rect.z, rect.w) + margin;
    if (hi.x <= lo.x || hi.y <= lo.y) return false;

    FootprintPass pass(mesh, modelView, projection, lo, hi, out, scratch, uvPadding, wrap);
    pass.MeasureRuns(mesh);
    pass.StartCodes();
    pass.EmitTriangles();
    return !out.Triangles().empty();
}

}  // namespace ww
