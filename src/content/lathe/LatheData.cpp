/*
 * Turns small hand-written tables into the tables the lathe mode plays with: target profiles,
 * chisels, paints, decals and backgrounds. A pattern begins as a few key radii, which are eased
 * into an evenly spaced profile and stored under a name made from its level number. A chisel
 * begins as a flat outline, which its template's build function later turns into a chisel with its
 * shape, drag limits and optional look. The recipe, head and background lists are built on first
 * use and handed out by reference, while the pattern, chisel, paint and decal tables are made anew
 * on each call and shared as read-only.
 */
#include "content/lathe/LatheData.h"

#include "content/assets/Palette.h"
#include "engine/core/SceneObject.h"
#include "game/Lathe/Geometry/ChiselShape.h"
#include "game/Lathe/Geometry/TurningChisel.h"
#include "game/Lathe/Geometry/TurningController.h"
#include "game/Lathe/Play/TouchDragChisel.h"

#include <algorithm>
#include <cmath>

namespace ww::lathe_data {

namespace {

// One target piece before sampling. Sampling divides by the gap between neighbouring keys, so
// there must be at least two keys and their x must strictly rise.
struct PatternRecipe {
    const char* title;
    // Radius at a few places along the piece, left to right; between them the surface eases in
    // and out, as a turner's beads and coves do.
    std::vector<glm::vec2> keys;
    float tolerance;  // scene units of radius that still count as a partial match
};

// Easier first: a gentle barrel, then vases and bowls, spindles with beads, goblets with thin
// stems, and finally pieces whose features are close together and tolerances tight.
const std::vector<PatternRecipe>& Recipes() {
    // Position in this list is the level number less one, so reordering entries reorders the
    // levels, and the count has to stay in step with kLevelCount. The keys run from -1.5 to 1.5,
    // inside the blank's ±1.6, and their radii lie between kMinimumRadius and kBlankRadius, so the
    // shapes can be cut from the blank.
    static const std::vector<PatternRecipe> recipes = {
        {"Barrel", {{-1.5f, 0.28f}, {0.0f, 0.66f}, {1.5f, 0.28f}}, 0.11f},
        {"Bud Vase", {{-1.5f, 0.52f}, {-0.6f, 0.62f}, {0.5f, 0.32f}, {1.1f, 0.26f}, {1.5f, 0.38f}}, 0.11f},
        {"Bowl", {{-1.5f, 0.30f}, {-1.15f, 0.30f}, {-0.4f, 0.55f}, {0.8f, 0.68f}, {1.5f, 0.70f}}, 0.08f},
        {"Spindle",
         {{-1.5f, 0.30f},
          {-1.0f, 0.30f},
          {-0.7f, 0.60f},
          {-0.4f, 0.28f},
          {0.4f, 0.50f},
          {0.9f, 0.28f},
          {1.2f, 0.58f},
          {1.5f, 0.58f}},
         0.08f},
        {"Goblet",
         {{-1.5f, 0.64f}, {-1.2f, 0.60f}, {-0.95f, 0.24f}, {-0.2f, 0.24f}, {0.25f, 0.46f}, {1.5f, 0.70f}},
         0.08f},
        {"Amphora",
         {{-1.5f, 0.30f}, {-1.0f, 0.46f}, {-0.2f, 0.68f}, {0.6f, 0.46f}, {1.0f, 0.26f}, {1.3f, 0.30f}, {1.5f, 0.42f}},
         0.065f},
        {"Beaded Spindle",
         {{-1.5f, 0.40f},
          {-1.2f, 0.58f},
          {-0.9f, 0.34f},
          {-0.55f, 0.56f},
          {-0.2f, 0.30f},
          {0.2f, 0.30f},
          {0.55f, 0.56f},
          {0.9f, 0.34f},
          {1.2f, 0.58f},
          {1.5f, 0.40f}},
         0.065f},
        {"Chalice",
         {{-1.5f, 0.66f},
          {-1.2f, 0.62f},
          {-0.9f, 0.24f},
          {-0.55f, 0.32f},
          {-0.25f, 0.24f},
          {0.2f, 0.42f},
          {0.95f, 0.66f},
          {1.5f, 0.72f}},
         0.09f},
        {"Twin Bowls",
         {{-1.5f, 0.28f},
          {-0.9f, 0.66f},
          {-0.35f, 0.30f},
          {-0.1f, 0.22f},
          {0.15f, 0.30f},
          {0.75f, 0.66f},
          {1.2f, 0.40f},
          {1.5f, 0.28f}},
         0.075f},
        {"Grand Goblet",
         {{-1.5f, 0.70f},
          {-1.25f, 0.66f},
          {-0.95f, 0.26f},
          {-0.7f, 0.40f},
          {-0.45f, 0.22f},
          {-0.2f, 0.36f},
          {0.05f, 0.22f},
          {0.45f, 0.46f},
          {1.05f, 0.68f},
          {1.5f, 0.74f}},
         0.08f},
    };
    return recipes;
}

// Smoothstep for t in 0..1: the slope is zero at both ends, so neighbouring segments meet at a key
// without a corner. A quarter of the way along, the result is 0.15625 rather than 0.25.
float Ease(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Walks the keys once and returns count points evenly spaced in x, both ends included. Needs count
// of at least 2, since the step divides by count - 1.
std::vector<glm::vec2> Sample(const std::vector<glm::vec2>& keys, int count) {
    std::vector<glm::vec2> points;
    points.reserve(static_cast<std::size_t>(count));
    const float x0 = keys.front().x;
    const float x1 = keys.back().x;
    // Left key of the current segment. As x only grows, it never has to step back, and it stops at
    // the last but one key so that k + 1 stays valid.
    std::size_t k = 0;
    for (int i = 0; i < count; ++i) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(count - 1);
        while (k + 2 < keys.size() && x > keys[k + 1].x) ++k;
        const glm::vec2 a = keys[k];
        const glm::vec2 b = keys[k + 1];
        // The clamp keeps rounding at the ends from pushing t outside the range Ease expects. For
        // the Barrel with 41 points, i = 10 gives x = -0.75, t = 0.5 and a radius of 0.47, midway
        // between 0.28 and 0.66.
        const float t = std::clamp((x - a.x) / (b.x - a.x), 0.0f, 1.0f);
        points.emplace_back(x, a.y + (b.y - a.y) * Ease(t));
    }
    return points;
}

// Points run counter-clockwise, as ChiselHead asks. Only an even number of sides puts a vertex at
// the top: with 12, i = 6 lands there.
std::vector<glm::vec2> Circle(float radius, int sides) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < sides; ++i) {
        // Starts at the bottom so that the tip (the top) is a vertex.
        const float a = -1.5707964f + 6.2831855f * static_cast<float>(i) / static_cast<float>(sides);
        out.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return out;
}

}  // namespace

