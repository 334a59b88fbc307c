/*
 * Expands a fixed table of per-tier recipes into tool shapes, and those shapes into meshes. All
 * tiers are expanded together on the first request, then kept for the rest of the run and handed
 * out by reference. A shape is stacked upwards: the handle's length places the metal collar, the
 * collar reports where the blade starts, and the blade's root places the groove and the guards.
 * The mesh builders read the kept shape, sort its pieces into a wood part and a metal part, and
 * can then centre or merge the two.
 */
#include "content/assets/ToolShapes.h"

#include "content/assets/Palette.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ww {
namespace {

using palette::Hex;
using palette::Shade;

constexpr float kPi = std::numbers::pi_v<float>;

// The handle's silhouette families. Radii are fractions of the handle radius, heights fractions
// of the handle length.
enum class HandleKind { Plain, Pear, Octagonal, Ringed, Ornate };
// The blade's outline families.
enum class BladeKind { Knife, Flat, Skew, Gouge, Spear, Fishtail, Crescent, Leaf, Broad, Crystal };

// One row of the tier table, whose index is the tier number. Rows are filled by position, so the
// field order here must match the table; swapping two neighbouring colours or floats would still
// compile and quietly change the look of every tier. Lengths and widths are in tool-space units,
// not fractions.
struct TierRecipe {
    const char* name;
    HandleKind handleKind;
    glm::vec4 wood;
    glm::vec4 accent;  // rings and caps on the handle
    // Also colours the narrow band near the top of an Ornate handle.
    glm::vec4 metal;   // ferrule and neck
    BladeKind bladeKind;
    float handleLength;
    float handleRadius;
    float bladeLength;
    // Full width: the outlines span from -0.5 to 0.5 of it around x = 0.
    float bladeWidth;
    glm::vec4 bladeFace;
    glm::vec4 bladeBevel;
    glm::vec4 bladeRim;
    glm::vec4 label;
};

// The tiers, from a plain whittling knife to a crystal blade set in gold.
const std::array<TierRecipe, 11> kRecipes = {{
    {"Whittling knife", HandleKind::Plain, Hex(0xE8C99A), Hex(0xC9A574), palette::kIron, BladeKind::Knife, 1.35f, 0.30f,
     1.05f, 0.52f, palette::kIron, Hex(0xC9CDD2), Hex(0x5F646B), Hex(0xC9B59A)},
    {"Bench chisel", HandleKind::Plain, Hex(0xDDA266), Hex(0xB97D45), palette::kSteel, BladeKind::Flat, 1.38f, 0.31f,
     1.10f, 0.56f, palette::kSteel, palette::kSteelEdge, Hex(0x7E8794), Hex(0x9ED7A8)},
    {"Firmer chisel", HandleKind::Pear, Hex(0xB9553D), Hex(0x8E3A28), palette::kBrass, BladeKind::Flat, 1.40f, 0.32f,
     1.20f, 0.76f, palette::kSteel, palette::kSteelEdge, Hex(0x7E8794), Hex(0x8CC8F0)},
    {"Skew chisel", HandleKind::Pear, Hex(0x3FA9A0), Hex(0x2B7D76), palette::kBrass, BladeKind::Skew, 1.42f, 0.32f,
     1.28f, 0.78f, palette::kSteel, palette::kSteelEdge, Hex(0x7E8794), Hex(0xF7B267)},
    {"Carving gouge", HandleKind::Octagonal, Hex(0x4C80D2), Hex(0x2F5AA0), palette::kSteel, BladeKind::Gouge, 1.44f,
     0.33f, 1.34f, 0.80f, palette::kBlueSteel, Hex(0xD9E6F5), Hex(0x5A7391), Hex(0xC7B3F2)},
    {"Parting tool", HandleKind::Octagonal, Hex(0x8C5CC8), Hex(0x62399B), palette::kBrass, BladeKind::Spear, 1.46f,
     0.33f, 1.42f, 0.84f, palette::kBlueSteel, Hex(0xD9E6F5), Hex(0x5A7391), Hex(0xFF9AA2)},
    {"Fishtail chisel", HandleKind::Ringed, Hex(0xD94B4B), Hex(0xFFF1DC), palette::kCopper, BladeKind::Fishtail, 1.48f,
     0.34f, 1.50f, 1.10f, palette::kSteel, palette::kSteelEdge, Hex(0x7E8794), Hex(0x7DD3A8)},
    {"Carving knife", HandleKind::Ringed, Hex(0x6E4429), palette::kBrass, palette::kBrass, BladeKind::Crescent, 1.50f,
     0.34f, 1.62f, 1.00f, palette::kSilver, Hex(0xFFFFFF), Hex(0x8D96A3), Hex(0xFFD66E)},
    {"Leaf blade", HandleKind::Ornate, Hex(0x3A2C2A), palette::kSilver, palette::kSilver, BladeKind::Leaf, 1.52f, 0.35f,
     1.72f, 1.12f, Hex(0xDCE6F2), Hex(0xFFFFFF), Hex(0x8494AB), Hex(0x9FE8F2)},
    {"Golden cleaver", HandleKind::Ornate, Hex(0x2E4FA8), palette::kGold, palette::kGold, BladeKind::Broad, 1.54f,
     0.35f, 1.78f, 1.24f, palette::kGold, Hex(0xFFE98F), palette::kGoldDeep, Hex(0xFFB3E0)},
    {"Crystal blade", HandleKind::Ornate, Hex(0xF4EBDD), palette::kGold, palette::kGold, BladeKind::Crystal, 1.56f,
     0.36f, 1.92f, 1.20f, palette::kCrystal, Hex(0xEFFFFF), Hex(0x62BFD4), Hex(0xFFE066)},
}};

// Turns a profile written in fractions into tool space: radii are multiplied by `radius`, heights
// by `length` and then raised by `y0`; colours pass through. For the tier 0 handle (radius 0.30,
// length 1.35) the point {0.93, 0.04} becomes radius 0.279 at height 0.054.
std::vector<ProfilePoint> Scale(std::initializer_list<ProfilePoint> points, float radius, float length,
                                float y0 = 0.0f) {
    std::vector<ProfilePoint> out;
    for (const ProfilePoint& p : points) out.push_back({p.radius * radius, y0 + p.y * length, p.color});
    return out;
}

// Each profile starts on the axis and steps outward at the same height, which closes the handle's
// bottom with a flat disc. The top is left open at its last radius, because the ferrule starts
// slightly below it with a disc of its own and is wider there. A profile that ended wider than the
// collar would show through the metal.
std::vector<ProfilePoint> HandleProfile(const TierRecipe& r) {
    const glm::vec4 w = r.wood;
    const glm::vec4 a = r.accent;
    const glm::vec4 m = r.metal;
    switch (r.handleKind) {
        case HandleKind::Plain:
            return Scale({{0.0f, 0.0f, w},
                          {0.72f, 0.0f, w},
                          {0.93f, 0.04f, w},
                          {1.0f, 0.14f, w},
                          {0.97f, 0.5f, w},
                          {0.86f, 0.88f, w},
                          {0.82f, 1.0f, w}},
                         r.handleRadius, r.handleLength);
        case HandleKind::Pear:
            return Scale({{0.0f, 0.0f, w},
                          {0.62f, 0.0f, w},
                          {0.9f, 0.05f, w},
                          {1.0f, 0.16f, w},
                          {0.99f, 0.32f, w},
                          {0.82f, 0.66f, w},
                          {0.7f, 0.84f, a},
                          {0.78f, 0.87f, a},
                          {0.78f, 0.93f, w},
                          {0.74f, 1.0f, w}},
                         r.handleRadius, r.handleLength);
        case HandleKind::Octagonal:
            return Scale({{0.0f, 0.0f, w},
                          {0.8f, 0.0f, w},
                          {0.96f, 0.03f, w},
                          {1.0f, 0.2f, w},
                          {0.97f, 0.55f, w},
                          {0.86f, 0.95f, w},
                          {0.84f, 1.0f, w}},
                         r.handleRadius, r.handleLength);
        // Each ring is four points: a short flare out, a flat run and a step back in. The radii
        // may exceed 1, so the handle's widest point is not `handleRadius`: at tier 6 the lower
        // ring reaches 1.1 * 0.34 = 0.374.
        case HandleKind::Ringed:
            return Scale({{0.0f, 0.0f, w},
                          {0.55f, 0.0f, w},
                          {0.86f, 0.04f, w},
                          {1.02f, 0.14f, w},
                          {1.04f, 0.25f, a},
                          {1.1f, 0.265f, a},
                          {1.1f, 0.305f, a},
                          {1.04f, 0.32f, w},
                          {0.95f, 0.5f, w},
                          {0.84f, 0.7f, a},
                          {0.9f, 0.715f, a},
                          {0.9f, 0.755f, a},
                          {0.84f, 0.77f, w},
                          {0.8f, 0.9f, w},
                          {0.8f, 1.0f, w}},
                         r.handleRadius, r.handleLength);
        // The bulge of 1.05 at height 0.3 is where MakeShape seats the handle gem of tiers 9 and
        // 10. If that point moves, the gem positions there must follow, or the gems will float or
        // sink in.
        case HandleKind::Ornate:
            return Scale({{0.0f, 0.0f, a},
                          {0.5f, 0.0f, a},
                          {0.74f, 0.025f, a},
                          {0.8f, 0.06f, a},
                          {0.7f, 0.09f, a},
                          {0.86f, 0.1f, w},
                          {1.02f, 0.18f, w},
                          {1.05f, 0.3f, w},
                          {1.0f, 0.42f, a},
                          {1.08f, 0.44f, a},
                          {1.08f, 0.48f, a},
                          {0.98f, 0.5f, w},
                          {0.88f, 0.72f, w},
                          {0.8f, 0.86f, m},
                          {0.9f, 0.88f, m},
                          {0.9f, 0.94f, m},
                          {0.82f, 0.96f, w},
                          {0.8f, 1.0f, w}},
                         r.handleRadius, r.handleLength);
    }
    // Reached only for a value outside the enumerators; the result is then an empty profile.
    return {};
}

// The metal from the top of the handle to the blade's root: a collar, a shoulder and a neck.
std::vector<ProfilePoint> FerruleProfile(const TierRecipe& r, float& bladeBaseY) {
    // Builds in absolute tool space, not in fractions of height, so the collar keeps the same
    // height on every handle length; only its radii follow the handle. It starts 0.02 below the
    // handle's top to leave no gap, and both ends lie on the axis, so the metal is a closed solid.
    const float y = r.handleLength;
    const float R = r.handleRadius;
    const glm::vec4 m = r.metal;
    const glm::vec4 dark = Shade(m, 0.8f);
    // The knife has no neck, so its blade starts right above a short collar. The reported base
    // lies 0.02 below the collar's top, which lets the blade begin inside the metal.
    if (r.bladeKind == BladeKind::Knife) {
        bladeBaseY = y + 0.18f;
        return {{0.0f, y - 0.02f, m},      {0.8f * R, y - 0.02f, m}, {0.86f * R, y + 0.02f, m},
                {0.86f * R, y + 0.12f, m}, {0.7f * R, y + 0.2f, m},  {0.0f, y + 0.2f, m}};
    }
    // The base lies 0.03 below the neck's top at 0.45, again so that blade and metal overlap. For
    // tier 1 this gives 1.38 + 0.42 = 1.80, while the neck ends at 1.83.
    bladeBaseY = y + 0.42f;
    return {{0.0f, y - 0.02f, m},         {0.84f * R, y - 0.02f, m},    {0.9f * R, y + 0.02f, m},
            {0.9f * R, y + 0.18f, m},     {0.84f * R, y + 0.22f, dark}, {0.5f * R, y + 0.26f, dark},
            {0.28f * R, y + 0.34f, dark}, {0.22f * R, y + 0.45f, dark}, {0.0f, y + 0.45f, dark}};
}

// Outline (counter-clockwise, blade root at y = 0) and the bevel of each edge.
void BladeOutline(BladeKind kind, float L, float W, std::vector<glm::vec2>& outline, std::vector<float>& bevel) {
    // Bevel i belongs to the edge from point i to point i + 1, and the last one to the edge that
    // closes the outline, so both lists must have the same length and order. `root` is for the
    // bottom edge, `side` for blunt flanks and `edge` for the ground ones.
    const float side = 0.03f;
    const float root = 0.02f;
    // The ground bevel grows with the blade up to a cap: a width of 0.52 gives 0.104, while 1.10
    // would give 0.22 and is held at 0.17.
    const float edge = std::min(0.17f, 0.2f * W);
    // Appends only the points strictly between the two angles, each with a ground bevel. The
    // caller adds both end points itself, because the last one starts a flank and needs a
    // different bevel; including them here would double those points.
    auto arc = [&](float cy, float ry, float rx, float fromDeg, float toDeg, int steps) {
        for (int i = 1; i < steps; ++i) {
            const float a =
                glm::radians(fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps));
            outline.emplace_back(rx * std::cos(a), cy + ry * std::sin(a));
            bevel.push_back(edge);
        }
    };
    outline.clear();
    bevel.clear();
    switch (kind) {
        // Only the right side and the slanted top are ground; the straight back on the left, which
        // is the closing edge, keeps the narrow bevel.
        case BladeKind::Knife:
            outline = {
                {-0.5f * W, 0.0f}, {0.5f * W, 0.0f}, {0.5f * W, 0.5f * L}, {0.28f * W, 0.82f * L}, {-0.5f * W, L}};
            bevel = {root, edge, edge, edge, side};
            return;
        case BladeKind::Flat:
            outline = {{-0.4f * W, 0.0f}, {0.4f * W, 0.0f}, {0.5f * W, L}, {-0.5f * W, L}};
            bevel = {root, side, edge, side};
            return;
        case BladeKind::Skew:
            outline = {{-0.4f * W, 0.0f}, {0.4f * W, 0.0f}, {0.5f * W, 0.74f * L}, {-0.5f * W, L}};
            bevel = {root, side, edge, side};
            return;
        // Nine steps of 20 degrees give eight points between the two corners, twelve points in
        // all. None falls on 90 degrees, so the highest ones, at 80 and 100 degrees, stay slightly
        // under L, at about 0.995 * L.
        case BladeKind::Gouge:
            outline = {{-0.4f * W, 0.0f}, {0.4f * W, 0.0f}, {0.5f * W, 0.68f * L}};
            bevel = {root, side, edge};
            arc(0.68f * L, 0.32f * L, 0.5f * W, 0.0f, 180.0f, 9);
            outline.emplace_back(-0.5f * W, 0.68f * L);
            bevel.push_back(side);
            return;
        case BladeKind::Spear:
            outline = {{-0.38f * W, 0.0f}, {0.38f * W, 0.0f}, {0.5f * W, 0.6f * L}, {0.0f, L}, {-0.5f * W, 0.6f * L}};
            bevel = {root, side, edge, edge, side};
            return;
        case BladeKind::Fishtail:
            outline = {{-0.18f * W, 0.0f}, {0.18f * W, 0.0f}, {0.5f * W, 0.88f * L},
                       {0.22f * W, L},     {-0.22f * W, L},   {-0.5f * W, 0.88f * L}};
            bevel = {root, side, edge, edge, edge, side};
            return;
        // Bulges to the right and is ground along that whole side and over the top; the last two
        // edges form the narrow-bevelled back on the left.
        case BladeKind::Crescent:
            outline = {{-0.3f * W, 0.0f},      {0.3f * W, 0.0f},       {0.47f * W, 0.22f * L}, {0.5f * W, 0.45f * L},
                       {0.41f * W, 0.68f * L}, {0.16f * W, 0.88f * L}, {-0.2f * W, L},         {-0.3f * W, 0.9f * L}};
            bevel = {root, edge, edge, edge, edge, edge, side, side};
            return;
        case BladeKind::Leaf:
            outline = {{-0.28f * W, 0.0f}, {0.28f * W, 0.0f},       {0.5f * W, 0.34f * L}, {0.42f * W, 0.68f * L},
                       {0.0f, L},          {-0.42f * W, 0.68f * L}, {-0.5f * W, 0.34f * L}};
            bevel = {root, edge, edge, edge, edge, edge, edge};
            return;
        // Ten steps of 18 degrees put the fifth point at 90 degrees, so this curve does reach 0.62
        // * L + 0.38 * L = L.
        case BladeKind::Broad:
            outline = {{-0.3f * W, 0.0f}, {0.3f * W, 0.0f}, {0.5f * W, 0.62f * L}};
            bevel = {root, side, edge};
            arc(0.62f * L, 0.38f * L, 0.5f * W, 0.0f, 180.0f, 10);
            outline.emplace_back(-0.5f * W, 0.62f * L);
            bevel.push_back(side);
            return;
        // Uses fixed bevels, up to 0.2 and so above the cap on `edge`, for broad facets. They do
        // not follow W, so a much narrower crystal would need smaller ones.
        case BladeKind::Crystal:
            outline = {{-0.24f * W, 0.0f}, {0.24f * W, 0.0f},      {0.5f * W, 0.3f * L}, {0.38f * W, 0.8f * L},
                       {0.0f, L},          {-0.38f * W, 0.8f * L}, {-0.5f * W, 0.3f * L}};
            bevel = {root, 0.16f, 0.2f, 0.2f, 0.2f, 0.2f, 0.16f};
            return;
    }
}