const std::vector<ChiselHead>& ChiselHeads() {
    static const std::vector<ChiselHead> heads = {
        {"Round", Circle(0.07f, 12)},
        {"Square", {{-0.07f, -0.07f}, {0.07f, -0.07f}, {0.07f, 0.07f}, {-0.07f, 0.07f}}},
        {"V", {{-0.08f, -0.06f}, {0.08f, -0.06f}, {0.0f, 0.08f}}},
        {"Skew", {{-0.10f, -0.06f}, {0.04f, -0.06f}, {0.10f, 0.06f}, {-0.04f, 0.06f}}},
    };
    return heads;
}

float HeadTop(const ChiselHead& head) {
    // Starting from zero means the result is never below the chisel's own position.
    float top = 0.0f;
    for (const glm::vec2& p : head.outline) top = std::max(top, p.y);
    return top;
}

std::shared_ptr<const PatternResources> Patterns() {
    auto patterns = std::make_shared<PatternResources>();
    const auto& recipes = Recipes();
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        PatternShape shape;
        // 41 points over a length of 3 put neighbours 0.075 apart.
        shape.points = Sample(recipes[i].keys, 41);
        shape.tolerance = recipes[i].tolerance;
        (*patterns)[PatternShape::ResourceName(static_cast<int>(i) + 1)] = std::move(shape);
    }
    return patterns;
}

std::string PatternTitle(int levelIndex) {
    const auto& recipes = Recipes();
    // Levels count from 1, so 0 and anything past the last recipe get a plain numbered title
    // instead of reading outside the list.
    if (levelIndex < 1 || levelIndex > static_cast<int>(recipes.size())) return "Level " + std::to_string(levelIndex);
    return recipes[static_cast<std::size_t>(levelIndex - 1)].title;
}

std::shared_ptr<const ChiselTable> MakeChiselTable(std::span<const std::shared_ptr<Texture>> icons,
                                                   const ChiselDresser& dress) {
    std::vector<ChiselInfo> infos;
    const auto& heads = ChiselHeads();
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const ChiselHead& head = heads[i];
        ChiselInfo info;
        info.name = head.name;
        // Icons are matched to heads by position; a head beyond the end of the span gets no
        // picture but still gets its entry.
        info.buttonTexture = i < icons.size() ? icons[i] : nullptr;
        info.chiselTemplate.name = head.name + " Chisel";
        // Captures copies of the head and the dresser, because the build function is kept in the
        // table and can run after this call's arguments are gone.
        info.chiselTemplate.build = [head, dress](SceneObject& root) {
            root.AddComponent<ChiselShape>()->points = head.outline;
            root.AddComponent<TurningChisel>();
            auto* drag = root.AddComponent<TouchDragChisel>();
            drag->dragRadius = 0.1f;
            drag->maxDragSpeedNormal = 0.25f;
            drag->maxDragSpeedContact = 0.08f;
            drag->speed = 10.0f;
            // The chisel works from below the axis, so the upper limit leaves room for its tip:
            // for the V head, -0.12 - 0.08 = -0.20, which stops the tip at radius 0.12. A taller
            // head is held further down by the same sum.
            drag->clampPositionY = {-1.8f, -kMinimumRadius - HeadTop(head)};
            // Lets the chisel travel 0.4 past each end of the blank, from -2.0 to 2.0.
            drag->clampPositionX = {-0.5f * kBlankLength - 0.4f, 0.5f * kBlankLength + 0.4f};
            if (dress) dress(root, head.outline);
        };
        infos.push_back(std::move(info));
    }
    return std::make_shared<const ChiselTable>(std::move(infos));
}

std::shared_ptr<const ColorTable> MakeColorTable() {
    using palette::Hex;
    return std::make_shared<const ColorTable>(std::vector<ColorInfo>{
        {"Cherry", Hex(0xD8413A)},
        {"Tangerine", Hex(0xF08A2C)},
        {"Sunflower", Hex(0xF5C842)},
        {"Leaf", Hex(0x6DB44B)},
        {"Teal", Hex(0x2A9D8F)},
        {"Sky", Hex(0x4C9BE8)},
        {"Plum", Hex(0x8E5BB5)},
        {"Rose", Hex(0xF28DB2)},
        {"Cream", Hex(0xFFF4DC)},
        {"Charcoal", Hex(0x3B3A3F)},
    });
}

std::shared_ptr<const DecalTable> MakeDecalTable(std::span<const NamedPicture> pictures) {
    std::vector<DecalInfo> infos;
    for (const NamedPicture& p : pictures) infos.push_back({p.name, p.texture});
    return std::make_shared<const DecalTable>(std::move(infos));
}

const std::vector<glm::vec4>& BackgroundColors() {
    using palette::Hex;
    static const std::vector<glm::vec4> colors = {
        Hex(0xF6E3C8), Hex(0xF3D9D0), Hex(0xDDEBD5), Hex(0xD9E6F0), Hex(0xF1E6C4),
        Hex(0xE8DCEF), Hex(0xF5DDC1), Hex(0xD6EAE6), Hex(0xF0D6DC), Hex(0xE9E2D3),
    };
    return colors;
}

}  // namespace ww::lathe_data