// Expects a tier from 0 to 10, since the table is indexed without a check; callers outside reach
// the shapes through the clamped lookup instead. The steps depend on each other: the ferrule must
// be made before the blade, because it sets `baseY`.
ToolShape MakeShape(int tier) {
    const TierRecipe& r = kRecipes[static_cast<std::size_t>(tier)];
    ToolShape s;
    s.tier = tier;
    s.name = r.name;
    s.handle = HandleProfile(r);
    s.handleFaceted = r.handleKind == HandleKind::Octagonal;
    s.handleGrain = r.handleKind == HandleKind::Octagonal ? 0.05f : 0.09f;
    float baseY = 0.0f;
    s.ferrule = FerruleProfile(r, baseY);
    std::vector<float> bevel;
    BladeOutline(r.bladeKind, r.bladeLength, r.bladeWidth, s.blade, bevel);
    // Lifts the outline from its own root at 0 onto the neck, sunk by a further 0.04 so that no
    // gap shows. Tier 1 has its root at 1.80 - 0.04 = 1.76 and its tip at 2.86.
    for (glm::vec2& p : s.blade) p.y += baseY - 0.04f;
    // Blades thicken with the tier, from 0.12 at tier 0 to 0.18 at tier 10.
    const float thickness = 0.12f + 0.006f * static_cast<float>(tier);
    s.bladePlate = PlateOptions{.thickness = thickness,
                                .edgeThickness = 0.025f,
                                .bevel = bevel,
                                .faceColor = r.bladeFace,
                                .bevelColor = r.bladeBevel,
                                .rimColor = r.bladeRim};
    s.labelColor = r.label;

    // Must use the same 0.04 as the lift of the outline above, or the groove and the guards would
    // slip along the blade.
    const float bladeRoot = baseY - 0.04f;
    const float L = r.bladeLength;
    const float W = r.bladeWidth;
    // A groove down the flats of the finer blades.
    if (tier >= 7) {
        // `fw` is half the groove's width at its lower end. The tier 7 groove is narrower and
        // moved left, towards the back of its one-sided blade: with W = 1.0 it spans x from -0.17
        // to -0.03.
        const float fw = tier == 7 ? 0.07f : 0.09f;
        const float top = tier == 10 ? 0.7f : 0.62f;
        const float xOff = tier == 7 ? -0.1f * W : 0.0f;
        // Counter-clockwise like the blade, and convex: a flat lower end, a taper to 0.6 of the
        // width and a short point 0.05 * L above that. At tier 10 it runs from about 2.25 to 3.38,
        // below the blade's tip at 3.86.
        s.fuller = {{xOff - fw, bladeRoot + 0.16f * L},
                    {xOff + fw, bladeRoot + 0.16f * L},
                    {xOff + 0.6f * fw, bladeRoot + top * L},
                    {xOff, bladeRoot + (top + 0.05f) * L},
                    {xOff - 0.6f * fw, bladeRoot + top * L}};
        s.fullerColor = tier == 9 ? palette::kGoldDeep : (tier == 10 ? palette::kLilac : Shade(r.bladeFace, 0.72f));
    }

    // Guards and gems on the top tiers.
    const float guardY = bladeRoot + 0.02f;
    // Guards are centred on the blade and reach through to both sides, while the gems sit on the
    // front only. A gem's z equals its guard's half depth, which puts its centre on the guard's
    // front face, so the two numbers must change together.
    if (tier == 7) {
        s.boxes.push_back({{0.0f, guardY, 0.0f}, {0.36f, 0.06f, 0.09f}, palette::kBrass});
    } else if (tier == 8) {
        s.boxes.push_back({{0.0f, guardY, 0.0f}, {0.5f, 0.07f, 0.1f}, palette::kSilver});
        s.gems.push_back({{0.0f, guardY, 0.1f}, 0.09f, palette::kSapphire});
    } else if (tier == 9) {
        s.boxes.push_back({{0.0f, guardY, 0.0f}, {0.66f, 0.08f, 0.11f}, palette::kGold});
        s.gems.push_back({{0.0f, guardY, 0.11f}, 0.11f, palette::kRuby});
        s.gems.push_back({{-0.48f, guardY, 0.11f}, 0.075f, palette::kEmerald});
        s.gems.push_back({{0.48f, guardY, 0.11f}, 0.075f, palette::kEmerald});
    } else if (tier == 10) {
        s.boxes.push_back({{0.0f, guardY, 0.0f}, {0.7f, 0.09f, 0.12f}, palette::kGold});
        // The end blocks are centred on the guard's ends at x = -0.7 and 0.7. Raised by 0.05 with
        // a half height of 0.14, they start level with the guard's underside (0.05 - 0.14 = -0.09)
        // and rise above its top.
        s.boxes.push_back({{-0.7f, guardY + 0.05f, 0.0f}, {0.07f, 0.14f, 0.12f}, palette::kGoldDeep});
        s.boxes.push_back({{0.7f, guardY + 0.05f, 0.0f}, {0.07f, 0.14f, 0.12f}, palette::kGoldDeep});
        s.gems.push_back({{0.0f, guardY, 0.12f}, 0.12f, palette::kRuby});
        s.gems.push_back({{-0.42f, guardY, 0.12f}, 0.08f, palette::kSapphire});
        s.gems.push_back({{0.42f, guardY, 0.12f}, 0.08f, palette::kEmerald});
        // The factors 0.3 and 1.05 repeat the widest point of the Ornate profile, so the gem's
        // centre lies on the handle's surface: here at y = 0.468 and z = 0.378.
        s.gems.push_back({{0.0f, 0.3f * r.handleLength, 1.05f * r.handleRadius}, 0.1f, palette::kAmethyst});
    }
    if (tier == 9) s.gems.push_back({{0.0f, 0.3f * r.handleLength, 1.05f * r.handleRadius}, 0.08f, palette::kRuby});
    return s;
}

// The static local is filled once, on the first call, and the language makes concurrent first
// calls wait for it. It is never changed afterwards, so references into it stay valid while the
// program runs.
const std::array<ToolShape, 11>& AllShapes() {
    static const std::array<ToolShape, 11> shapes = [] {
        std::array<ToolShape, 11> out;
        // The arrays' size of 11 is tied to kMaxToolTier + 1; raising the maximum means growing
        // both arrays and adding a recipe.
        for (int t = 0; t <= kMaxToolTier; ++t) out[static_cast<std::size_t>(t)] = MakeShape(t);
        return out;
    }();
    return shapes;
}

}  // namespace

// Heights count from the handle's end at y = 0, so this is also the length of the whole tool.
// Starting from 0 makes an empty blade give 0.
float ToolShape::BladeTipY() const {
    float top = 0.0f;
    for (const glm::vec2& p : blade) top = std::max(top, p.y);
    return top;
}

// Clamping keeps the index within the array: -3 gives tier 0 and 12 gives tier 10.
const ToolShape& ToolShapeForTier(int tier) {
    return AllShapes()[static_cast<std::size_t>(std::clamp(tier, kMinToolTier, kMaxToolTier))];
}

ToolMeshParts BuildToolMeshParts(int tier, bool centered) {
    const ToolShape& s = ToolShapeForTier(tier);
    ToolMeshParts parts;
    // An octagonal handle gets 8 flat sides and is turned by pi / 8, half of one side's 45 degree
    // step; the others are rounded with 28 segments.
    meshes::AddLathe(parts.wood, s.handle,
                     {.segments = s.handleFaceted ? 8 : 28,
                      .creaseAngle = 35.0f,
                      .faceted = s.handleFaceted,
                      .grain = s.handleGrain,
                      .phase = s.handleFaceted ? kPi / 8.0f : 0.0f});
    MeshData& metal = parts.metal;
    meshes::AddLathe(metal, s.ferrule, {.segments = 28, .creaseAngle = 35.0f});
    meshes::AddBevelledPlate(metal, s.blade, s.bladePlate);
    if (!s.fuller.empty()) {
        // A thin darker plate set just proud of both flats reads as a groove in the steel.
        PlateOptions groove{.thickness = s.bladePlate.thickness + 0.012f,
                            .edgeThickness = s.bladePlate.thickness + 0.004f,
                            .defaultBevel = 0.02f,
                            .faceColor = s.fullerColor,
                            .bevelColor = palette::Shade(s.fullerColor, 0.85f),
                            .rimColor = s.fullerColor};
        // Both groove thicknesses exceed the blade's, otherwise the plate would be hidden inside
        // it: at tier 10 the blade has 0.18, the groove 0.192 at its face and 0.184 at its rim.
        meshes::AddBevelledPlate(metal, s.fuller, groove);
    }
    for (const ToolBox& b : s.boxes) meshes::AddBox(metal, b.center, b.halfExtents, b.color);
    for (const ToolGem& g : s.gems) meshes::AddGem(metal, g.center, g.radius, g.color);
    if (centered) {
        // Measured after all pieces are in, over both parts together, and applied to both as one
        // shift; centring each part by itself would pull handle and blade into each other. Bounds
        // from 0 to 2.86 move the tool down by 1.43.
        const float lo = std::min(parts.wood.BoundsMin().y, metal.BoundsMin().y);
        const float hi = std::max(parts.wood.BoundsMax().y, metal.BoundsMax().y);
        const glm::mat4 shift = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.5f * (lo + hi), 0.0f));
        parts.wood.Transform(shift);
        metal.Transform(shift);
    }
    return parts;
}

MeshData BuildToolMeshData(int tier, bool centered) {
    ToolMeshParts parts = BuildToolMeshParts(tier, centered);
    parts.wood.Append(parts.metal);
    // A member of a local is not moved implicitly on return, so without std::move the whole merged
    // mesh would be copied.
    return std::move(parts.wood);
}

std::shared_ptr<Mesh> BuildToolMesh(int tier) {
    // Name and geometry both go through the clamped lookup, so an out-of-range tier still gets a
    // matching pair. The mesh is the centred one, by the default argument.
    const ToolShape& s = ToolShapeForTier(tier);
    return ToMesh(BuildToolMeshData(tier), s.name.c_str());
}

}  // namespace ww
